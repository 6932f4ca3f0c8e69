#!/bin/sh
# The manual page says what a user of the program needs: the environment it reads, how to mend
# the terminal after a kill it cannot catch, a login line that asks for a terminal first, the
# messages as the program writes them, and each exit status once.
# Usage: manual_page_test.sh GROFF PAGE
set -u
page=$(LC_ALL=C.UTF-8 "$1" -man -Tutf8 -P-cbou "$2" 2>/dev/null)
status=0
has() { # what, a line the page must hold (a fixed string)
  if printf '%s\n' "$page" | grep -q -F -- "$2"; then
    echo "ok   $1"
  else
    echo "FAIL $1: no \"$2\""
    status=1
  fi
}
has "an ENVIRONMENT section" "ENVIRONMENT"
for variable in TERM LC_ALL LC_CTYPE LANG; do
  has "names $variable" "$variable"
done
has "reset after kill -KILL" "reset(1) mends both"
has "what to type in dash" "but dash does not"
has "a login line for terminals only" "[ -t 1 ] && command -v twaddle"
has "the message for one word" "1 word, 28 needed"
statuses=$(printf '%s\n' "$page" | sed -n '/^EXIT STATUS/,/^DIAGNOSTICS/p' | grep -c -E '^ +[0-9] ')
if [ "$statuses" = 3 ]; then
  echo "ok   each exit status once"
else
  echo "FAIL exit statuses listed $statuses times, not 3"
  status=1
fi
exit $status
