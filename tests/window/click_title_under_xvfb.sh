#!/usr/bin/env bash
# Starts the real window under Xvfb, clicks the title with xdotool once the title
# is ready, and checks that the stage scene starts; M mutes, F3 shows the overlay,
# Escape then opens the pause panel instead of quitting.
set -euo pipefail
ballast="$1"
source "$(dirname "$0")/xvfb_lib.sh"

start_game --seed 3 --dump-state "$work/dump.json"
wait_for_line "NowScene is [Title}" 600 || fail "the title did not start"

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
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "Escape quit the game in the middle of a stage"

stop_game
grep -q '^  "scene": "Stage02"' "$work/dump.json" || fail "the dump does not show the stage scene"
grep -q '"FpsText": ' "$work/dump.json" || fail "F3 did not show the frame rate"
python3 - "$work/dump.json" <<'PY' || fail "Escape did not open the pause panel"
import json, sys
objects = json.load(open(sys.argv[1]))["objects"]
sys.exit(0 if any(o["name"] == "PausePanel" and o["active"] for o in objects) else 1)
PY
echo "window test passed: title clicked, stage started, M muted, F3 showed the overlay, Escape paused"
