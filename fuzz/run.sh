#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 45),
# keeping what it learns in build-fuzz/corpus-NAME. A finding stops the run
# with exit code 1 and leaves the input in build-fuzz/crash-* (or leak-*, timeout-*).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-45}"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLAST_FUZZ=ON >/dev/null
cmake --build build-fuzz
mkdir -p build-fuzz/seeds-xml_load
./build-fuzz/fuzz_xml_seeds build-fuzz/seeds-xml_load
for target in content replay run_link command_line xml_load png; do
  seeds="fuzz/seeds/$target"
  if [ "$target" = xml_load ]; then seeds="build-fuzz/seeds-xml_load"; fi
  mkdir -p "build-fuzz/corpus-$target"
  log="build-fuzz/fuzz_$target.log"
  status=0
  dict=()
  if [ -f "fuzz/$target.dict" ]; then dict=(-dict="../fuzz/$target.dict"); fi
  (cd build-fuzz && "./fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
     -max_len=8192 "corpus-$target" "../$seeds") >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, exit $status"
  if [ "$status" -ne 0 ]; then
    tail -40 "$log"
    exit 1
  fi
done
