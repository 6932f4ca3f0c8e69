#!/bin/sh
# twaddle.exe /? and -? show the usage, as --help does, with status 0, as Windows programs do.
# The usage names what a Windows user has (the HTML manual beside the program, and a pipe in
# cmd and in PowerShell), and no line of it is wider than 79 columns.
# Usage: help_test.sh PROGRAM EMULATOR...
set -eu
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$1"
  exit 1
}
"$@" "$program" --help >"$work/help" || fail "--help: status $?"
for asked in '/?' '-?' '--seed=1 /?'; do
  # shellcheck disable=SC2086 # the words of $asked are the arguments
  "$@" "$program" $asked >"$work/asked" || fail "$asked: status $?"
  cmp -s "$work/help" "$work/asked" || fail "$asked: not the usage"
done
grep -q -F 'twaddle.html' "$work/help" || fail "the usage does not name the HTML manual"
grep -q -F 'echo c n | twaddle' "$work/help" || fail "the usage gives no pipe of cmd's"
grep -q -F '"c n" | .\twaddle' "$work/help" || fail "the usage gives no pipe of PowerShell's"
grep -q -E 'man 6|printf' "$work/help" && fail "the usage names what Windows has not"
wide=$(tr -d '\r' <"$work/help" | awk 'length($0) > 79')
[ -z "$wide" ] || fail "wider than 79 columns: $wide"
echo "/?, -? and --help show the usage of a Windows program"
