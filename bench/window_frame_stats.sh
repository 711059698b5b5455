#!/usr/bin/env bash
# The window's own figures under a private Xvfb, from BALLAST_FRAME_STATS=1: the time to
# the title's first presented frame, and the main thread's CPU time per frame while a
# mouse drag draws on the Sketch pad. Several programs are measured in turn, run by run,
# so that the machine's load falls on each alike.
#   bench/window_frame_stats.sh [--runs N] BALLAST [BALLAST...]
# Extra settings pass through the environment (BALLAST_RENDERER=software, say).
set -euo pipefail
runs=4
if [ "${1:-}" = "--runs" ]; then
  runs="$2"
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--runs N] BALLAST [BALLAST...]" >&2; exit 2; }
ballast="$1"
# shellcheck source=../tests/window/xvfb_lib.sh
source "$(dirname "$0")/../tests/window/xvfb_lib.sh"
export BALLAST_FRAME_STATS=1

stats() { grep -F "frame stats:" "$work/out.log" || echo "(no stats line)"; }

for run in $(seq "$runs"); do
  for program in "$@"; do
    # shellcheck disable=SC2034 # start_game runs $ballast
    ballast="$program"
    echo "run $run, $program ($(uptime | sed 's/.*load/load/'))"
    start_game --frames 60
    for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$game_pid" || true
    game_pid=""
    echo "  title:  $(stats)"

    start_game --scene Sketch
    sleep 0.2
    # Round and round the paper's middle (the paper spans 6 % to 94 % of the width).
    points=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { for (i = 0; i <= 120; ++i)
      printf "%d %d\n", w / 2 + w / 4 * cos(i / 5), h * 0.43 + w / 4 * sin(i / 5) }')
    first=$(head -n1 <<<"$points")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $first
    xdotool mousedown --window "$window" 1
    while read -r x y; do
      xdotool mousemove --window "$window" "$x" "$y"
      sleep 0.02
    done <<<"$points"
    xdotool mouseup --window "$window" 1
    stop_game
    echo "  sketch: $(stats)"
  done
done
