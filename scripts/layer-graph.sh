#!/usr/bin/env bash
# Prints the project's targets and what each links, from CMake's target graph: one line
# per library (and test program), private links marked "(private)". A static library's
# private links still reach whatever links it, so a layer never sees SDL unless its
# line, or a line it leads to, names it. Usage: scripts/layer-graph.sh [BUILD_DIR]
# [--dot] (default build/, configured); --dot prints the Graphviz file instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
dot=false
for a in "$@"; do
  case $a in
    --dot) dot=true ;;
    *) build=$a ;;
  esac
done
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "layer-graph: $build is not configured; configure first: cmake --preset default" >&2
  exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake -S . -B "$build" --graphviz="$out/targets.dot" >/dev/null
if $dot; then
  cat "$out/targets.dot"
  exit 0
fi
# Edges carry their names in a trailing comment: `"nodeA" -> "nodeB" [ style = dotted ] // a -> b`;
# dotted is a private link, dashed an interface one (kept out: the imported targets' own files).
awk '
  / -> / && /\/\/ / {
    c = $0; sub(/.*\/\/ /, "", c); split(c, ab, / -> /); a = ab[1]; b = ab[2]
    if (a !~ /^ballast/ || a == b || /style = dashed/) next
    if (!(a in seen)) { seen[a] = 1; order[++n] = a }
    deps[a] = deps[a] " " b (/style = dotted/ ? "(private)" : "")
  }
  END { for (i = 1; i <= n; ++i) print order[i] " ->" deps[order[i]] }' "$out/targets.dot" |
  grep -v -E "^ballast_(version_header|icon_files) " | sort
