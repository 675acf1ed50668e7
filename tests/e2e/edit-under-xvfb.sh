#!/usr/bin/env bash
# Uses the real level editor on a private X server (Xvfb) with xdotool, as a designer would:
# draws a small level with mouse clicks, drags and keys, waits for the verdict, exports the
# solution, saves, saves as, play-tests, and then plays the saved file in the game.
# Usage: edit-under-xvfb.sh EDITOR GAME VELMORA_LEVEL [SCREENSHOT.png]
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 EDITOR GAME VELMORA_LEVEL [SCREENSHOT.png]" >&2
  exit 2
fi
editor=$(realpath -e "$1")
game=$(realpath -e "$2")
tool=$(realpath -e "$3")
shot=${4:+$(realpath -m "$4")}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
limit=${VELMORA_E2E_LIMIT:-20}  # seconds that any one awaited thing may take

for needed in Xvfb xdotool xdpyinfo import convert identify python3; do
  command -v "$needed" >/dev/null || { echo "e2e: $needed is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-edit-e2e.XXXXXX")
xvfb_pid=""
pids=()

cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

say() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAIL: $*" >&2
  for log in "$work"/*.err; do
    [ -s "$log" ] || continue
    echo "e2e: $(basename "$log"):" >&2
    cat "$log" >&2
  done
  exit 1
}

# --- A private X server and a clean environment.
# shellcheck source=private-x.sh
source "$here/private-x.sh"
start_private_x

# --- The boards: the new level the editor starts with, and the level drawn below (a column of
# water across the room and a block to sink in it), written here byte by byte.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
board = bytearray(256)
for i in range(16):
    for x, y in ((i, 0), (i, 15), (0, i), (15, i)):
        board[16 * y + x] = 1  # Wall
board[16 * 8 + 2] = 3   # Player
board[16 * 8 + 13] = 5  # Exit
open(f"{work}/new.lvl", "wb").write(board)
for y in range(1, 15):
    board[16 * y + 7] = 4  # Water
board[16 * 8 + 5] = 2   # Block
open(f"{work}/drawn.lvl", "wb").write(board)
PY
solution=RRRRRRRRRRR  # eleven presses: the block sinks and makes the bridge
"$tool" play "$work/drawn.lvl" "$solution" --output "$work/won.lvl" >/dev/null
render() {  # LEVEL SCALE PNG
  "$tool" render --scale "$2" "$1" "$3"
}

windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
has() { [ -n "$(windows "$1")" ]; }
lacks() { [ -z "$(windows "$1")" ]; }
focus() { timeout "$limit" xdotool windowfocus --sync "$1" || fail "could not focus window $1"; }

start() {  # NAME PROGRAM ARGUMENTS...: runs in $work/play, records its status in $work/NAME.status
  local name=$1
  shift
  (
    cd "$work/play"
    "$@" >"$work/$name.out" 2>"$work/$name.err" &
    echo $! >"$work/$name.pid"
    status=0
    wait $! || status=$?
    echo "$status" >"$work/$name.status"
  ) &
  wait_for "$name to start" test -s "$work/$name.pid"
  pids+=("$(cat "$work/$name.pid")")
}
ended() { test -s "$work/$1.status"; }

# Where the board is in the window: the picture of LEVEL at some whole scale, found pixel for
# pixel in a screenshot. Sets board_x, board_y and scale.
locate_board() {  # WINDOW LEVEL
  import -window "$1" "$work/window.png" 2>/dev/null || return 1
  local s at
  for s in 1 2 3 4; do
    render "$2" "$s" "$work/expected.png"
    if at=$(python3 "$here/find-board.py" "$work/window.png" "$work/expected.png"); then
      read -r board_x board_y <<<"$at"
      scale=$s
      return 0
    fi
  done
  return 1
}
# The board square of the window shows LEVEL, at the scale and place found before.
board_shows() {  # WINDOW LEVEL
  import -window "$1" "$work/window.png" 2>/dev/null || return 1
  render "$2" "$scale" "$work/expected.png"
  local at
  at=$(python3 "$here/find-board.py" "$work/window.png" "$work/expected.png") || return 1
  [ "$at" = "$board_x $board_y" ]
}
cell_x() { echo $((board_x + (16 * $1 + 8) * scale)); }
cell_y() { echo $((board_y + (16 * $1 + 8) * scale)); }
click_cell() {  # WINDOW X Y
  xdotool mousemove --window "$1" "$(cell_x "$2")" "$(cell_y "$3")" click 1
}
# Moves the pointer off the board, so that its hover frame is not in the pictures.
park_pointer() { xdotool mousemove --window "$1" 1 1; }

# The file dialog that NAME opens: types the path and presses Return.
answer_file_dialog() {  # TITLE PATH
  wait_for "the dialog '$1'" has "^$1"
  local dialog
  dialog=$(windows "^$1" | head -n 1)
  focus "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
  wait_for "the dialog '$1' to close" lacks "^$1"
}

# --- 1. The editor starts with a new level and draws it.
say "the editor starts with a new level"
start editor "$editor"
wait_for "the editor window" has "Velmora Editor$"
win=$(windows "Velmora Editor$" | head -n 1)
focus "$win"
park_pointer "$win"
wait_for "the new level on the board" locate_board "$win" "$work/new.lvl"
say "board at ($board_x, $board_y), each sheet pixel ${scale}x${scale}"

say "draw: a stroke of water down column 7, a block at (5, 8)"
xdotool key asciitilde
xdotool mousemove --window "$win" "$(cell_x 7)" "$(cell_y 1)" mousedown 1
for y in 4 9 14; do
  xdotool mousemove --window "$win" "$(cell_x 7)" "$(cell_y $y)"
done
xdotool mouseup 1
xdotool key dollar
click_cell "$win" 5 8
park_pointer "$win"
wait_for "the drawn level on the board" board_shows "$win" "$work/drawn.lvl"

say "the verdict: the solution exported as an animated GIF"
xdotool key ctrl+shift+e
answer_file_dialog "Export Solution as GIF" "$work/play/solution.gif"
wait_for "the GIF" test -s "$work/play/solution.gif"
# The level and a frame per press, but the winning press changes no cell and only lengthens the
# last frame: as many frames as presses.
frames=$(identify "$work/play/solution.gif" | wc -l)
[ "$frames" = ${#solution} ] || fail "the GIF has $frames frames, not ${#solution}"

say "save the level: the 256 bytes as drawn"
focus "$win"
xdotool key ctrl+s
answer_file_dialog "Save Level As" "$work/play/drawn.lvl"
wait_for "the saved level" test -s "$work/play/drawn.lvl"
cmp "$work/play/drawn.lvl" "$work/drawn.lvl" || fail "the saved bytes differ from the level drawn"

say "save as: Ctrl+Shift+S, which a plain X session sets no key for"
focus "$win"
xdotool key ctrl+shift+s
answer_file_dialog "Save Level As" "$work/play/copy.lvl"
wait_for "the copy" test -s "$work/play/copy.lvl"
cmp "$work/play/copy.lvl" "$work/drawn.lvl" || fail "the copy differs from the level drawn"

say "play-test: the solution wins, Escape puts the level back as drawn"
focus "$win"
xdotool key F5
xdotool key --delay 20 $(sed 's/R/Right /g' <<<"$solution")
wait_for "the board after the solution" board_shows "$win" "$work/won.lvl"
xdotool key Escape
wait_for "the level as drawn again" board_shows "$win" "$work/drawn.lvl"
if [ -n "$shot" ]; then
  import -window "$win" "$shot"
  say "screenshot written to $shot"
fi

say "closing the saved level's window asks nothing and ends the editor"
python3 "$here/x11.py" close "$win"
wait_for "the editor to end" ended editor
[ "$(cat "$work/editor.status")" = 0 ] || fail "the editor ended with status $(cat "$work/editor.status")"

# --- 2. The saved level in the game.
say "the game plays the saved level"
start game "$game"
wait_for "the game's prompt" has "^Velmora$"
prompt=$(windows "^Velmora$" | head -n 1)
focus "$prompt"
xdotool type --delay 10 drawn.lvl
xdotool key Return
game_window() {
  local w
  for w in $(windows "^Velmora$"); do
    [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" = 387 ] && echo "$w"
  done
  return 0
}
has_game_window() { [ -n "$(game_window)" ]; }
wait_for "the game window" has_game_window
gwin=$(game_window)
scale=1 board_x=0 board_y=0
wait_for "the level in the game" board_shows "$gwin" "$work/drawn.lvl"
focus "$gwin"
xdotool key --delay 30 $(sed 's/R/Right /g' <<<"$solution")
has_message() { [ -n "$(windows "^Velmora$" | grep -vx "$gwin" || true)" ]; }
wait_for "the win message" has_message
say "PASS"
