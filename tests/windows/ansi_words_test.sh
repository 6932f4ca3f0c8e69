#!/bin/sh
# A words file that is not UTF-8 is read in the ANSI code page, as Notepad saved it: C0 E1 E2
# is "Àáâ" where that is Windows-1252 (wine's in an English locale) and "Абв" where it is
# Windows-1251 (wine's in a Russian one, the locale made here with localedef). A story alone
# of the file's words holds the word.
# Usage: ansi_words_test.sh PROGRAM EMULATOR...
set -eu
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$1"
  exit 1
}
printf '\300\341\342' >"$work/words.txt"
for _ in $(seq 27); do
  printf ' w' >>"$work/words.txt"
done
story=$(cd "$work" && LC_ALL=C.UTF-8 "$@" "$program" -s d -w words.txt --seed=3)
case $story in
*Àáâ*) ;;
*) fail "in code page 1252: $story" ;;
esac
mkdir -p "$work/locales"
if ! localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1; then
  echo "code page 1252 read; no Russian locale can be made here for code page 1251"
  exit 0
fi
story=$(cd "$work" && LOCPATH="$work/locales" LC_ALL=ru_RU.UTF-8 "$@" "$program" -s d -w words.txt --seed=3)
case $story in
*Абв*) ;;
*) fail "in code page 1251: $story" ;;
esac
echo "a words file that is not UTF-8 is read in the ANSI code page, 1252 and 1251"
