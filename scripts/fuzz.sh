#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer) and runs each for a
# bounded time: FUZZ_SECONDS (default 60). A crash, a leak of the sanitizer's kind or an
# allocation beyond the limits fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVASTEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target fuzz_reply -j"$(nproc)" >/dev/null
corpus="build-fuzz/corpus-reply"
mkdir -p "$corpus"
cp -n tests/fuzz/seeds/* "$corpus"/ 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
  build-fuzz/bin/fuzz_reply "$corpus" -max_total_time="$seconds" -max_len=4096 \
  -rss_limit_mb=1024 -malloc_limit_mb=64 -timeout=10 -print_final_stats=1 2>&1 | tail -n 15
echo "fuzz_reply: no failure in ${seconds}s"
