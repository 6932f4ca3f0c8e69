#!/usr/bin/env bash
# The four figures held to their floors, in one run: on the program as the package builds it,
# a key to the story's end on a terminal (within 1.10 of its floor), start-up into a pipe in
# C.UTF-8 (within 1.10 of /bin/true) and the bulk run's peak memory (within 1.3 MiB); and the
# static musl program's bulk run in CPU (within 1.10 of dd). Each line says what it measured.
# Usage: bench/figures.sh   (builds into build-package/ and build-musl/)
set -euo pipefail
cd "$(dirname "$0")/.."
bench/package_build.sh | grep -E '^(what|start-up|memory)'
python3 bench/latency/latency.py build-package/twaddle 300
cmake --preset musl >/dev/null && cmake --build --preset musl -j >/dev/null
bench/bulk_cpu.sh build-musl/twaddle
