#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer with leak detection,
# UndefinedBehaviorSanitizer) and runs each for a bounded time: FUZZ_SECONDS each (default
# 60). A crash, a memory error, a leak, undefined behaviour or an allocation beyond the
# limits fails the run. Prints the runs and the coverage (libFuzzer's cov and ft) of each.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVASTEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build build-fuzz --target fuzz_reply fuzz_server -j"$(nproc)" >/dev/null

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

# fuzz TARGET SEEDS: runs one target from its seeds, keeping what it finds in its corpus.
fuzz() {
  local target="$1" seeds="$2"
  local corpus="build-fuzz/corpus-${target#fuzz_}" log="build-fuzz/${target}.log"
  mkdir -p "$corpus"
  cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  local status=0
  "build-fuzz/bin/$target" "$corpus" -max_total_time="$seconds" -max_len=4096 -detect_leaks=1 \
    -rss_limit_mb=1024 -malloc_limit_mb=64 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/${target}-" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$target: FAILED (see $log)"
    return "$status"
  fi
  local done_line runs
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log")
  echo "$target: no failure in ${seconds}s; runs=${runs}" \
    "cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")" \
    "ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")" \
    "corpus=$(sed -nE 's/.* corp: ([0-9]+\/[0-9]+[a-zA-Z]*).*/\1/p' <<<"$done_line")"
}

fuzz fuzz_reply tests/fuzz/seeds
fuzz fuzz_server tests/fuzz/seeds-server
