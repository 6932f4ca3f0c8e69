#!/bin/sh
# twaddle.exe on a wine console in tmux, read from the screen as a user sees it (wine's console
# draws the screen itself, so its bytes are not the program's): the menu box at the top left,
# a key that acts without Enter, F7 at the question (0 and 65, "A": a turn of style A at
# once), and Alt-F7 at the story wait (0 and 110, "n": the end of the run); then the console's
# modes and code pages, the same after a run as before it; Ctrl-C at every key wait, ignored;
# and key events written into the console's input (console_input.exe): a key with a repeat
# count, and a Ctrl-Z inside a typed line, which ends the words of a custom entry; and Ctrl-C
# while words are typed, which ends the program with the console as it was (way_out.exe); and
# -s d at the console, which asks for its words.
# Usage: wine_console_test.sh PROGRAM CONSOLE_MODES CONSOLE_INPUT WAY_OUT EMULATOR...
set -eu
# A UTF-8 terminal of its own, whatever the caller's: tmux and wine's console both draw the box
# characters only in a UTF-8 locale.
export LC_ALL=C.UTF-8 TERM=xterm-256color
unset LANG LANGUAGE
program=$(realpath "$1")
console_modes=$(realpath "$2")
console_input=$(realpath "$3")
way_out=$(realpath "$4")
shift 4
# The emulator with its paths made absolute: the last session runs in a folder of its own.
emulator=""
for part in "$@"; do
  if [ -e "$part" ]; then
    part=$(realpath "$part")
  fi
  emulator="$emulator '$part'"
done
eval "set -- $emulator"
status_file=$(mktemp)
work=$(mktemp -d)
# Each session on a tmux server of its own, so that one going away never meets the next. Their
# sockets are in the work folder, which goes at the end: tmux leaves a socket behind.
sessions=0
socket="$work/tmux-0"
start() { # command [columns]
  tmux -S "$socket" kill-server 2>/dev/null || true
  sessions=$((sessions + 1))
  socket="$work/tmux-$sessions"
  tmux -u -S "$socket" new-session -d -s run -x "${2:-80}" -y 25 "$1"
}
trap 'tmux -S "$socket" kill-server 2>/dev/null || true; rm -rf "$status_file" "$work"' EXIT

screen() { tmux -S "$socket" capture-pane -p -t run; }

# Waits until the screen holds the text, for at most 30 seconds.
wait_for() {
  for _ in $(seq 300); do
    if screen | grep -q -F -- "$1"; then
      return 0
    fi
    sleep 0.1
  done
  echo "never on the screen: $1" >&2
  screen >&2
  exit 1
}

fail() {
  echo "$1" >&2
  screen >&2
  exit 1
}

start "$emulator '$program' --seed=1; echo \$? > '$status_file'; echo RUN-ENDED; sleep 600"

wait_for "╚══════════════╝"
expected_menu='╔══════════════╗
║Type a letter:║
║A- Center City║
║  B- Vulgar   ║
║   C- Nerd    ║
║  D- Custom   ║
╚══════════════╝'
[ "$(screen | head -n 7)" = "$expected_menu" ] || fail "the menu box is not at the top left"

# One key, no Enter: the story of style C.
tmux -S "$socket" send-keys -t run c
wait_for "ly!"
tmux -S "$socket" send-keys -t run x
wait_for "Do another (y/n)?"

# F7 at the question: the menu again, and at once the story of style A.
tmux -S "$socket" send-keys -t run F7
for _ in $(seq 300); do
  if [ "$(screen | head -n 7)" = "$expected_menu" ] && ! screen | grep -q "Do another" &&
    screen | sed -n 8p | grep -q .; then
    break
  fi
  sleep 0.1
done
screen | grep -q "Do another" && fail "F7 was not two codes"
screen | sed -n 8p | grep -q . || fail "no story followed F7 at once"
story=$(screen | sed -n '8,$p' | tr -d '\n')
# Style A's words, and none of style C's.
echo "$story" | grep -q -E "gangsta|homey|momma|wigger|cop" || fail "the story is not of style A"
echo "$story" | grep -q -E "particle|algebraic|deregulate" && fail "the story is of style C"

# Alt-F7 at the story wait: 0 ends the story, 110 ("n") answers the question.
tmux -S "$socket" send-keys -t run M-F7
wait_for "RUN-ENDED"
[ "$(cat "$status_file")" = 0 ] || fail "the run did not end with status 0"
screen | grep -q -F "Do another (y/n)?" || fail "the question was never asked"
# The run ends the console's line: what follows it begins a line of its own.
screen | grep -q -x "RUN-ENDED" || fail "the line of the question was left open"

# The same console before and after a run: cmd runs the programs in it in turn. The two code
# pages are set apart first, so that each is seen to come back as its own.
cp "$program" "$console_modes" "$work/"
start "cd '$work' && $emulator cmd /c 'console_modes.exe set 850 852 & console_modes.exe before & $(basename "$program") --seed=1 & console_modes.exe after'; echo RUN-ENDED; sleep 600"
wait_for "╚══════════════╝"
tmux -S "$socket" send-keys -t run c
wait_for "ly!"
tmux -S "$socket" send-keys -t run x
wait_for "Do another (y/n)?"
tmux -S "$socket" send-keys -t run n
wait_for "RUN-ENDED"
[ -s "$work/before" ] && [ -s "$work/after" ] || fail "the console's modes were not read"
grep -q -F "code page 850, output code page 852" "$work/before" ||
  fail "the code pages were not set apart: $(cat "$work/before")"
cmp -s "$work/before" "$work/after" || fail "after the run: $(cat "$work/after"); before: $(cat "$work/before")"

# Output into a file from a console is in the console's output code page, as cmd's own
# commands write it, so that `type` shows it: in 437, 850 and 866 with their own double lines
# for the box, in 1252, which has none, with an ASCII box, and each character that the code
# page lacks as one '?'; in 65001 it is the program's own UTF-8. Seen against the UTF-8 run,
# converted (in_code_page.py).
printf 'Ölfass fāst жук €uro 中文 😀 é ø' >"$work/words.txt"
for letter in a b c d e f g h i j k l m n o p q r s t; do
  printf ' %s' "$letter" >>"$work/words.txt"
done
printf 'dxn' >"$work/keys.txt"
code_pages="437 850 866 1252 65001"
runs="cd ."
for code_page in $code_pages; do
  runs="$runs & console_modes.exe set 437 $code_page & $(basename "$program") --seed=7 -w words.txt < keys.txt > cp-$code_page"
done
start "cd '$work' && $emulator cmd /c '$runs'; echo RUN-ENDED; sleep 600"
wait_for "RUN-ENDED"
grep -q -F "╔══════════════╗" "$work/cp-65001" && grep -q -F "Ölfass" "$work/cp-65001" &&
  grep -q -F "😀" "$work/cp-65001" || fail "code page 65001: not UTF-8: $(head -c 200 "$work/cp-65001")"
for code_page in $code_pages; do
  python3 "$(dirname "$0")/in_code_page.py" "$code_page" <"$work/cp-65001" >"$work/expected"
  cmp -s "$work/expected" "$work/cp-$code_page" ||
    fail "code page $code_page: not the text in it: $(od -c "$work/cp-$code_page" | head -n 4)"
done

# Keys from a pipe, the screen the console: the box is drawn as box characters all the same.
start "printf 'c n' | $emulator '$program' --seed=1; echo RUN-ENDED; sleep 600"
wait_for "RUN-ENDED"
[ "$(screen | head -n 7)" = "$expected_menu" ] || fail "keys from a pipe: the box is not drawn"
screen | grep -q -F "Do another (y/n)?" || fail "keys from a pipe: no question"

# Keys from the console, the output into a file: the bytes keys from a pipe give. Ctrl-C
# before each key is ignored at every key wait.
start "$emulator '$program' --seed=1 > '$work/keyed'; echo RUN-ENDED; sleep 600"
# The menu in the file: the program waits for its first key, and has its handlers.
for _ in $(seq 300); do
  [ -s "$work/keyed" ] && break
  sleep 0.1
done
for key in c x n; do
  # Each key once the one before it has been answered: the file grows at each wait.
  size=$(wc -c < "$work/keyed")
  tmux -S "$socket" send-keys -t run C-c
  tmux -S "$socket" send-keys -t run "$key"
  for _ in $(seq 300); do
    if [ "$(wc -c < "$work/keyed")" -gt "$size" ] || screen | grep -q RUN-ENDED; then
      break
    fi
    sleep 0.1
  done
done
wait_for "RUN-ENDED"
printf 'cxn' | "$@" "$program" --seed=1 > "$work/piped"
# and the line the question leaves open ended, as the keys came from a keyboard
printf '\n' >> "$work/piped"
cmp -s "$work/keyed" "$work/piped" || fail "keys from the console into a file: not the piped bytes"

# Key events written into the console's input before the program starts, as Windows gives
# them: one record of c with a repeat count of 3 is three c's (a story, its key, another turn).
cp "$console_input" "$work/"
start "cd '$work' && $emulator cmd /c 'console_input.exe c*3 x x n & $(basename "$program") --seed=1 > repeated'; echo RUN-ENDED; sleep 600"
wait_for "RUN-ENDED"
printf 'cccxxn' | "$@" "$program" --seed=1 > "$work/piped"
printf '\n' >> "$work/piped" # the line ended: the keys came from the console
cmp -s "$work/repeated" "$work/piped" || fail "a repeat count of 3: not three keys"

# A Ctrl-Z typed inside the line of a custom entry (U+001A, which wine's console swallows when
# it is typed) ends the words there: the 28 prompts and the story are those of a pipe that
# ends after "cat"; then the keys go on, and the question is asked.
start "cd '$work' && $emulator cmd /c 'console_input.exe d c a t ctrl-z enter x n & $(basename "$program") --seed=3 > ended'; echo RUN-ENDED; sleep 600"
wait_for "RUN-ENDED"
printf 'dcat' | "$@" "$program" --seed=3 > "$work/piped"
size=$(wc -c < "$work/piped")
head -c "$size" "$work/ended" | cmp -s - "$work/piped" ||
  fail "a Ctrl-Z in the line: not the words of a pipe that ends there"
tail -c +"$((size + 1))" "$work/ended" | grep -q -F "Do another (y/n)?" ||
  fail "a Ctrl-Z in the line: the keys ended too"
# The words of a story alone typed at the console, under code page 850: é is read as Unicode,
# as a custom entry reads it, so the story holds the bytes of a piped é.
typed="e-acute"
piped_words="é"
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z A; do
  typed="$typed space $letter"
  piped_words="$piped_words $letter"
done
start "cd '$work' && $emulator cmd /c 'chcp 850 >nul & console_input.exe $typed enter & $(basename "$program") -s d --seed=3 > alone'; echo RUN-ENDED; sleep 600"
wait_for "RUN-ENDED"
printf '%s\n' "$piped_words" | "$@" "$program" -s d --seed=3 > "$work/piped"
cmp -s "$work/alone" "$work/piped" || fail "a story alone of words typed under code page 850: not the piped bytes"
# Typed at the console, the words are asked for, each prompt on standard error: the console
# shows the first noun's prompt before any word is typed, and nothing of them is in the file.
start "cd '$work' && $emulator '$program' -s d --seed=3 > asked; echo RUN-ENDED; sleep 600"
wait_for "I need a noun..."
tmux -S "$socket" send-keys -t run "$(printf '%s ' $piped_words)" Enter
wait_for "RUN-ENDED"
screen | grep -q -F "I need an adverb..." || fail "-s d at the console: the last prompt never came"
cmp -s "$work/asked" "$work/piped" || fail "-s d at the console: the prompts went into the story"

# A story alone on a console of 40 columns is broken at blanks to its width: no line is wider,
# and the words are those of the piped story. Wine's console breaks a line that is too long
# wherever it reaches the edge, so a story broken too wide, or not at all, has cut words.
start "$emulator '$program' -s c --seed=1; echo RUN-ENDED; sleep 600" 40
wait_for "RUN-ENDED"
told=$(tmux -S "$socket" capture-pane -p -J -t run | sed '/RUN-ENDED/,$d')
wide=$(printf '%s\n' "$told" | awk 'length($0) > 40')
[ -z "$wide" ] || fail "a story alone on 40 columns has a line wider: $wide"
[ "$(printf '%s\n' "$told" | wc -l)" -gt 1 ] || fail "a story alone on 40 columns is not broken"
words() { tr -s ' \n' '  ' | sed 's/ $//'; }
piped=$("$@" "$program" -s c --seed=1 </dev/null | words)
[ "$(printf '%s\n' "$told" | words)" = "$piped" ] ||
  fail "a story alone on 40 columns: not the words of the piped story"
# Broken at the window's full width, not a column short: each line as long as the words that
# fit 40 columns make it, the blanks at each break left out.
broken=$("$@" "$program" -s c --seed=1 </dev/null | awk -v width=40 '{
  rest = $0; line = ""
  while (rest != "") {
    match(rest, /^ */); blanks = substr(rest, 1, RLENGTH); rest = substr(rest, RLENGTH + 1)
    if (rest == "") break
    match(rest, /^[^ ]+/); word = substr(rest, 1, RLENGTH); rest = substr(rest, RLENGTH + 1)
    if (line != "" && length(line) + length(blanks) + length(word) > width) {
      print line; line = word
    } else {
      line = line blanks word
    }
  }
  print line
}')
[ "$(printf '%s\n' "$told" | sed 's/ *$//')" = "$broken" ] ||
  fail "a story alone on 40 columns is not broken at its full width: $told"

# Ctrl-C while the words of a custom entry are typed lets the user leave: the program ends by
# it, with the console's modes and code pages put back. way_out.exe,
# which outlives the Ctrl-C, sets the code pages apart and reads the console around the run.
cp "$program" "$way_out" "$work/"
start "cd '$work' && $emulator way_out.exe ways $(basename "$program") --seed=1; echo RUN-ENDED; sleep 600"
wait_for "╚══════════════╝"
tmux -S "$socket" send-keys -t run d
wait_for "I need a noun..."
tmux -S "$socket" send-keys -t run half
wait_for "half"
tmux -S "$socket" send-keys -t run C-c
wait_for "RUN-ENDED"
[ -s "$work/ways" ] || fail "Ctrl-C while words are typed: the run was not watched"
tr -d '\r' <"$work/ways" >"$work/ways.txt" # written in text mode, with CRLF
before=$(sed -n 's/^before: //p' "$work/ways.txt")
after=$(sed -n 's/^after: //p' "$work/ways.txt")
[ "$before" = "$after" ] || fail "after Ctrl-C while words are typed: $after; before: $before"
# Windows ends it with STATUS_CONTROL_C_EXIT; wine's default handler ends it with 0. Either
# way it ends there, with no prompt after the first.
grep -q -x -E "status (c000013a|0)" "$work/ways.txt" ||
  fail "Ctrl-C while words are typed: $(cat "$work/ways.txt")"
if screen | grep -q -F "I need a verb..."; then
  fail "Ctrl-C while words are typed did not end the program"
fi

echo "the wine console shows the menu, the keys and the end as the PC does, and is as it was"
