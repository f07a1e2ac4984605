#!/usr/bin/env bash
# Builds the driver and korvhost, then runs the main job on the bundled sample printer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build-demo  # a folder of its own: the tests are not configured here
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$here" -B "$build" -G Ninja -DKORV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target korvhost korvui korvgr korvexc
exec "$build/bin/korvhost" demo "$@"
