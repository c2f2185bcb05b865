#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a bounded time, starting
# from its seeds in tests/fuzz/corpus/NAME/ (and its dictionary
# tests/fuzz/NAME.dict, when there is one).
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [BUILD_DIR]     (defaults: 30, build-fuzz)
#
# New inputs go to BUILD_DIR/fuzz/corpus-NAME/ (kept between runs, never into
# the source tree). A crash, a leak or an input slower than the timeout fails
# the script; its input is left as BUILD_DIR/fuzz/NAME-crash-* (or -leak-,
# -timeout-), and BUILD_DIR/fuzz/NAME FILE replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-30}
BUILD=${2:-build-fuzz}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSPIDER_FUZZ=ON -DSPIDER_BUILD_TESTS=OFF -DSPIDER_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzzers

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0

status=0
for target in "$BUILD"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  work="$BUILD/fuzz/corpus-$name"
  log="$BUILD/fuzz/$name.log"
  mkdir -p "$work"
  dict=()
  [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
  if "$target" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$BUILD/fuzz/$name-" "$work" "tests/fuzz/corpus/$name" > "$log" 2>&1; then
    echo "$name: $(grep -E '^Done [0-9]+ runs' "$log" || echo 'done')"
  else
    echo "$name: FAILED (full log: $log)"
    grep -v '^"' "$log" | tail -n 80
    status=1
  fi
done
exit $status
