#!/usr/bin/env bash
# Starts the real window under Xvfb, clicks the title with xdotool once the title
# is ready, and checks that the stage scene starts; Escape then quits cleanly.
set -euo pipefail
ballast="$1"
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
  Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp "$@" >>"$work/xvfb.log" 2>&1 &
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
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$ballast" --seed 3 --dump-state "$work/dump.json" >"$work/out.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 600); do
  window=$(xdotool search --onlyvisible --name "^Ballast$" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no Ballast window appeared on $DISPLAY"
wait_for_line "NowScene is [Title}" 600 || fail "the title did not start"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_for_line "NowScene is [Stage02}" 600 || fail "the click on the title did not start the stage"

# M mutes the sound (the dummy audio driver stands in for a sound card); F3
# brings up the developer's overlay, which players do not see.
grep -qF "Sound: no audio device" "$work/out.log" && fail "the mixer did not open on the dummy audio driver"
xdotool key --window "$window" m
wait_for_line "Sound: muted" 100 || fail "M did not mute the sound"
xdotool key --window "$window" F3
sleep 0.5

xdotool key --window "$window" Escape
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
wait "$game_pid" || fail "the game did not quit cleanly on Escape"
game_pid=""
grep -q '^  "scene": "Stage02"' "$work/dump.json" || fail "the dump does not show the stage scene"
grep -q '"FpsText": ' "$work/dump.json" || fail "F3 did not show the frame rate"
echo "window test passed: title clicked, stage started, M muted, F3 showed the overlay, Escape quit"
