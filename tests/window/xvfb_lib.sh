# Shared by the window tests: a private Xvfb, the game's output, clean-up.
# Source it after setting `ballast`; it sets `work`, DISPLAY and the helpers below.
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window test failed: $1"
  echo "--- game output:"; cat "$work/out.log" 2>/dev/null || true
  echo "--- Xvfb output:"; cat "$work/xvfb.log" 2>/dev/null || true
  exit 1
}
# Waits up to $2 tenths of a second for the line $1 in the game's output.
wait_for_line() {
  for _ in $(seq "$2"); do
    grep -qF "$1" "$work/out.log" 2>/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display itself and writes its number once it accepts clients,
# so a display left taken by another run cannot make the game look elsewhere. A cold
# first start on a fresh machine (GL driver and keymaps loaded from disk) may be slow.
# Starts Xvfb with the extra arguments "$@"; true once it answers on $DISPLAY.
start_xvfb() {
  : >"$work/display"
  exec 3>"$work/display"
  # -noreset: a test that starts the game twice must not find the server resetting,
  # which it does when its last client (the first game) goes.
  Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp -noreset "$@" >>"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 600); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$work/display" ]; then
    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    xdpyinfo >/dev/null 2>&1 && return 0
  fi
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  return 1
}
# Without GL in the server the game draws with SDL's software renderer: still the
# real window and the real input path.
if ! start_xvfb; then
  echo "window test: Xvfb did not answer; trying again without its GL extension" >>"$work/xvfb.log"
  start_xvfb -extension GLX || { echo "window test failed: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
fi

# The desktop libraries the window loads (D-Bus, the X and GL drivers) keep a few
# allocations to the end; the leak check of our own code is the unit suite's job.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

# Starts the game windowed with the arguments "$@" and waits for its window: sets
# `window`, WIDTH and HEIGHT. The engine log is echoed (--log-level info): the tests
# follow the game by its lines.
start_game() {
  # No session bus: the game needs none, and one that D-Bus autolaunched for an earlier
  # game on this display can be going away as the next one starts, which then waits on it.
  DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$ballast" --log-level info "$@" >"$work/out.log" 2>&1 &
  game_pid=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name "^Ballast$" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no Ballast window appeared on $DISPLAY"
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# Presses Escape and waits for the game to quit cleanly.
# Ends the game the way a desktop's session does, with SIGTERM: it finishes its frame,
# writes its outputs and exits 0.
stop_game() {
  kill -TERM "$game_pid"
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$game_pid" || fail "the game did not stop cleanly on SIGTERM"
  game_pid=""
}

quit_game() {
  xdotool key --window "$window" Escape
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$game_pid" || fail "the game did not quit cleanly on Escape"
  game_pid=""
}
