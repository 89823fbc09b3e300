#!/usr/bin/env bash
# Runs the Windows test programs of build-windows/ (scripts/build-windows.sh) under Wine, with the
# offscreen platform so that no display is needed, in a fresh Wine prefix. Each program's output goes
# to build-windows/wine-tests/<name>.log; failures are shown. The last line says
# "<N> passed, <N> failed" and the exit status is non-zero when any failed. A program that has not
# ended after NOTARA_WINE_TEST_TIMEOUT seconds (default 300, as under ctest) is killed and counts as
# failed, so a hang cannot stall a CI run. The sync test through real Syncthing runs last: the Linux
# build's test (built in build/ when missing) with the Windows peers under Wine.
#   scripts/test-windows.sh [regex]     only the tests whose names match
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
filter=${1:-.}
limit=${NOTARA_WINE_TEST_TIMEOUT:-300}
build=$root/build-windows
deps=$root/build-windows-deps/notara-mingw-deps
logs=$build/wine-tests
[ -f "$build/CTestTestfile.cmake" ] || { echo "No Windows build: run scripts/build-windows.sh first" >&2; exit 2; }

source scripts/wine-session.sh
wine_session_start "$build/wine-prefix" || exit 2
trap wine_session_stop EXIT

rm -rf "$logs"
mkdir -p "$logs"
# The list of test programs comes from the build's own test list.
mapfile -t tests < <(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, sys
for test in json.load(sys.stdin)["tests"]:
    exe = next(part for part in test["command"] if part.endswith(".exe"))
    print(test["name"] + "\t" + exe)
')
passed=0
failed=0
failures=()
# run_test <name> <folder> <command...>: runs one test program in <folder> with its output in
# <name>.log, and counts it.
run_test() {
    local name=$1 folder=$2
    shift 2
    local log=$logs/$name.log
    local started
    started=$(date +%s)
    (cd "$folder" && timeout --kill-after=10 "$limit" "$@" >"$log" 2>&1)
    local status=$?
    local seconds=$(( $(date +%s) - started ))
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        echo "(killed: still running after $limit s)" >>"$log"
    fi
    # Wine hands a crash to its debugger, and the program may then still end with status 0: a run
    # counts only when GoogleTest got to its closing summary.
    if [ $status -eq 0 ] && ! grep -qE '^\[==========\] .* ran\.' "$log"; then
        status=99
        echo "(ended before its tests finished)" >>"$log"
    fi
    if [ $status -eq 0 ]; then
        passed=$((passed + 1))
        echo "ok      $name (${seconds}s)"
    else
        failed=$((failed + 1))
        failures+=("$name")
        echo "FAILED  $name (exit $status, ${seconds}s)"
        # The failures, and for a crash the test that was running.
        awk '/^\[ RUN/ { running = $0 } /^wine: Unhandled/ { print running } \
             /^\[  FAILED  \]|: Failure$|^wine: Unhandled|ended before|^\(killed/' "$log" | head -n 20 | sed 's/^/        /'
    fi
}
for entry in "${tests[@]}"; do
    name=${entry%%$'\t'*}
    exe=${entry#*$'\t'}
    [[ $name =~ $filter ]] || continue
    # A test program runs in the folder of its build, like under ctest.
    run_test "$name" "$(dirname "$exe")" "$WINE" "$exe"
done

# Sync between two PCs through real Syncthing: Syncthing is a Linux program, so the Linux build's
# test runs it and drives two Windows builds of the Notara side (notara_sync_peer.exe) under Wine.
name=syncthing_sync_test
if [[ $name =~ $filter ]]; then
    peer=$build/tests/sync/notara_sync_peer.exe
    linux=$root/build
    built=yes
    if [ ! -f "$linux/CMakeCache.txt" ]; then
        scripts/setup-debian.sh >"$logs/$name.build.log" 2>&1 &&
            cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >>"$logs/$name.build.log" 2>&1 ||
            built=no
    fi
    [ $built = yes ] && cmake --build "$linux" --target syncthing_sync_test >>"$logs/$name.build.log" 2>&1 || built=no
    if [ $built = yes ] && [ -f "$peer" ]; then
        run_test "$name" "$linux/tests/sync" \
            env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 NOTARA_SYNC_PEER="$peer" NOTARA_SYNC_PEER_RUNNER="$WINE" \
            "$linux/tests/sync/syncthing_sync_test"
    else
        failed=$((failed + 1))
        failures+=("$name")
        echo "FAILED  $name (no $peer, or the Linux test did not build: $logs/$name.build.log)"
    fi
fi

if [ ${#failures[@]} -gt 0 ]; then
    echo "Failed: ${failures[*]} (logs in $logs)"
fi
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
