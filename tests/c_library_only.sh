#!/bin/sh
# The program refers to nothing of the C++ runtime: nothing versioned GLIBCXX or CXXABI, no
# operator new or delete, no __cxa_* (exceptions, guards, pure virtual calls), no _Unwind_*,
# no personality routine (what the C library itself gives, versioned GLIBC_, is the C
# library's). Unless the build is sanitized, it needs the C library (and its loader) and
# nothing more. A static program (against musl) needs nothing at all, and is checked whole.
# Usage: c_library_only.sh PROGRAM [sanitized]
set -eu
program=$1
status=0
cxx='GLIBCXX|CXXABI|_Znw|_Zna|_Zdl|_Zda|__cxa_|_Unwind_|__gxx_personality'
if ! readelf -lW "$program" | grep -q -w INTERP; then
  # A static program, a static PIE among them (which has a dynamic section of its own, for
  # relocating itself, but no loader): whatever it took of a runtime is in its own symbol
  # table. Its own __cxa_pure_virtual is the one such name it defines, in place of the
  # runtime's.
  runtime=$(nm "$program" | grep -v -E ' T __cxa_pure_virtual$' | grep -E "$cxx" || true)
  static=yes
else
  runtime=$(nm -D --undefined-only "$program" | grep -v -E '@GLIBC_[0-9]' | grep -E "$cxx" || true)
  static=no
fi
if [ -n "$runtime" ]; then
  echo "the program refers to the C++ runtime:"
  echo "$runtime"
  status=1
fi
# The dynamic loader is part of the C library: on arm64 and riscv64 the stack protector's guard
# lives there, so a hardened build needs it by name. Its name differs from one architecture
# to the next: ld-linux-x86-64.so.2, ld-linux.so.2, ld-linux-aarch64.so.1, ld64.so.1, ld.so.1...
if [ "${2:-}" != sanitized ] && [ $static = no ]; then
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  others=$(printf '%s\n' "$needed" | grep -v -x -E 'libc\.so\.6|ld-linux[-a-z0-9_]*\.so\.[0-9]+|ld64\.so\.[0-9]+|ld\.so\.[0-9]+' || true)
  if ! printf '%s\n' "$needed" | grep -q -x -F libc.so.6 || [ -n "$others" ]; then
    echo "the program needs more than the C library:"
    echo "$needed"
    status=1
  fi
fi
exit $status
