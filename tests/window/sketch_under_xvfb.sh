#!/usr/bin/env bash
# The Sketch scene in the real window under Xvfb: the title's SKETCH button, a
# mouse drag that draws a closed outline on the paper, CUT; Escape then quits
# and the state dump shows the cut picture.
set -euo pipefail
ballast="$1"
source "$(dirname "$0")/xvfb_lib.sh"

# A point given in pixels of the 750 x 1334 reference screen (origin top-left),
# in window pixels; the picture fills the window (portrait, same shape).
at() { echo "$(($1 * WIDTH / 750)) $(($2 * HEIGHT / 1334))"; }

start_game --seed 3 --dump-state "$work/dump.json"
wait_for_line "NowScene is [Title}" 600 || fail "the title did not start"

# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 645 1187) click 1
wait_for_line "NowScene is [Sketch}" 600 || fail "the SKETCH button did not open the Sketch scene"

# A closed outline around the paper's middle (the paper spans 45..705 x 247..907).
xdotool mousemove --window "$window" $(at 200 450)
xdotool mousedown --window "$window" 1
for p in "400 400" "600 450" "620 650" "450 820" "250 800" "180 620" "200 460"; do
  sleep 0.1
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $(at $p)
done
sleep 0.2
xdotool mouseup --window "$window" 1
wait_for_line "Draw Touchを完了した" 100 || fail "the drag did not draw on the paper"

xdotool mousemove --window "$window" $(at 545 1237) click 1
sleep 1.5

quit_game
python3 - "$work/dump.json" <<'PY' || fail "the dump does not show a cut picture"
import json, sys
d = json.load(open(sys.argv[1]))
pad = d["pad"]
assert d["scene"] == "Sketch", d["scene"]
assert pad["points"] == [], pad["points"]
assert pad["alpha240"] > 500 and pad["alpha0"] > 20000 and pad["other"] > 20000, pad
PY

# What the window shows after strokes is the frame the game drew, though a present
# copies to it only the part of the frame drawn since the last one.
start_game --scene Sketch --screenshot "$work/frame.png"
sleep 0.5
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 300 500)
xdotool mousedown --window "$window" 1
for p in "350 520" "400 560" "450 540" "480 600"; do
  sleep 0.1
  # shellcheck disable=SC2086
  xdotool mousemove --window "$window" $(at $p)
done
xdotool mouseup --window "$window" 1
xdotool mousemove --window "$window" 0 0
sleep 0.5
import -window "$window" "$work/window.png"
quit_game
differing=$(compare -metric AE "$work/window.png" "$work/frame.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "the window shows other pixels than the frame drawn ($differing differ)"
echo "window test passed: SKETCH button, a drawn outline, CUT, Escape quit, the window showing the frame drawn"
