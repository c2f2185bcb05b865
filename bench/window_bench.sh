#!/bin/sh
# Frame cost and peak memory of the game's window under a virtual X server:
# a scripted session at 1920x1080 and at 720x1280, in the renderer SDL picks
# and in the software renderer, then one whole game by solution playback.
# Usage: bench/window_bench.sh [BUILD_DIR] [FRAMES]
set -eu
build=${1:-build}
frames=${2:-600}
spider="$build/spider"
[ -x "$spider" ] || { echo "no $spider; build it first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }

display=":$((70 + $$ % 20))"
tmp=$(mktemp -d)
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT INT TERM
sleep 1
export DISPLAY="$display" SDL_AUDIODRIVER=dummy

run() {  # NAME ARGS...: a fresh data folder each time, so no run sees another's store
    name=$1
    shift
    echo "== $name"
    "$spider" --data "$tmp/$name" "$@"
}
for screen in 1920x1080 720x1280; do
    run "default-$screen" --screen "$screen" --bench-frames "$frames"
    SDL_RENDER_DRIVER=software run "software-$screen" --screen "$screen" --bench-frames "$frames"
done
SDL_RENDER_DRIVER=software run game-1920x1080 --screen 1920x1080 --developer --bench-game
