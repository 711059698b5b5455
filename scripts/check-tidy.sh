#!/usr/bin/env bash
# clang-tidy 14 over every source of a configured build, in parallel, with the
# checks of .clang-tidy; any finding fails. Usage: scripts/check-tidy.sh [BUILD_DIR]
# (default build/, configured with the default preset, which writes
# compile_commands.json). TIDY_JOBS sets the number of parallel runs (default:
# every core).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing; configure first: cmake --preset default" >&2
  exit 2
fi
ours="^$root/(app|bench|content|engine|game|lib|tests)/"
# The build's commands are g++'s: a g++-only warning option (-Wno-restrict) is not clang's
# to judge, and with -Werror it would stop every file.
run-clang-tidy-14 -p "$build" -j "${TIDY_JOBS:-$(nproc)}" -quiet -extra-arg=-Wno-unknown-warning-option -header-filter="$ours" "$ours.*\.cpp$" \
  2> >(grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' >&2)
