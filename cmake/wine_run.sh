#!/bin/sh
# Runs a Windows program under wine, for the tests of the Windows build: wine_run.sh PREFIX
# PROGRAM [ARGUMENTS]. The wine prefix is the build's own. The first run makes it and starts a
# wineserver that stays (until half a minute after the last run), with wine's services, so
# later runs start at once. All of them are started with their standard streams (and the
# lock) away from the caller's, which would otherwise wait for them to close.
set -e
prefix=$(realpath -m "$1")
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
(
  flock 9
  if [ ! -e "$prefix/.made" ]; then
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    touch "$prefix/.made"
  fi
  # A new wineserver (one was running otherwise) starts wine's services with the next wine
  # process: that is wineboot's, not the program's.
  if wineserver -p30 </dev/null >/dev/null 2>&1 9>&-; then
    wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$prefix.lock"
exec wine "$@"
