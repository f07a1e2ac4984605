#!/usr/bin/env bash
# Checks that tools/demo.sh and tools/test.sh take -j N and CMAKE_BUILD_PARALLEL_LEVEL, with stand-in build tools.
# Usage: scripts_jobs_test.sh SOURCE_DIR. The scripts run from a copy of the tools folder in a
# scratch tree, with cmake, ctest and nproc on PATH replaced by recorders (nproc answers 7).
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/tools" "$scratch/bin"
cp "$source_dir/tools/demo.sh" "$source_dir/tools/test.sh" "$scratch/tree/tools/"
log=$scratch/log
# cmake records its arguments; a build also leaves a korvhost that records its own.
cat >"$scratch/bin/cmake" <<'TOOL'
#!/usr/bin/env bash
echo "cmake $*" >>"$RECORD"
if [ "$1" = "--build" ]; then
  mkdir -p "$2/bin"
  printf '#!/usr/bin/env bash\necho "korvhost $*" >>"$RECORD"\n' >"$2/bin/korvhost"
  chmod +x "$2/bin/korvhost"
fi
TOOL
printf '#!/usr/bin/env bash\necho "ctest $*" >>"$RECORD"\n' >"$scratch/bin/ctest"
printf '#!/usr/bin/env bash\necho 7\n' >"$scratch/bin/nproc"
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH" RECORD=$log
tree=$scratch/tree
failures=0

# Runs a script with the given environment and arguments; expects its status and the
# recorded lines (in order, each matched whole).
expect() {
  local want_status=$1 env_level=$2 script=$3
  shift 3
  local args=()
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  : >"$log"
  local status=0
  if [ -n "$env_level" ]; then
    CMAKE_BUILD_PARALLEL_LEVEL=$env_level bash "$tree/tools/$script" "${args[@]}" >/dev/null 2>&1 || status=$?
  else
    env -u CMAKE_BUILD_PARALLEL_LEVEL bash "$tree/tools/$script" "${args[@]}" >/dev/null 2>&1 || status=$?
  fi
  local got
  got=$(cat "$log")
  local want
  want=$(printf '%s\n' "$@")
  if [ "$status" != "$want_status" ] || [ "$got" != "$want" ]; then
    echo "FAILED: $script ${args[*]} (CMAKE_BUILD_PARALLEL_LEVEL=$env_level): status $status (want $want_status)"
    echo "  recorded:"; sed 's/^/    /' "$log"
    echo "  wanted:"; printf '    %s\n' "$@"
    failures=$((failures + 1))
  fi
}

demo_configure="cmake -S $tree -B $tree/build-demo -G Ninja -DKORV_BUILD_TESTS=OFF"
demo_build() { echo "cmake --build $tree/build-demo -j $1 --target korvhost korvui korvgr korvexc"; }
expect 0 "" demo.sh -j 3 -- "$demo_configure" "$(demo_build 3)" "korvhost demo"
expect 0 "" demo.sh -- "$demo_configure" "$(demo_build 7)" "korvhost demo"
expect 0 5 demo.sh -- "$demo_configure" "$(demo_build 5)" "korvhost demo"
expect 0 5 demo.sh -j 2 -- "$demo_configure" "$(demo_build 2)" "korvhost demo"
expect 0 "" demo.sh -j 2 /tmp/somewhere -- "$demo_configure" "$(demo_build 2)" "korvhost demo /tmp/somewhere"
expect 2 "" demo.sh -j many --
expect 2 0 demo.sh --
expect 2 "" demo.sh -k --

expect 0 "" test.sh -j 3 "$scratch/b" -DX=1 -- "cmake -S $tree -B $scratch/b -G Ninja -DKORV_BUILD_TESTS=ON -DX=1" \
  "cmake --build $scratch/b -j 3" "ctest --test-dir $scratch/b -j 3 --output-on-failure --timeout 300"
expect 0 "" test.sh -- "cmake -S $tree -B $tree/build -G Ninja -DKORV_BUILD_TESTS=ON" "cmake --build $tree/build -j 7" \
  "ctest --test-dir $tree/build -j 7 --output-on-failure --timeout 300"
expect 0 4 test.sh "$scratch/b" -- "cmake -S $tree -B $scratch/b -G Ninja -DKORV_BUILD_TESTS=ON" "cmake --build $scratch/b -j 4" \
  "ctest --test-dir $scratch/b -j 4 --output-on-failure --timeout 300"
expect 2 "" test.sh -j 0 --

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "demo.sh and test.sh take their jobs as they should"
