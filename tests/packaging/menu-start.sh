#!/usr/bin/env bash
# Starts the installed game the way a desktop menu does (the entry's Exec= in its Path= folder)
# on a private X server, types a sample level's bare file name into the prompt, and checks that
# the window shows that level and answers an arrow key.
# Usage: menu-start.sh DESKTOP_FILE LEVEL_NAME VELMORA_LEVEL [ROOT]
# ROOT is a DESTDIR that Exec= and Path= are resolved in (empty for a real install).
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 DESKTOP_FILE LEVEL_NAME VELMORA_LEVEL [ROOT]" >&2
  exit 2
fi
desktop=$1 name=$2 tool=$(realpath -e "$3") root=${4:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
limit=${VELMORA_E2E_LIMIT:-20}

say() { echo "menu-start: $*"; }
fail() { echo "menu-start: FAIL: $*" >&2; [ -s "${work:-/nonexistent}/game.err" ] && cat "$work/game.err" >&2; exit 1; }
for needed in Xvfb xdotool xdpyinfo import convert compare; do
  command -v "$needed" >/dev/null || fail "$needed is not installed"
done

entry() { sed -n "s/^$1=//p" "$desktop"; }
program=$(entry Exec)
folder=$(entry Path)
case "$program" in
  /*' '* | *%*) fail "Exec=$program is not a plain absolute program" ;;
  /*) ;;
  *) fail "Exec=$program is not an absolute path" ;;
esac
[ -n "$folder" ] || fail "$desktop has no Path="
[ -x "$root$program" ] || fail "Exec=$program is not installed under '$root'"
[ -f "$root$folder/$name" ] || fail "Path=$folder does not hold $name"

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-menu.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The end-to-end tests' private X server (which does not reset when the probe that waits for it
# disconnects) and clean environment, and their polling.
# shellcheck source=../e2e/private-x.sh
source "$here/../e2e/private-x.sh"
start_private_x

# The pictures the board must show: the level as loaded, and after one press of Right.
"$tool" render "$root$folder/$name" "$work/start.png"
"$tool" play "$root$folder/$name" R --output "$work/right.lvl" >/dev/null
"$tool" render "$work/right.lvl" "$work/right.png"

# The game window is the "Velmora" window of 387 x 281 pixels; any other is a dialog.
velmora_windows() {  # game|dialog
  local w geometry
  for w in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null || true); do
    geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | paste -sd x)
    [ -n "$geometry" ] || continue
    if [ "$geometry" = 387x281 ] && [ "$1" = game ]; then echo "$w"; fi
    if [ "$geometry" != 387x281 ] && [ "$1" = dialog ]; then echo "$w"; fi
  done
}
shown() { [ -n "$(velmora_windows "$1")" ]; }
board_is() {  # PNG
  local w
  w=$(velmora_windows game | head -n 1)
  [ -n "$w" ] && import -window "$w" "$work/window.png" 2>/dev/null &&
    convert "$work/window.png" -crop 256x256+0+0 +repage "$work/board.png" &&
    [ "$(compare -metric AE "$work/board.png" "$1" null: 2>&1 >/dev/null)" = 0 ]
}

# As a launcher does: change to Path=, run Exec= with no arguments.
(cd "$root$folder" && exec "$root$program") >"$work/game.out" 2>"$work/game.err" &
game_pid=$!
wait_for "the start-up prompt" shown dialog
prompt=$(velmora_windows dialog | head -n 1)
xdotool windowfocus --sync "$prompt"
xdotool type --delay 20 "$name"
xdotool key Return
wait_for "the game window with $name" shown game
wait_for "the board of $name" board_is "$work/start.png"
game=$(velmora_windows game | head -n 1)
xdotool windowfocus --sync "$game"
xdotool key Right
wait_for "the board after Right" board_is "$work/right.png"
echo "menu-start: $program in $folder opened '$name' and played"
