#!/usr/bin/env bash
# A peer figure for the solver, side by side in one run: KDE's kpat (a
# different program, Debian's package) solves its Spider deals 1..N of one,
# two and four suits with its own solver, which gives up after a fraction of
# a second; then ours solves N random deals of each suit count with the same
# budget on one thread. Prints both solve rates, the median and 95th
# percentile times (over all deals, won or not) and the ratios.
#
#   bench/peer_solver.sh [N] [BUILD_DIR]
#
# N defaults to 50, BUILD_DIR to build (it needs spider-solver). The budget
# of ours is the peer's own: the median time of the deals the peer gave up
# on, per suit count; BUDGET=SEC sets it instead. SEED picks our batch
# (default 17). kpat is installed with apt-get when missing. It runs with a
# temporary HOME and XDG_CONFIG_HOME, so the user's kpat settings are
# untouched. Not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."

N=${1:-50}
BUILD=${2:-build}
SEED=${SEED:-17}
SOLVER="$BUILD/spider-solver"
[ -x "$SOLVER" ] || { echo "peer_solver.sh: $SOLVER not built (cmake --build $BUILD --target spider-solver)" >&2; exit 1; }

KPAT=$(command -v kpat || true)
[ -n "$KPAT" ] || [ ! -x /usr/games/kpat ] || KPAT=/usr/games/kpat
if [ -z "$KPAT" ]; then
  echo "installing kpat (Debian's package) ..." >&2
  apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends kpat >&2
  KPAT=$(command -v kpat || echo /usr/games/kpat)
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home/.config" "$tmp/run"
chmod 700 "$tmp/run"

for suits in 1 2 4; do
  printf '[General Settings]\nSpiderSuits=%s\n' "$suits" > "$tmp/home/.config/kpatrc"
  echo "kpat: $N deals of $suits suit(s) ..." >&2
  HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen \
    "$KPAT" --solve 17 --start 1 --end "$N" > "$tmp/peer_$suits.txt" 2> "$tmp/peer_$suits.err" || true
  if [ -n "${BUDGET:-}" ]; then
    budget=$BUDGET
  else
    budget=$(python3 -c '
import re, statistics, sys
times = [int(m.group(2)) for m in (re.match(r"^\d+ (\w+) \((\d+) ms\)", l) for l in open(sys.argv[1]))
         if m and m.group(1) != "won"]
print("%.3f" % (statistics.median(times) / 1000.0 if times else 0.5))' "$tmp/peer_$suits.txt")
  fi
  echo "$budget" > "$tmp/budget_$suits.txt"
  echo "ours: $N deals of $suits suit(s), budget $budget s ..." >&2
  "$SOLVER" --bench --bench-difficulty "$suits" --bench-deals "$N" --bench-seed "$SEED" --time-limit "$budget" \
    --bench-verdicts 0 --bench-cancel 0 --bench-file "$tmp/ours_$suits.json" > "$tmp/ours_$suits.txt"
done

python3 - "$tmp" "$N" "$SEED" <<'EOF'
import json, re, sys
tmp, n, seed = sys.argv[1], int(sys.argv[2]), sys.argv[3]

def quantile(v, q):
    v = sorted(v)
    return v[min(len(v) - 1, int(q * len(v)))] if v else 0.0

def ratio(a, b):
    return "%.1fx" % (a / b) if b > 0 else ("inf" if a > 0 else "-")

print("peer: kpat --solve 17 (its deals 1..%d); ours: spider-solver, %d random deals of batch %s, one thread" % (n, n, seed))
print("%-6s %8s | %9s %9s %9s | %9s %9s %9s | %12s %12s" % ("suits", "budget", "peer won", "median", "p95",
                                                        "ours won", "median", "p95", "won ratio", "median ratio"))
for suits in (1, 2, 4):
    results = [(m.group(1), int(m.group(2))) for m in
               (re.match(r"^\d+ (\w+) \((\d+) ms\)", l) for l in open("%s/peer_%d.txt" % (tmp, suits))) if m]
    peer_ms = [t for _, t in results]
    peer_won = sum(1 for r, _ in results if r == "won") / max(1, len(results))
    fig = json.load(open("%s/ours_%d.json" % (tmp, suits)))["figures"]["%d/%s" % (suits, seed)]
    budget = open("%s/budget_%d.txt" % (tmp, suits)).read().strip()
    print("%-6d %7ss | %8.1f%% %7.0fms %7.0fms | %8.1f%% %7.0fms %7.0fms | %12s %12s" % (
        suits, budget, 100 * peer_won, quantile(peer_ms, 0.5), quantile(peer_ms, 0.95),
        100 * fig["wonShare"], fig["medianMs"], fig["p95Ms"],
        ratio(fig["wonShare"], peer_won), ratio(quantile(peer_ms, 0.5), fig["medianMs"])))
    if len(results) != n:
        print("       (the peer answered %d of %d deals)" % (len(results), n))
print("won ratio: ours over the peer's; median ratio: the peer's median time over ours")
EOF
