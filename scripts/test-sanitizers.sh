#!/usr/bin/env bash
# Builds everything with AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer
# into build-asan/, runs every test suite under CTest, then starts the client on Xvfb and
# exits it as a user does. Any finding fails the run: in a suite itself (it stops with an
# error), in a program a suite starts, such as netserver, and in the client on Xvfb, whose
# reports land in build-asan/sanitizer-reports/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DVASTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build build-asan -j"$(nproc)"
reports=build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
status=0
find build-asan/tmp -mindepth 2 -delete 2>/dev/null || true
(cd build-asan && ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=$?
find build-asan/tmp -mindepth 2 -delete 2>/dev/null || true
# The client itself once on a real display (Xvfb): the suites run offscreen and never load
# what a display brings with it. Its findings land with the others.
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:log_path=$PWD/$reports/asan" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$PWD/$reports/ubsan" \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
  bash scripts/client-on-xvfb.sh build-asan || status=1
if compgen -G "$reports/*" >/dev/null; then
  for report in "$reports"/*; do
    echo "==== $report"
    cat "$report"
  done
  echo "sanitizer findings: see above"
  status=1
fi
exit "$status"
