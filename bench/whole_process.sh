#!/usr/bin/env bash
# The whole program against standard tools, in one run:
#   start-up  a run whose input ends at the menu, against /bin/true (or BASELINE): the
#             median, over paired rounds, of the ratio of the two in each round
#   bulk      20,000 scripted turns written to a file, against dd bs=512 and cat copying the
#             same bytes (dd makes the same 512-byte writes the program makes into a file)
#   memory    peak resident set of the bulk run
#   size      the program's file, and what it loads (readelf's NEEDED)
#   memory    peak resident set of the bulk run, and of BASELINE
# Usage: bench/whole_process.sh [path/to/twaddle [BASELINE]]   (default: build/twaddle,
# /bin/true)
set -euo pipefail
program=${1:-build/twaddle}
baseline=${2:-/bin/true}
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rounds=7
startups=500

# Best of $rounds: the least disturbed run, in microseconds.
best() {
  local best_us= s e us
  for ((r = 0; r < rounds; r++)); do
    s=$(date +%s%N)
    "$@"
    e=$(date +%s%N)
    us=$(((e - s) / 1000))
    if [ -z "$best_us" ] || [ "$us" -lt "$best_us" ]; then best_us=$us; fi
  done
  echo "$best_us"
}

# The start-up run is a menu into a pipe in a UTF-8 locale, whatever the caller's: the locale
# is read from its name, and nothing of the C library's locale files is loaded.
# One reader for all of them, so that no start pays for a reader of its own.
export LC_ALL=C.UTF-8
exec 3> >(cat >/dev/null)
start_program() { for ((i = 0; i < startups; i++)); do "$program" </dev/null >&3; done; }
start_baseline() { for ((i = 0; i < startups; i++)); do "$baseline" </dev/null >&3; done; }

{ for ((i = 1; i < 20000; i++)); do printf 'c y'; done; printf 'c n'; } >"$work/turns"
bulk_program() { "$program" <"$work/turns" >"$work/out"; }
bulk_program
bulk_dd() { dd bs=512 if="$work/out" of="$work/dd" status=none; }
bulk_cat() { cat "$work/out" >"$work/cat"; }

# Paired rounds: the program's starts and the baseline's, one right after the other, so that both
# meet the same load; the median of the rounds' ratios.
ratios=()
t_program=0
t_baseline=0
for ((r = 0; r < 2 * rounds + 1; r++)); do
  s=$(date +%s%N); start_program; m=$(date +%s%N); start_baseline; e=$(date +%s%N)
  ratios+=("$(awk -v a=$((m - s)) -v b=$((e - m)) 'BEGIN { printf "%.4f", a / b }')")
  t_program=$((t_program + (m - s) / 1000))
  t_baseline=$((t_baseline + (e - m) / 1000))
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
b_program=$(best bulk_program)
b_dd=$(best bulk_dd)
b_cat=$(best bulk_cat)
peak_kib=$(/usr/bin/time -f %M "$program" <"$work/turns" 2>&1 >/dev/null | tail -n 1)
baseline_kib=$(/usr/bin/time -f %M "$baseline" </dev/null 2>&1 >/dev/null | tail -n 1)
bytes=$(wc -c <"$work/out")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '%-10s %-34s %12s %12s %8s\n' what against "twaddle" "other" ratio
printf '%-10s %-34s %10dus %10dus %8.2f\n' start-up "$(basename "$baseline"), per run, median ratio" \
  $((t_program / startups / (2 * rounds + 1))) $((t_baseline / startups / (2 * rounds + 1))) "$median"
printf '%-10s %-34s %10dus %10dus %8s\n' bulk "dd bs=512, $bytes bytes" "$b_program" "$b_dd" \
  "$(ratio "$b_program" "$b_dd")"
printf '%-10s %-34s %10dus %10dus %8s\n' bulk "cat, $bytes bytes" "$b_program" "$b_cat" \
  "$(ratio "$b_program" "$b_cat")"
printf '%-10s %-34s %9dKiB %12s %8s\n' memory "peak resident, bulk run" "$peak_kib" - \
  "$(ratio "$peak_kib" 4096) of 4 MiB"
printf '%-10s %-34s %9dKiB %9dKiB %8s\n' memory "peak resident, $(basename "$baseline")" \
  "$peak_kib" "$baseline_kib" "$(ratio "$peak_kib" "$baseline_kib")"
printf '%-10s %-34s %10dB %12s %8s\n' size "the program's file" "$(stat -c %s "$program")" - \
  "$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')"
