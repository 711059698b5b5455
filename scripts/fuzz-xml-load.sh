#!/usr/bin/env bash
# Fuzzes the XML loader with libFuzzer (clang, AddressSanitizer and UBSan).
# Usage: scripts/fuzz-xml-load.sh [SECONDS]   (default 60); prints libFuzzer's own report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
out=build-fuzz
mkdir -p "$out/corpus"
srcs=(lib/util/NewSerializeman.cpp lib/util/XmlShape.cpp lib/util/TypeName.cpp engine/core/Log.cpp tests/util/SerialTypes.cpp)
flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer)
clang++ "${flags[@]}" -fsanitize=address,undefined fuzz/make_seeds.cpp "${srcs[@]}" -lfmt -o "$out/make_seeds"
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  fuzz/xml_load_fuzzer.cpp "${srcs[@]}" -lfmt -o "$out/xml_load_fuzzer"
"$out/make_seeds" "$out/corpus"
"$out/xml_load_fuzzer" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus"
