#!/usr/bin/env bash
# Prints the libraries' dependencies on each other, as CMake's target graph gives them:
# one line per library, its own libraries after the arrow (PRIVATE ones too, as linked).
# Usage: scripts/layer-graph.sh [BUILD_DIR] (default build/, configured); --dot prints
# the graph for Graphviz instead.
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
# Only the project's own libraries and their links to each other: no external libraries,
# executables or per-target files. cmake reads these options from the build folder.
cat >"$build/CMakeGraphVizOptions.cmake" <<'OPTS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "ballast_version_header;ballast_icon_files;ballast_icon_art")
OPTS
trap 'rm -rf "$out" "$build/CMakeGraphVizOptions.cmake"' EXIT
cmake -S . -B "$build" --graphviz="$out/layers.dot" >/dev/null
if [ ! -s "$out/layers.dot" ]; then
  echo "layer-graph: cmake wrote no graph" >&2
  exit 1
fi
if $dot; then
  cat "$out/layers.dot"
  exit 0
fi
# "nodeN" [ label = "name" ...] and "nodeA" -> "nodeB": print name -> names.
awk '
  /\[ *label *=/ { match($0, /"node[0-9]+"/); id = substr($0, RSTART, RLENGTH);
                   match($0, /label *= *"[^"]*"/); l = substr($0, RSTART, RLENGTH); sub(/label *= *"/, "", l); sub(/"$/, "", l);
                   name[id] = l; order[++n] = id }
  / -> / { split($0, p, / -> /); a = p[1]; gsub(/[ \t]/, "", a); b = p[2]; sub(/ .*/, "", b); gsub(/[ \t;]/, "", b);
           deps[a] = deps[a] " " b }
  END { for (i = 1; i <= n; ++i) { id = order[i]; line = name[id] " ->";
          k = split(deps[id], d, " "); s = "";
          for (j = 1; j <= k; ++j) if (d[j] != "") s = s " " name[d[j]];
          print line (s == "" ? " (nothing)" : s) } }' "$out/layers.dot"
