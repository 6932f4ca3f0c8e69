#!/bin/sh
# twaddle.exe over pipes and files writes exactly the bytes the Linux build writes, and ends
# with the same status: the same menu box in UTF-8, LF alone, the same stories.
# Usage: pipe_bytes_test.sh PROGRAM LINUX_PROGRAM EMULATOR...; skipped (77) without the Linux
# build's program.
set -eu
program=$1
linux=$2
shift 2
if [ -z "$linux" ] || [ ! -x "$linux" ]; then
  echo "no Linux build of the program to compare with: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
words="cat dog hen fox owl ant bee run hop sit dig fly eat nap red big odd wet hot shy fat \
slowé fast loud soft high low near"
printf '%s\n' "$words" > "$work/words"
failed=0

# check NAME INPUT ARGUMENTS...: both programs, the same input, the same bytes and status.
check() {
  name=$1
  input=$2
  shift 2
  set +e
  printf '%b' "$input" | LC_ALL=C.UTF-8 "$linux" "$@" > "$work/linux.out" 2> "$work/linux.err"
  linux_status=$?
  printf '%b' "$input" | "$EMULATOR_PROGRAM" "$@" > "$work/windows.out" 2> "$work/windows.err"
  windows_status=$?
  set -e
  if ! cmp -s "$work/linux.out" "$work/windows.out"; then
    echo "FAIL $name: the output differs"
    cmp "$work/linux.out" "$work/windows.out" || true
    failed=1
  elif [ "$linux_status" != "$windows_status" ]; then
    echo "FAIL $name: status $windows_status, the Linux build's $linux_status"
    failed=1
  else
    echo "ok   $name ($(wc -c < "$work/linux.out") bytes, status $linux_status)"
  fi
}

# The emulator and the program as one command, for check().
EMULATOR_PROGRAM="$work/windows"
{
  echo '#!/bin/sh'
  printf 'exec'
  for part in "$@" "$program"; do
    printf " '%s'" "$part"
  done
  printf ' "$@"\n'
} > "$EMULATOR_PROGRAM"
chmod +x "$EMULATOR_PROGRAM"

check "three turns" 'c xya \0An' --seed=1
check "function keys as bytes" 'b\0A\0Bxn' --seed=2
check "custom words" "d $words x n" --seed=3
check "words typed ahead across turns" "d cat dog\n\x04 xyd $words xn" --seed=4
check "end of input at the menu" 'c' --seed=5
check "story alone" '' -s c --seed=1
check "story alone of typed words" "$words" -s d --seed=6
check "words from a file" 'd xn' --seed=7 "--words=$work/words"
check "help" '' --help
check "version" '' --version
check "a bad style" '' -s x
check "a short file" '' "--words=$work/linux.err"
exit $failed
