#!/usr/bin/env bash
# Builds every libFuzzer target in build-fuzz/ (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each one for the given number of seconds (default 60) on a working copy of its seed
# corpus in fuzz/corpus/<target>. Stops at the first target that finds a fault; its input is kept in
# build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/setup-debian.sh
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DNOTARA_FUZZ=ON -DNOTARA_BUILD_TESTS=OFF -DNOTARA_BUILD_BENCH=OFF
targets=(json_fuzz records_fuzz styled_body_fuzz date_time_fuzz validate_fuzz backup_fuzz version_fuzz
    note_store_fuzz version_diff_fuzz history_fuzz sync_file_fuzz keep_fuzz simplenote_fuzz enex_fuzz sticky_rows_fuzz
    text_decoding_fuzz)
cmake --build build-fuzz --target "${targets[@]}"

export TZ=UTC LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    work="build-fuzz/corpus/$target"
    findings="build-fuzz/findings/$target"
    mkdir -p "$work" "$findings"
    cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
    echo "== $target: ${seconds}s"
    log="build-fuzz/$target.log"
    if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "$target found a fault; the input is in $findings/" >&2
        exit 1
    fi
    # The last status line carries the coverage and the speed.
    grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -n 1
done
