#!/bin/sh
# The static program is hardened as Debian's flags harden the package: a position-independent
# program with no loader (a static PIE, placed at random at every start), its relocations
# read-only once made, at once, and the stack protector in its functions.
# Usage: static_hardening.sh PROGRAM
set -eu
program=$1
status=0
fail() {
  echo "$program: $1"
  status=1
}
readelf -hW "$program" | grep -q -E 'Type: +DYN' || fail "not position-independent"
if readelf -lW "$program" | grep -q -w INTERP; then fail "not static: it names a loader"; fi
readelf -lW "$program" | grep -q -w GNU_RELRO || fail "no read-only relocations"
readelf -dW "$program" | grep -q -w BIND_NOW || fail "no immediate binding"
objdump -d "$program" | grep -q 'call.*<__stack_chk_fail' || fail "no stack protector"
exit $status
