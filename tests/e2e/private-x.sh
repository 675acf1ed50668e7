# Sourced by the end-to-end tests: polling, and a private X server with a clean environment for
# the programs under test. Expects $work (a scratch folder), $limit (seconds) and the functions
# say and fail from the test.

# Polls a condition until it holds; fails after $limit seconds.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${limit}s waiting for $what"
    sleep 0.05
  done
}

x_answers() { xdpyinfo >/dev/null 2>&1; }

# Starts Xvfb on a display that it finds free itself (its pid in xvfb_pid, for the test's
# clean-up) and exports DISPLAY and an environment of its own: home, configuration, cache and
# runtime folders under $work/, Qt's xcb platform, no scaling. -noreset keeps the screen
# resources a test sets when the last client disconnects.
start_private_x() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for "Xvfb to start" test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  wait_for "the X server on $DISPLAY" x_answers
  say "X server on $DISPLAY"

  mkdir -p "$work/home" "$work/cache" "$work/runtime" "$work/play"
  chmod 700 "$work/runtime"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI
}
