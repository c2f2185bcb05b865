#!/usr/bin/env bash
# Builds and runs every test, then runs them again under AddressSanitizer
# and UndefinedBehaviorSanitizer, then runs each fuzz target for a short,
# bounded time (scripts/fuzz.sh). In CI, where it may install packages, the
# Debian package is also installed and started from its menu entry
# (scripts/package-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
JOBS=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSPIDER_SANITIZE=ON -DSPIDER_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

# About a minute and a half in all: the clang build, then 30 s per target.
bash scripts/fuzz.sh 30 build-fuzz

if [ "${CI:-}" = "true" ] && [ "$(id -u)" -eq 0 ]; then
  bash scripts/package-check.sh build
fi
