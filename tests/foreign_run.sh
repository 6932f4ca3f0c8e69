#!/bin/sh
# Runs a command in which a program built for arm64, s390x or i386 starts as if it were native:
# in a user and mount namespace of its own, whose private binfmt_misc hands such programs to
# qemu-user. Nothing outside the namespace sees the registration, and no privilege is needed.
# The guest takes its loader and its C library from SYSROOT (a cross sysroot such as
# /usr/aarch64-linux-gnu), never from multiarch, whose version may differ; i386, whose
# libraries are multiarch's own, is given / (for a kernel that runs no 32-bit program). A
# big-endian guest cannot read the host's locale files, so it gets a C.UTF-8 of its own byte
# order.
# Usage: foreign_run.sh SYSROOT COMMAND...
set -eu
sysroot=$1
shift
if [ "${FOREIGN_RUN_INSIDE:-}" != yes ]; then
  FOREIGN_RUN_INSIDE=yes exec unshare --user --map-root-user --mount "$0" "$sysroot" "$@"
fi

binfmt=/proc/sys/fs/binfmt_misc
mount -t binfmt_misc binfmt_misc "$binfmt"
# The first 20 bytes of an ELF executable's header (the class, the byte order, the type and
# the machine), and a mask that lets the type be a plain or a position-independent program.
# F opens qemu now, so that it is found whatever the command's root and PATH.
register() { # name, class, the rest of e_ident, e_type and e_machine, type's mask, qemu
  printf ':%s:M::\\x7fELF%s%s:%s:%s:F\n' "$1" "$2" "$3" \
    "\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff$4\\xff\\xff" \
    "$5" >"$binfmt/register"
}
zeros='\x00\x00\x00\x00\x00\x00\x00\x00'
register qemu-aarch64 '\x02' "\x01\x01\x00$zeros\x02\x00\xb7\x00" '\xfe\xff' \
  /usr/bin/qemu-aarch64-static
register qemu-s390x '\x02' "\x02\x01\x00$zeros\x00\x02\x00\x16" '\xff\xfe' \
  /usr/bin/qemu-s390x-static
# A kernel with IA32 emulation runs i386 programs itself, and qemu-i386 may be missing.
if [ -x /usr/bin/qemu-i386-static ]; then
  register qemu-i386 '\x01' "\x01\x01\x00$zeros\x02\x00\x03\x00" '\xfe\xff' \
    /usr/bin/qemu-i386-static
fi

guest_env=LD_LIBRARY_PATH=$sysroot/lib
case $sysroot in
/)
  guest_env=
  ;;
*s390x* | *powerpc* | *ppc64-*)
  locales=$(mktemp -d)
  trap 'rm -rf "$locales"' EXIT
  localedef --big-endian -c -i C -f UTF-8 "$locales/C.UTF-8" 2>/dev/null || true
  cp -r "$locales/C.UTF-8" "$locales/C.utf8"
  guest_env=$guest_env,LOCPATH=$locales
  ;;
esac
export QEMU_LD_PREFIX="$sysroot"
if [ -n "$guest_env" ]; then
  export QEMU_SET_ENV="$guest_env"
fi
unset FOREIGN_RUN_INSIDE
"$@"
