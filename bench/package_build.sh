#!/usr/bin/env bash
# The program built as the Debian package builds it (dpkg-buildflags, full hardening), then
# measured by whole_process.sh. Usage: bench/package_build.sh   (builds into build-package/)
set -euo pipefail
cd "$(dirname "$0")/.."
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None >/dev/null
cmake --build build-package -j --target twaddle >/dev/null
bench/whole_process.sh build-package/twaddle
