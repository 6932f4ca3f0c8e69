#!/usr/bin/env bash
# The bulk path's CPU time: 200,000 scripted turns written to a file (about 115 MB), against
# dd bs=512 copying the same bytes in the same 512-byte writes. CPU time is user plus system,
# the best of five rounds each, so that what else the machine does counts as little as can be.
# Usage: bench/bulk_cpu.sh [path/to/twaddle]   (default: build/twaddle)
set -euo pipefail
program=${1:-build/twaddle}
[ -x "$program" ] || { echo "no program at $program; build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ for ((i = 1; i < 200000; i++)); do printf 'c y'; done; printf 'c n'; } >"$work/turns"

# The CPU seconds of one run of the command, user plus system.
cpu() {
  local TIMEFORMAT='%U %S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f", $1 + $2 }'
}
best() {
  local best= t
  for _ in 1 2 3 4 5; do
    t=$(cpu "$@")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
program_run() { "$program" <"$work/turns" >"$work/out"; }
dd_run() { dd bs=512 if="$work/out" of="$work/dd" status=none; }
program_run
bytes=$(wc -c <"$work/out")
t_program=$(best program_run)
t_dd=$(best dd_run)
printf 'bulk: %d bytes; twaddle %ss, dd bs=512 %ss of CPU; ratio %s\n' "$bytes" "$t_program" \
  "$t_dd" "$(awk -v a="$t_program" -v b="$t_dd" 'BEGIN { printf "%.2f", a / b }')"
