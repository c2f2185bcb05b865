#!/bin/sh
# Frame cost, idle cost and peak memory of the game's window under a virtual
# X server: a scripted session at 1920x1080, 720x1280 and 3840x2160 in the
# renderer the game picks and in SDL's software renderer, one whole game by
# solution playback, then the table left alone for 20 s (dealt and unstarted)
# in the player's own loop with the OpenGL and the software renderer; then
# 20 starts from the launch to the first frame shown.
# Usage: bench/window_bench.sh [BUILD_DIR] [FRAMES] [IDLE_SECONDS]
set -eu
build=${1:-build}
frames=${2:-600}
idle=${3:-20}
spider="$build/spider"
cli="$build/spider-cli"
[ -x "$spider" ] || { echo "no $spider; build it first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 1; }

display=":$((70 + $$ % 20))"
tmp=$(mktemp -d)
Xvfb "$display" -screen 0 3840x2160x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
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
for screen in 1920x1080 720x1280 3840x2160; do
    run "default-$screen" --screen "$screen" --bench-frames "$frames"
    SDL_RENDER_DRIVER=software run "software-$screen" --screen "$screen" --bench-frames "$frames"
    SDL_RENDER_DRIVER=software run "software-changed-$screen" --screen "$screen" --bench-frames "$frames" --bench-changed
done
SDL_RENDER_DRIVER=software run game-1920x1080 --screen 1920x1080 --developer --bench-game
for renderer in default opengl software; do
    driver=$renderer
    [ "$renderer" = default ] && driver=
    SDL_RENDER_DRIVER=$driver run "idle-dealt-$renderer" --screen 1920x1080 --bench-idle "$idle"
    # A later start with no game saved: the unstarted table and its start button.
    "$cli" --data "$tmp/idle-unstarted-$renderer" >/dev/null <<'CMDS'
set Player_IsFirstPlay int 0
CMDS
    SDL_RENDER_DRIVER=$driver run "idle-unstarted-$renderer" --screen 1920x1080 --bench-idle "$idle"
done
# Later starts on one data folder (the first one, a fresh install, is left out).
"$spider" --data "$tmp/first-frame" --bench-first-frame >/dev/null
: >"$tmp/first-frame.txt"
for i in $(seq 20); do
    SPIDER_LAUNCHED_AT=$(date +%s%N) "$spider" --data "$tmp/first-frame" --bench-first-frame |
        sed -n 's/^first frame \([0-9.]*\) ms.*/\1/p' >>"$tmp/first-frame.txt"
done
sort -n "$tmp/first-frame.txt" | awk '{v[NR] = $1} END {if (NR) printf "== window launch to first frame: %d starts, median %.1f ms, p95 %.1f ms (load %s)\n", NR, v[int((NR + 1) / 2)], v[int(NR * 0.95 + 0.5)], "'"$(cut -d' ' -f1 /proc/loadavg)"'"}'
