#!/usr/bin/env bash
# Builds everything and runs every test.
# Usage: tools/test.sh [-j JOBS] [BUILD_DIR] [extra cmake args...]
# JOBS: the build's and the tests' parallel jobs (default CMAKE_BUILD_PARALLEL_LEVEL, else
# every core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
while getopts "j:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-j JOBS] [BUILD_DIR] [extra cmake args...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case $jobs in
  '' | *[!0-9]* | 0) echo "$0: the number of jobs \"$jobs\" is not a whole number from 1" >&2; exit 2 ;;
esac
build=${1:-$here/build}
shift || true
cmake -S "$here" -B "$build" -G Ninja -DKORV_BUILD_TESTS=ON "$@" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 300
