#!/bin/sh
# The end of piped input is the end of input, not a read error: the program's standard input
# a pipe made with CreatePipe (pipe_input.exe), whose writer writes the keys and closes it.
# A menu run that ends at n, and one whose keys end before an answer: status 0, nothing on
# standard error, and the Linux build's bytes where that program is given, in the OEM code
# page of wine's English locale, 437, as the program writes with no console.
# Usage: pipe_end_test.sh PROGRAM PIPE_INPUT LINUX_PROGRAM EMULATOR...
set -eu
program=$1
pipe_input=$2
linux=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8 WINEDEBUG=-all
for keys in 'c n' 'c yd one two'; do
  status=0
  "$@" "$pipe_input" "$keys" "$program" --seed=1 >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || { echo "keys '$keys': status $status: $(cat "$work/err")"; exit 1; }
  [ ! -s "$work/err" ] || { echo "keys '$keys': $(cat "$work/err")"; exit 1; }
  if [ -x "$linux" ]; then
    printf '%s' "$keys" | "$linux" --seed=1 | python3 "$(dirname "$0")/in_code_page.py" 437 \
      >"$work/linux"
    cmp -s "$work/out" "$work/linux" || { echo "keys '$keys': not the Linux bytes"; exit 1; }
  fi
done
echo "the end of a pipe is the end of input"
