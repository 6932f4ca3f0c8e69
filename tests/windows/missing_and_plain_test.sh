#!/bin/sh
# twaddle.exe with what is not a console: a words file that does not exist is reported as
# missing, with status 1, and is not made; a story alone into a pipe or a file is one line,
# as on Linux, since only a console has a width; and without --seed stories alone told one
# after another are not all the same, as they would be from the clock's second (from the
# system's random source, four alike come once in 2^48).
# Usage: missing_and_plain_test.sh PROGRAM EMULATOR...
set -eu
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
fail() {
  echo "$1"
  exit 1
}
status=0
err=$(cd "$work" && "$@" "$program" -s d -w none.txt 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "a missing words file: status $status"
[ "$err" = "twaddle: none.txt: No such file or directory" ] || fail "a missing words file: $err"
[ ! -e "$work/none.txt" ] || fail "a missing words file was made"

"$@" "$program" -s c --seed=1 >"$work/file"
"$@" "$program" -s c --seed=1 | cat >"$work/pipe"
for out in file pipe; do
  lines=$(wc -l <"$work/$out")
  [ "$lines" -eq 1 ] || fail "a story alone into a $out: $lines lines"
  [ "$(wc -c <"$work/$out")" -gt 300 ] || fail "a story alone into a $out: $(cat "$work/$out")"
done
for run in 1 2 3 4; do
  "$@" "$program" -s c >"$work/unseeded-$run"
done
if cmp -s "$work/unseeded-1" "$work/unseeded-2" && cmp -s "$work/unseeded-1" "$work/unseeded-3" &&
  cmp -s "$work/unseeded-1" "$work/unseeded-4"; then
  fail "four stories alone told one after another are the same"
fi
echo "a missing words file is reported and not made; a story alone off the console is one line"
echo "and stories alone without a seed differ"
