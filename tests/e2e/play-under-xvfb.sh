#!/usr/bin/env bash
# Plays the real game on a private X server (Xvfb) with xdotool, as a player would, and checks
# what the window shows against pictures of the same boards drawn by velmora-level.
# Usage: play-under-xvfb.sh GAME VELMORA_LEVEL [SCREENSHOT.png]
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 GAME VELMORA_LEVEL [SCREENSHOT.png]" >&2
  exit 2
fi
game=$(realpath -e "$1")
tool=$(realpath -e "$2")
shot=${3:+$(realpath -m "$3")}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
limit=${VELMORA_E2E_LIMIT:-20}  # seconds that any one awaited thing may take

for needed in Xvfb xdotool xdpyinfo import convert compare python3; do
  command -v "$needed" >/dev/null || { echo "e2e: $needed is not installed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e.XXXXXX")
xvfb_pid=""
run=0

game_pid() { cat "$work/game$run.pid" 2>/dev/null || true; }

cleanup() {
  local pid
  pid=$(game_pid)
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true  # the X server and the game's watcher
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

say() { echo "e2e: $*"; }
fail() {
  echo "e2e: FAIL: $*" >&2
  if [ -s "$work/game$run.err" ]; then
    echo "e2e: the game's stderr:" >&2
    cat "$work/game$run.err" >&2
  fi
  exit 1
}

# --- A private X server and a clean environment.
# shellcheck source=private-x.sh
source "$here/private-x.sh"
start_private_x

# --- The level, and the pictures the board must show after each step of play.
level="$work/play/showcase.vlv"
"$tool" pack "$here/showcase.txt" "$level"
cp "$level" "$work/showcase.orig"
"$tool" render "$level" "$work/start.png"
expect() {  # NAME MOVES: the picture of the board after MOVES from the start
  "$tool" play "$level" "$2" --output "$work/$1.vlv" >/dev/null
  "$tool" render "$work/$1.vlv" "$work/$1.png"
}
expect rrr RRR
expect rrrd RRRD
expect dr DR
expect held RRRRRRRRRRRRRRRR  # more steps than the row has room for

# --- Windows: the game window is the one of 387 x 281 logical pixels (times the device pixel
# ratio), every other "Velmora" is a dialog.
ratio=1
size_of() {
  xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | paste -sd x
}
windows() {  # KIND (game or dialog)
  local w size
  for w in $(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null || true); do
    size=$(size_of "$w")
    [ -n "$size" ] || continue
    if [ "$size" = "$((387 * ratio))x$((281 * ratio))" ]; then [ "$1" = game ] && echo "$w"; else [ "$1" = dialog ] && echo "$w"; fi
  done
  return 0
}
has() { [ -n "$(windows "$1")" ]; }
lacks() { [ -z "$(windows "$1")" ]; }
new_dialog() { [ -n "$(windows dialog | grep -vx "$1")" ]; }  # a dialog other than window $1
# Without a window manager nothing moves the keyboard focus: do it as a click would.
focus() { timeout "$limit" xdotool windowfocus --sync "$1" || fail "could not focus window $1"; }

board_shows() {  # PNG: the board square of the game window is that picture, pixel for pixel
  local win side=$((256 * ratio))
  win=$(windows game | head -n 1)
  [ -n "$win" ] || return 1
  import -window "$win" "$work/window.png" 2>/dev/null || return 1
  convert "$work/window.png" -crop "${side}x${side}+0+0" +repage "$work/board.png" || return 1
  [ "$(compare -metric AE "$work/board.png" "$1" null: 2>&1 >/dev/null)" = 0 ]
}

start_game() {
  run=$((run + 1))
  (
    cd "$work/play"
    "$game" >"$work/game$run.out" 2>"$work/game$run.err" &
    echo $! >"$work/game$run.pid"
    status=0
    wait $! || status=$?
    echo "$status" >"$work/game$run.status"
  ) &
  wait_for "the game to start" test -s "$work/game$run.pid"
}
ended() { test -s "$work/game$run.status"; }
status() { cat "$work/game$run.status"; }

# The start-up prompt: the first thing on the screen, alone. Types NAME and presses KEY on it.
answer_prompt() {  # NAME KEY
  wait_for "the start-up prompt" has dialog
  has game && fail "the game window is on the screen before the prompt has been answered"
  prompt=$(windows dialog)
  [ "$(wc -l <<<"$prompt")" = 1 ] || fail "more than one dialog at start-up: $prompt"
  focus "$prompt"
  [ -z "$1" ] || xdotool type --delay 20 "$1"
  xdotool key "$2"
}

# --- 1. A whole game: load, play, win, restart, close.
say "start-up: the prompt, then the level"
start_game
answer_prompt showcase.vlv Return
wait_for "the game window" has game
wait_for "the prompt to close" lacks dialog
win=$(windows game)
wait_for "the level as loaded" board_shows "$work/start.png"
if [ -n "$shot" ]; then
  import -window "$win" "$shot"
  say "screenshot written to $shot"
fi

say "keys: three steps right, the block sinks in the water"
focus "$win"
xdotool key --delay 30 Right Right Right
wait_for "the board after RRR" board_shows "$work/rrr.png"

say "win: the arrows carry the player towards the exit"
xdotool key Down
wait_for "the win message" has dialog
message=$(windows dialog)
focus "$message"
xdotool key Return
wait_for "the win message to close" lacks dialog
ended && fail "the game ended after the win message"
wait_for "the board after RRRD" board_shows "$work/rrrd.png"

say "restart with R, other keys do nothing, restart with Shift+R"
focus "$win"
xdotool key r
wait_for "the level restarted" board_shows "$work/start.png"
xdotool key --delay 30 Down a q Escape F1 space Return BackSpace 5 Right
wait_for "the board after DR" board_shows "$work/dr.png"
xdotool key shift+r
wait_for "the level restarted by Shift+R" board_shows "$work/start.png"

say "holding Right down: each auto-repeat is one more step, up to the wall"
xdotool keydown Right
wait_for "the player to walk along the row to the wall" board_shows "$work/held.png"
xdotool keyup Right

say "closing the window ends the game"
python3 "$here/x11.py" close "$win"
wait_for "the game to end" ended
[ "$(status)" = 0 ] || fail "the game ended with status $(status)"

say "the game wrote nothing"
# The font library may refresh its own cache of the system's fonts; that is not the game's.
written=$(find "$HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" -mindepth 1 \
  -not -path "$XDG_CACHE_HOME/fontconfig" -not -path "$XDG_CACHE_HOME/fontconfig/*")
[ -z "$written" ] || fail "the game wrote files of its own: $written"
[ "$(ls -A "$work/play")" = showcase.vlv ] || fail "the game wrote into its folder: $(ls -A "$work/play")"
cmp -s "$level" "$work/showcase.orig" || fail "the level file changed"

# --- 2. Start-up failures: an error box, the same text on stderr, no game window, status not 0.
failed_start() {  # NAME KEY EXPECTED-TEXT
  start_game
  answer_prompt "$1" "$2"
  local prompt_id=$prompt
  wait_for "the error message" new_dialog "$prompt_id"
  has game && fail "the game window was shown although start-up failed"
  local box
  box=$(windows dialog | grep -vx "$prompt_id" | head -n 1)
  focus "$box"
  xdotool key Return
  wait_for "the game to end after the error" ended
  [ "$(status)" != 0 ] || fail "the game ended with status 0 after a failed start-up"
  grep -qF -- "$3" "$work/game$run.err" || fail "stderr does not say '$3'"
}
say "start-up with a level file that does not exist"
failed_start no-such-level.vlv Return "level file 'no-such-level.vlv' does not exist"
say "start-up cancelled at the prompt"
failed_start "" Escape "no level file was named"

# --- 3. A dense screen: 144 dots per inch, a device pixel ratio of 1.5, which the game rounds to
# 2, so that every sheet pixel is shown as a sharp 2 x 2 square.
say "a screen of 144 dots per inch"
"$tool" render --scale 2 "$level" "$work/start2.png"
python3 "$here/x11.py" dpi 144
ratio=2
start_game
answer_prompt showcase.vlv Return
wait_for "the game window at twice the size" has game
wait_for "the level enlarged twice" board_shows "$work/start2.png"
python3 "$here/x11.py" close "$(windows game)"
wait_for "the game to end" ended
[ "$(status)" = 0 ] || fail "the game ended with status $(status)"

say "PASS"
