#!/usr/bin/env bash
# Starts the real window under Xvfb, clicks the title with xdotool and checks
# from the state dump that the stage scene started.
set -euo pipefail
ballast="$1"
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || true
sleep 0.5

SDL_AUDIODRIVER=dummy "$ballast" --frames 420 --seed 3 --dump-state "$work/dump.json" >"$work/out.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --sync --onlyvisible --name "Ballast" 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no Ballast window appeared"; cat "$work/out.log"; exit 1
fi
# Give the title time to finish its start-up, then tap the middle of the window.
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait "$game_pid"

if ! grep -q '^  "scene": "Stage02"' "$work/dump.json"; then
  echo "expected the stage scene after the click:"; grep '^  "scene"' "$work/dump.json" || true
  cat "$work/out.log"; exit 1
fi
grep -q 'NowScene is \[Stage02}' "$work/dump.json" || { echo "the stage did not log its start"; exit 1; }
echo "window test passed: title clicked, stage started"
