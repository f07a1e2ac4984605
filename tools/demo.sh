#!/usr/bin/env bash
# Builds the driver, korvhost and the modules its commands load (no tests), then runs the
# demo on a fresh machine. Usage: tools/demo.sh [-j JOBS] [DIR]
# JOBS: the build's parallel jobs (default CMAKE_BUILD_PARALLEL_LEVEL, else every core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-demo  # a folder of its own: the tests are not configured here
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
while getopts "j:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-j JOBS] [DIR]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
case $jobs in
  '' | *[!0-9]* | 0) echo "$0: the number of jobs \"$jobs\" is not a whole number from 1" >&2; exit 2 ;;
esac
cmake -S "$here" -B "$build" -G Ninja -DKORV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target korvhost korvui korvgr korvexc
exec "$build/bin/korvhost" demo "$@"
