#!/usr/bin/env bash
# Builds everything with AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test suite under CTest. Any finding fails the run: in a
# suite itself (it stops with an error) and in a program a suite starts, such as netserver,
# whose reports land in build-asan/sanitizer-reports/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DVASTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build build-asan -j"$(nproc)"
reports=build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
status=0
(cd build-asan && ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=$?
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "==== $report"
    cat "$report"
  done
  echo "sanitizer findings: see above"
  status=1
fi
exit "$status"
