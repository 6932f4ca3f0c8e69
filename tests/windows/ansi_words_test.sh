#!/bin/sh
# A words file that is not UTF-8 is read in the ANSI code page, as Notepad saved it: E9 E1 E2
# is "éáâ" where that is Windows-1252 (wine's in an English locale) and "йбв" where it is
# Windows-1251 (wine's in a Russian one, the locale made here with localedef). A story alone
# of the file's words holds the word, written into the pipe in the OEM code page of the same
# locale: 437 and 866, each of which has the three letters.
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
printf '\351\341\342' >"$work/words.txt"
for _ in $(seq 27); do
  printf ' w' >>"$work/words.txt"
done
# holds WORD CODE_PAGE FILE: whether the file holds the word in that code page.
holds() {
  printf '%s' "$1" | python3 "$(dirname "$0")/in_code_page.py" "$2" >"$work/word"
  grep -q -F -f "$work/word" "$3"
}
(cd "$work" && LC_ALL=C.UTF-8 "$@" "$program" -s d -w words.txt --seed=3 >story)
holds éáâ 437 "$work/story" || fail "in code page 1252: $(od -c "$work/story" | head -n 3)"
mkdir -p "$work/locales"
if ! localedef -i ru_RU -f UTF-8 "$work/locales/ru_RU.UTF-8" >/dev/null 2>&1; then
  echo "code page 1252 read; no Russian locale can be made here for code page 1251"
  exit 0
fi
(cd "$work" && LOCPATH="$work/locales" LC_ALL=ru_RU.UTF-8 "$@" "$program" -s d -w words.txt \
  --seed=3 >story)
holds йбв 866 "$work/story" || fail "in code page 1251: $(od -c "$work/story" | head -n 3)"
echo "a words file that is not UTF-8 is read in the ANSI code page, 1252 and 1251"
