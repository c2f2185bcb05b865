#!/usr/bin/env bash
# The Debian package on this machine as a player gets it: built from a build
# folder, installed with apt (which brings its declared dependencies), the
# game started the way its menu entry starts it, under a virtual display,
# until its window shows; then the package is removed again.
# Needs root (apt); scripts/test.sh runs it in CI only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}

work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq spider-solitaire >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$work/pkg" >/dev/null
deb=$(ls "$work"/pkg/*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
echo "installed $(dpkg-query -W -f='${Package} ${Version}' spider-solitaire)"

/usr/bin/spider --version
# The driver finds the level library under the prefix.
answer=$(printf 'start\n' | HOME="$work" /usr/bin/spider-cli --data "$work/cli" | tail -n 1)
case "$answer" in *'"ok":true'*) ;; *) echo "spider-cli did not start: $answer" >&2; exit 1 ;; esac

# The menu entry's command, without its field codes.
entry=/usr/share/applications/spider-solitaire.desktop
cmd=$(sed -n 's/^Exec=//p' "$entry" | head -n 1 | sed 's/ *%[fFuUick]//g')
[ -n "$cmd" ] || { echo "no Exec line in $entry" >&2; exit 1; }

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb <&3
read -r display <&3 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
# shellcheck disable=SC2086 # the entry's command is split as the desktop splits it
HOME="$work" SDL_AUDIODRIVER=dummy $cmd >"$work/game.log" 2>&1 &
game=$!
if ! timeout 30 xdotool search --sync --onlyvisible --name "Spider" >/dev/null; then
  echo "the menu entry's command ($cmd) showed no window" >&2
  cat "$work/game.log" >&2
  exit 1
fi
kill -0 "$game" || { echo "the game ended at start-up" >&2; cat "$work/game.log" >&2; exit 1; }
echo "the menu entry starts the installed game: window shown"
# A desktop session's logout ends it with SIGTERM: it saves and quits cleanly.
kill -TERM "$game"
rc=0
wait "$game" || rc=$?
game=""
[ "$rc" -eq 0 ] || { echo "the game quit with status $rc on SIGTERM" >&2; cat "$work/game.log" >&2; exit 1; }
echo "and quits cleanly on SIGTERM"
