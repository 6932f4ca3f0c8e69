#!/bin/sh
# The program refers to nothing of the C++ runtime: nothing versioned GLIBCXX or CXXABI, no
# operator new or delete, no __cxa_* (exceptions, guards, pure virtual calls), no _Unwind_*,
# no personality routine (what the C library itself gives, versioned GLIBC_, is the C
# library's). Unless the build is sanitized, it needs the C library and nothing more.
# Usage: c_library_only.sh PROGRAM [sanitized]
set -eu
program=$1
status=0
runtime=$(nm -D --undefined-only "$program" | grep -v -E '@GLIBC_[0-9]' |
  grep -E 'GLIBCXX|CXXABI|_Znw|_Zna|_Zdl|_Zda|__cxa_|_Unwind_|__gxx_personality' || true)
if [ -n "$runtime" ]; then
  echo "the program refers to the C++ runtime:"
  echo "$runtime"
  status=1
fi
if [ "${2:-}" != sanitized ]; then
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if [ "$needed" != libc.so.6 ]; then
    echo "the program needs more than the C library:"
    echo "$needed"
    status=1
  fi
fi
exit $status
