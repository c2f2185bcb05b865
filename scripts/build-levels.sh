#!/usr/bin/env bash
# Regenerates the whole level library from the seeds kept here: solves the
# seeded deal batches with spider-solver, checks every solution against the
# rules engine and writes the database with spider-levels, then ships the
# solution files the playback reads.
#
#   scripts/build-levels.sh [--build DIR] [--threads N] [--reuse]
#
#   --build DIR   build folder (default: build); configured as Release when new
#   --threads N   solver threads (default: all cores); the output does not depend on it
#   --reuse       keep solved-deal files already in DIR/levels-src instead of solving again
#
# Writes assets/levels/level.bytes and assets/levels/solutions/{spider_1,
# spider_2,brisko_1,brisko_2}.txt. spider_4.txt is too large to ship; it stays
# in DIR/levels-src, and the four-suit rows' solutions go into the database in
# compact form (table Solution_4). Nothing under assets/ changes unless the
# whole build succeeds.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build"
THREADS="$(nproc 2>/dev/null || echo 2)"
REUSE=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD="$(realpath -m "$2")"; shift 2 ;;
    --threads) THREADS="$2"; shift 2 ;;
    --reuse) REUSE=1; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "build-levels: unknown option $1" >&2; exit 2 ;;
  esac
done

# The seeds and batch sizes of the shipped library. Every batch needs its own
# seed (the seed is part of each deal's code). The counts leave room for the
# deals the solver does not win within its budget: the library wants at least
# 2000 rows of one and two suits, 1000 of each Brisko, and 10000 solved
# four-suit deals, of which it takes sorted positions 5000 to 9999.
BATCHES=(
  # file       difficulty count  seed
  "spider_1    1          2100   1"
  "spider_2    2          2100   2"
  "brisko_1    10         1050   10"
  "brisko_2    11         1050   11"
  "spider_4    4          10400  4"
)

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD" --target spider-solver spider-levels

SRC="$BUILD/levels-src"
mkdir -p "$SRC"
for batch in "${BATCHES[@]}"; do
  read -r name difficulty count seed <<<"$batch"
  if [ "$REUSE" = 1 ] && [ -s "$SRC/$name.txt" ]; then
    echo "build-levels: reusing $SRC/$name.txt"
    continue
  fi
  echo "build-levels: solving $count deals of difficulty $difficulty (seed $seed)"
  # Written beside and renamed, so an interrupted run leaves no half file.
  "$BUILD/spider-solver" --difficulty "$difficulty" --count "$count" --seed "$seed" \
    --threads "$THREADS" --out "$SRC/$name.txt.part"
  mv "$SRC/$name.txt.part" "$SRC/$name.txt"
done

"$BUILD/spider-levels" --source "$SRC" --out "$ROOT/assets/levels/level.bytes"

# Only after the database was written: the shipped solutions match its rows.
mkdir -p "$ROOT/assets/levels/solutions"
for name in spider_1 spider_2 brisko_1 brisko_2; do
  cp "$SRC/$name.txt" "$ROOT/assets/levels/solutions/$name.txt.part"
  mv "$ROOT/assets/levels/solutions/$name.txt.part" "$ROOT/assets/levels/solutions/$name.txt"
done
du -sh "$ROOT/assets/levels"
