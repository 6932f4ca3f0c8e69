#!/usr/bin/env bash
# The static program of the musl preset, measured by whole_process.sh twice: against a static
# empty program built by the same toolchain, and against /bin/true.
# Usage: bench/musl_build.sh   (builds into build-musl/ and build-musl-empty/)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset musl >/dev/null && cmake --build --preset musl -j >/dev/null
cmake -S bench/empty -B build-musl-empty --toolchain "$PWD/cmake/musl.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-musl-empty >/dev/null
bench/whole_process.sh build-musl/twaddle build-musl-empty/empty
bench/whole_process.sh build-musl/twaddle
strip -o build-musl/twaddle.stripped build-musl/twaddle
echo "stripped: $(stat -c %s build-musl/twaddle.stripped) bytes"
