#!/bin/sh
# A menu into a pipe loads nothing of the C library's locales: the box follows the locale's
# name, which the environment holds. Under strace, the run opens no file under /usr/lib/locale
# and no gconv module, in a UTF-8 locale and an 8-bit one alike.
# Usage: no_locale_files_test.sh PROGRAM. Skipped (77) without strace, where it cannot trace,
# and for a program of another machine, whose emulator's own files would be in the trace.
set -u
program=$1
command -v strace >/dev/null 2>&1 || { echo "no strace"; exit 77; }
machine() { od -An -tx1 -j18 -N2 "$1" | tr -d ' '; }
[ "$(machine "$program")" = "$(machine /bin/sh)" ] || { echo "another machine's program"; exit 77; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
strace -f -qq -o "$log" -e trace=open,openat true 2>/dev/null || { echo "cannot trace"; exit 77; }
status=0
for locale in C.UTF-8 en_US.UTF-8 de_DE.UTF-8 en_US.ISO-8859-1 C; do
  printf 'c n' | LC_ALL=$locale LANG=$locale strace -f -qq -o "$log" -e trace=open,openat \
    "$program" --seed=1 | cat >/dev/null
  if grep -E '/usr/lib/locale|gconv|locale\.alias' "$log"; then
    echo "LC_ALL=$locale: the run opened the C library's locale files"
    status=1
  fi
done
exit $status
