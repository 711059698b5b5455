#!/usr/bin/env bash
# Before and after side by side in one run: two builds of imaging_bench (say
# main's and a branch's) run in turn, on every processor and on
# `taskset -c 0,1`, each time quiet and on the busy machine, so that both meet
# the same machine at nearly the same moment. Prints each run's ratios
# (medians of its repetitions) in one table, before beside after.
#
#   bench/imaging_bench_compare.sh BEFORE_BINARY AFTER_BINARY [ROUNDS] [FILTER]
#
# ROUNDS (default 1) repeats the whole alternation; FILTER (a benchmark regex)
# defaults to the scaling cases that the table needs. Each run's full output is
# kept in $OUT (default a new folder under /tmp), named by round, side and set.
set -euo pipefail
before=${1:?before binary}
after=${2:?after binary}
rounds=${3:-1}
filter=${4:-'^(busy/)?(bilinear|point)_(down|up)/(texture_call|opencv8_after_copy|kernel8|ours|opencv)/'}
out=${OUT:-$(mktemp -d /tmp/imaging-compare.XXXXXX)}
mkdir -p "$out"
sets=("all" "0,1")
for r in $(seq 1 "$rounds"); do
  for set in "${sets[@]}"; do
    for side in before after; do
      bin=$before
      [ "$side" = after ] && bin=$after
      log="$out/r$r-$side-${set/,/_}.txt"
      if [ "$set" = all ]; then
        "$bin" --benchmark_filter="$filter" --benchmark_color=false >"$log" 2>&1
      else
        taskset -c "$set" "$bin" --benchmark_filter="$filter" --benchmark_color=false >"$log" 2>&1
      fi
      echo "done: round $r, $side, processors $set" >&2
    done
  done
done
# One line per ratio, and the kernel's wall and processor times: before | after.
for r in $(seq 1 "$rounds"); do
  for set in "${sets[@]}"; do
    b="$out/r$r-before-${set/,/_}.txt"
    a="$out/r$r-after-${set/,/_}.txt"
    echo
    echo "== round $r, processors: $set ($(grep -m1 '^processors used' "$a" | cut -d';' -f1))"
    printf '%-80s | %-8s | %s\n' "ratio (median of 5)" before after
    grep -E '^[a-z_/0-9]+ +/ .* = ' "$a" | while IFS= read -r line; do
      key=${line%%=*}
      aval=$(echo "$line" | sed -E 's/.*= *([0-9.]+).*/\1/')
      goal=$(echo "$line" | grep -oE 'goal <= [0-9.]+' || true)
      bval=$(grep -F -- "$key" "$b" | head -1 | sed -E 's/.*= *([0-9.]+).*/\1/' || true)
      printf '%-80s | %-8s | %-6s %s\n' "$(echo "$key" | tr -s ' ')" "${bval:--}" "$aval" "$goal"
    done
    grep -E 'kernel8 +wall' "$a" | while IFS= read -r line; do
      name=${line%% *}
      bl=$(grep -E "^$name +wall" "$b" | head -1 | sed -E 's/^[^ ]+ +//' || true)
      printf '%-32s before: %s\n%-32s after:  %s\n' "$name" "${bl:--}" "" "$(echo "$line" | sed -E 's/^[^ ]+ +//')"
    done
  done
done
echo
echo "full output: $out"
