#!/usr/bin/env bash
# Starts the real window under Xvfb, clicks the title with xdotool once the title
# is ready, and checks that the stage scene starts; Escape then quits cleanly.
set -euo pipefail
ballast="$1"
source "$(dirname "$0")/xvfb_lib.sh"

start_game --seed 3 --dump-state "$work/dump.json"
wait_for_line "NowScene is [Title}" 600 || fail "the title did not start"

xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
wait_for_line "NowScene is [Stage02}" 600 || fail "the click on the title did not start the stage"

quit_game
grep -q '^  "scene": "Stage02"' "$work/dump.json" || fail "the dump does not show the stage scene"
echo "window test passed: title clicked, stage started, Escape quit"
