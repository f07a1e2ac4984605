#!/usr/bin/env bash
# Builds the driver and korvhost, then runs the main job on the bundled sample printer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs" --target korvhost korvui korvgr korvexc
exec "$build/bin/korvhost" demo "$@"
