#!/bin/sh
# The shell completions in the real shells: bash through its completion function, fish through
# `complete -C`, zsh parsed with `zsh -n`. A shell that is not installed skips its part; with
# none of them the test is skipped (77).
# Usage: completions_test.sh DIRECTORY_OF_THE_COMPLETIONS
set -u
dir=$1
status=0
ran=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/words.txt" "$work/words2.txt" "$work/other"

expect() { # what, got, wanted
  if [ "$2" = "$3" ]; then
    echo "ok   $1"
  else
    printf 'FAIL %s\n  got:    %s\n  wanted: %s\n' "$1" "$2" "$3"
    status=1
  fi
}

if [ -r /usr/share/bash-completion/bash_completion ] && command -v bash >/dev/null; then
  ran=1
  # The words of a command line as bash gives them to the function, the last one being
  # completed; compopt works only inside a real completion, so it does nothing here.
  complete_in_bash() {
    bash --norc --noprofile -c '
      . /usr/share/bash-completion/bash_completion
      . "$1"
      compopt() { :; }
      shift
      COMP_WORDS=("$@")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE="${COMP_WORDS[*]}"
      COMP_POINT=${#COMP_LINE}
      COMPREPLY=()
      _twaddle twaddle "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      [ ${#COMPREPLY[@]} -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' \
      sh "$dir/twaddle.bash" "$@"
  }
  expect "bash: styles after -s" "$(complete_in_bash twaddle -s '')" "a b c d "
  expect "bash: styles after --style=" "$(complete_in_bash twaddle --style=)" "a b c d "
  expect "bash: a long option" "$(complete_in_bash twaddle --st)" "--style= "
  expect "bash: every option" "$(complete_in_bash twaddle -)" \
    "--help --seed= --style= --version --width= --words= -V -W -h -s -w "
  expect "bash: files after -w" "$(complete_in_bash twaddle -w "$work/wo")" \
    "$work/words.txt $work/words2.txt "
  expect "bash: nothing after --seed" "$(complete_in_bash twaddle --seed '')" ""
  expect "bash: nothing after -W" "$(complete_in_bash twaddle -W '')" ""
fi

if command -v fish >/dev/null; then
  ran=1
  complete_in_fish() {
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$dir/twaddle.fish" "$1" |
      tr '\t\n' '= '
  }
  expect "fish: styles after -s, with their names" "$(complete_in_fish 'twaddle -s ')" \
    "a=Center City (offensive words) b=Vulgar (offensive words) c=Nerd d=Custom "
  expect "fish: a long option" "$(complete_in_fish 'twaddle --wo')" \
    "--words=Take the custom words from a file "
  expect "fish: --width" "$(complete_in_fish 'twaddle --wi')" \
    "--width=With -s, break the story to that many columns (0: one line) "
  expect "fish: files after -w" "$(complete_in_fish "twaddle -w $work/wo")" \
    "$work/words.txt $work/words2.txt "
fi

if command -v zsh >/dev/null; then
  ran=1
  if zsh -n "$dir/_twaddle"; then
    echo "ok   zsh: _twaddle parses"
  else
    echo "FAIL zsh: _twaddle does not parse"
    status=1
  fi
  expect "zsh: the first line names the command" "$(head -n 1 "$dir/_twaddle")" "#compdef twaddle"
fi

[ "$ran" = 1 ] || exit 77
exit $status
