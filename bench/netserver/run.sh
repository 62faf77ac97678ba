#!/bin/sh
# Runs the stand-in server's benchmark from a build folder (default: build).
set -e
build="${1:-build}"
exec "$build/bin/bench_netserver"
