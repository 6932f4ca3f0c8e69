#!/bin/sh
# Another build of the program (for another architecture, another C library, or Windows)
# writes over pipes and files exactly the bytes that this build's program writes, and ends
# with the same status: the same menu box, the same stories for every style and many seeds,
# the same messages.
# Usage: same_bytes_test.sh [--code-page=N] PROGRAM REFERENCE LOCALES [EMULATOR...]
#   PROGRAM runs through EMULATOR where one is named; both run in each of LOCALES (a list
#   such as "C.UTF-8 C"). Skipped (77) where there is no REFERENCE program. With a code page,
#   the reference's text is compared in that code page, as Windows writes into pipes and
#   files, converted by iconv (every character here is one that code page 437 has: the
#   Windows tests see to the others).
set -eu
code_page=
case $1 in
--code-page=*)
  code_page=${1#--code-page=}
  shift
  ;;
esac
program=$1
reference=$2
locales=$3
shift 3
if [ -z "$reference" ] || [ ! -x "$reference" ]; then
  # For the Windows preset that is the Linux build's program, build/twaddle: its README's
  # test command makes it.
  echo "no program at '$reference' to compare with (build it first): skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
words="cat dog hen fox owl ant bee run hop sit dig fly eat nap red big odd wet hot shy fat \
slowé fast loud soft high low near"
printf '%s\n' "$words" >"$work/words"
printf 'cat dog\n' >"$work/short"
failed=0

# check NAME INPUT ARGUMENTS...: both programs, the same input, the same bytes and status, in
# every locale.
check() {
  name=$1
  input=$2
  shift 2
  for locale in $locales; do
    set +e
    printf '%b' "$input" | LC_ALL=$locale "$reference" "$@" >"$work/reference.out" 2>"$work/reference.err"
    reference_status=$?
    if [ -n "$code_page" ]; then
      for stream in out err; do
        iconv -f UTF-8 -t "CP$code_page" <"$work/reference.$stream" >"$work/converted" &&
          mv "$work/converted" "$work/reference.$stream"
      done
    fi
    printf '%b' "$input" | LC_ALL=$locale "$under_test" "$@" >"$work/program.out" 2>"$work/program.err"
    program_status=$?
    set -e
    if ! cmp -s "$work/reference.out" "$work/program.out"; then
      echo "FAIL $name ($locale): the output differs (status $program_status," \
        "the reference's $reference_status)"
      cmp "$work/reference.out" "$work/program.out" || true
      head -c 300 "$work/program.err"
      failed=1
    elif ! cmp -s "$work/reference.err" "$work/program.err"; then
      echo "FAIL $name ($locale): the messages differ"
      failed=1
    elif [ "$reference_status" != "$program_status" ]; then
      echo "FAIL $name ($locale): status $program_status, the reference's $reference_status"
      failed=1
    else
      echo "ok   $name ($locale: $(wc -c <"$work/reference.out") bytes, status $reference_status)"
    fi
  done
}

# The emulator and the program as one command, for check().
under_test="$work/under-test"
{
  echo '#!/bin/sh'
  printf 'exec'
  for part in "$@" "$program"; do
    printf " '%s'" "$part"
  done
  printf ' "$@"\n'
} >"$under_test"
chmod +x "$under_test"

# Every style in one run, A to C twice, for the edges of the seed's range and seeds between.
turns="axybxycxyd $words\nxyAxyBxyCxyxn"
for seed in 0 1 255 256 32767 32768 65534 65535 $(seq 1000 1337 65000); do
  check "every style, seed $seed" "$turns" "--seed=$seed"
done
check "three turns" 'c xya \0An' --seed=1
check "function keys as bytes" 'b\0A\0Bxn' --seed=2
check "words typed ahead across turns" "d cat dog\n\x04 xyd $words xn" --seed=4
check "end of input at the menu" 'c' --seed=5
check "story alone" '' -s c --seed=1
check "story alone of typed words" "$words" -s d --seed=6
check "words from a file" 'd xn' --seed=7 "--words=$work/words"
# Only the usage's end is the platform's own: it names the manual and a pipe as each has them.
case $program in
*.exe) ;;
*) check "help" '' --help ;;
esac
check "version" '' --version
check "a bad style" '' -s x
check "a missing value" '' -s
check "a short file" '' "--words=$work/short"
exit $failed
