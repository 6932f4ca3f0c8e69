#!/bin/sh
# Runs a Windows program under wine, for the tests of the Windows build: wine_run.sh PREFIX
# PROGRAM [ARGUMENTS]. The wine prefix is the build's own. The first run makes it and starts a
# wineserver that stays, with wine's services, so later runs start at once; the suite's last
# test ends it (wineserver -k). A server that ended by itself some time after its last client
# (-p30) could be ending just as the next run connects, which then died at once ("wine client
# error: recvmsg: Connection reset by peer"): one run that starts 29.9 s after another did. All of them are started with their standard streams (and the
# lock) away from the caller's, which would otherwise wait for them to close.
set -e
prefix=$(realpath -m "$1")
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Debian's wine64 has no preloader: its loader is a fixed executable at 0x7d000000, and the
# kernel puts the loader's heap anywhere in the gigabyte above it. About one start in 6,000
# that heap covers 0x7ffe0000, the page Windows' shared user data must have, and wine dies at
# once with no output ("failed to map the shared user data", status 1). Without address
# randomisation for wine's own processes the heap follows the loader, far below that page.
# Where the system refuses that (a seccomp filter on personality, say), wine runs as it is.
norandom=
if setarch -R true 2>/dev/null; then
  norandom="setarch -R"
fi
mkdir -p "$prefix"
(
  flock 9
  if [ ! -e "$prefix/.made" ]; then
    $norandom wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    # The server that made the prefix would stay beside the next one's services, and slow
    # every start while it lasts: it ends here.
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
    touch "$prefix/.made"
  fi
  # A new wineserver (one was running otherwise) starts wine's services with the next wine
  # process: that is wineboot's, not the program's.
  if wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
    $norandom wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
exec $norandom wine "$@"
