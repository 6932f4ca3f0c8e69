#!/bin/sh
# twaddle.exe takes its command line as UTF-16, whatever the ANSI code page: a file named in
# Chinese opens, a value with é is echoed as é, and arguments with blanks, quotes and
# backslashes arrive as they were given. The messages are written into the pipe in the OEM
# code page, 437 in wine's English locale: é as 0x82, and 词, which it lacks, as '?'.
# Usage: arguments_test.sh PROGRAM EMULATOR...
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
in_437() { printf '%s' "$1" | python3 "$(dirname "$0")/in_code_page.py" 437; }
words="cat dog hen fox owl ant bee run hop sit dig fly eat nap red big odd wet hot shy fat slow \
fast loud soft high low near"
printf '%s\n' "$words" >"$work/词.txt"
(cd "$work" && "$@" "$program" -s d --seed=3 --words=词.txt) >"$work/named" 2>&1 ||
  fail "a file named in Chinese: $(cat "$work/named")"
printf '%s\n' "$words" | "$@" "$program" -s d --seed=3 >"$work/piped"
cmp -s "$work/named" "$work/piped" || fail "a file named in Chinese: not the story of its words"

err=$("$@" "$program" --seed=é 2>&1 >/dev/null) && fail "--seed=é was taken"
want=$(in_437 "twaddle: invalid seed 'é'; a seed is a number from 0 to 65535
Try 'twaddle --help'.")
[ "$err" = "$want" ] || fail "--seed=é: $err"

# Each as the one unexpected argument, after nine that are not: the message names it whole.
for odd in 'a b' 'say "hi"' 'C:\games\' 'back\\slash' '"quoted"' 'tab	in' 'é 词' "it's" '\"' ' '; do
  err=$("$@" "$program" -s c -s c -s c -s c --seed=1 --seed=2 -w x -w y "$odd" 2>&1 >/dev/null) &&
    fail "$odd was taken"
  want=$(in_437 "twaddle: unexpected argument '$odd'
Try 'twaddle --help'.")
  [ "$err" = "$want" ] || fail "[$odd]: $err"
done
echo "the command line comes in UTF-16, split as the C runtime splits it"
