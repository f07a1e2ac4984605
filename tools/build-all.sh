#!/usr/bin/env bash
# Builds everything (tests included) with g++ and clang++ in Debug, RelWithDebInfo and
# Release, then with the address and undefined-behaviour sanitizers (default build type):
# g++ with them alone, clang++ with libFuzzer's coverage too and the fuzz targets; each in a
# folder of its own; stops at the first build that fails or prints a warning. Runs no tests.
# Usage: tools/build-all.sh [-j JOBS] [-o OUT_DIR] [-k] (-k: go on after a failed build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
out=$here/build-all
keep_going=0
while getopts "j:o:k" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    o) out=$OPTARG ;;
    k) keep_going=1 ;;
    *) echo "usage: $0 [-j JOBS] [-o OUT_DIR] [-k]" >&2; exit 2 ;;
  esac
done

# name, C++ compiler, C compiler, extra CMake arguments
configs=(
  "gcc-debug      g++     gcc   -DCMAKE_BUILD_TYPE=Debug"
  "gcc-relwithdeb g++     gcc   -DCMAKE_BUILD_TYPE=RelWithDebInfo"
  "gcc-release    g++     gcc   -DCMAKE_BUILD_TYPE=Release"
  "clang-debug      clang++ clang -DCMAKE_BUILD_TYPE=Debug"
  "clang-relwithdeb clang++ clang -DCMAKE_BUILD_TYPE=RelWithDebInfo"
  "clang-release    clang++ clang -DCMAKE_BUILD_TYPE=Release"
  "gcc-sanitize   g++     gcc   -DKORV_SANITIZE=ON"
  "clang-fuzz     clang++ clang -DKORV_SANITIZE=fuzz"
)

mkdir -p "$out"
failed=()
for config in "${configs[@]}"; do
  read -r name cxx cc args <<<"$config"
  dir=$out/$name
  log=$out/$name.log
  echo "== $name"
  status=0
  {
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
      -DKORV_WERROR=ON $args &&
      cmake --build "$dir" -j "$jobs"
  } >"$log" 2>&1 || status=$?
  # A warning that does not stop the build (CMake, the linker) still fails it.
  if [ "$status" -eq 0 ] && grep -q -E "warning:|CMake Warning" "$log"; then status=1; fi
  if [ "$status" -ne 0 ]; then
    grep -m 20 -E "warning:|error:|CMake (Warning|Error)" "$log" || tail -n 20 "$log"
    echo "== $name FAILED (log: $log)"
    failed+=("$name")
    [ "$keep_going" -eq 1 ] || exit 1
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
echo "== all ${#configs[@]} builds clean"
