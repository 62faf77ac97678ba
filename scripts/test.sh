#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the reply readers and the server for a bounded time
# (FUZZ_SECONDS each, default 60; 0 skips it), then runs every test suite under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
if [ "${FUZZ_SECONDS:-60}" != "0" ]; then
  bash scripts/fuzz.sh
fi
cd build
# Each suite's temporary files live in tmp/<suite> (set by the build); what a suite killed at
# its time limit left there goes before and after the run.
find tmp -mindepth 2 -delete 2>/dev/null || true
status=0
# Each suite runs up to three times over, in parallel with the others: a test that fails
# one time in three fails the run.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(( $(nproc) * 2 ))" --timeout 600 \
  --repeat until-fail:3 || status=$?
find tmp -mindepth 2 -delete 2>/dev/null || true
exit "$status"
