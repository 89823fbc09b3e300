#!/usr/bin/env bash
# Times the real window under a virtual X display, from exec to the first drawn note tiles, against
# an empty Qt Widgets window started the same way in the same round (bench/startwatch/). What counts
# is the CPU time of the process at the moment the tiles appear, as a ratio to the empty window's:
# on a shared machine CPU time is far steadier than wall time.
#
#   scripts/window-start.sh [ROUNDS] [NOTE COUNTS...]        (default: 5 rounds of 1 10000 100000)
#
# WS_PROGRAM times another build of the program (default build/notara, built if needed).
# WS_SEARCH=1 also times the first search keystroke after the tiles appear and the one after it
# (wall time until the list changes) in the largest store. WS_DISPLAY picks the display (:97).
# Needs Xvfb, libx11-dev and libxtst-dev; builds notara and notara_sample_notes in build/ if needed.
# Stores are kept in build/window-start/ between runs; delete it to make them afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(1 10000 100000)

out=build/window-start
mkdir -p "$out"
program=${WS_PROGRAM:-build/notara}
if [ -z "${WS_PROGRAM:-}" ]; then
    cmake --build build --target notara notara_sample_notes >/dev/null
fi
[ "$out/startwatch" -nt bench/startwatch/startwatch.c ] ||
    cc -O2 -o "$out/startwatch" bench/startwatch/startwatch.c -lX11 -l:libXtst.so.6
[ "$out/empty_window" -nt bench/startwatch/empty_window.cpp ] ||
    g++ -O2 -fPIC bench/startwatch/empty_window.cpp $(pkg-config --cflags --libs Qt6Widgets) -o "$out/empty_window"

display=${WS_DISPLAY:-:97}
if [ -e "/tmp/.X${display#:}-lock" ]; then
    echo "display $display is in use; choose another with WS_DISPLAY" >&2
    exit 1
fi
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
# No window manager: the watcher sees the program's own window mapped on the root window.
export DISPLAY=$display

# A home of its own per store: the storage folder, the side settings file (the welcome guide was
# seen) and no settings of the person running this.
prepare() {
    local count=$1 home="$out/home-$1"
    if [ ! -d "$home" ]; then
        mkdir -p "$home/AppData/Local/Notara"
        printf '{"languageCode":"en","hasCompletedOnboarding":true}' >"$home/AppData/Local/Notara/settings.json"
        build/tools/notara_sample_notes "$home/AppData/Local/Notara" "$count" en
    fi
    echo "$home"
}

# run LABEL HOME CLASS REGION PROGRAM [SW_TYPE SW_TYPE2]: one start, one result line.
run() {
    local label=$1 home=$2 class=$3 region=$4 program=$5 type=${6:-} type2=${7:-}
    local line child
    # The program may be given by an absolute path (another build kept aside) or one in this tree.
    [[ $program = /* ]] || program=$PWD/$program
    line=$(cd "$home" && HOME="$PWD" LOCALAPPDATA="$PWD/AppData/Local" XDG_CONFIG_HOME="$PWD/.config" \
        SW_REGION=$region SW_TYPE=$type SW_TYPE2=$type2 SW_SETTLE_MS=${type:+2500} \
        "$OLDPWD/$out/startwatch" "$class" 120 "$program" 2>/dev/null || true)
    [ -z "$type" ] && line=${line//search_ms=-1.0 /}
    child=$(sed -n 's/.*child=\([0-9]*\).*/\1/p' <<<"$line")
    if [ -n "$child" ]; then
        kill -- -"$child" 2>/dev/null || true
        for _ in $(seq 50); do
            ps -o stat= -g "$child" 2>/dev/null | grep -qv Z || break
            sleep 0.1
        done
    fi
    echo "$label $line" | tee -a "$out/results.txt" >&2
}

notara_region=16,195,322,300
empty_region=10,30,300,100
: >"$out/results.txt"
homes=()
for count in "${counts[@]}"; do
    homes+=("$(prepare "$count")")
done
# One unmeasured start of each: the first start converts and saves, and the files reach the cache.
for i in "${!counts[@]}"; do
    run warm "${homes[$i]}" notara $notara_region "$program" >/dev/null 2>&1
done
run warm "$out" empty_window $empty_region "$out/empty_window" >/dev/null 2>&1
for round in $(seq 1 "$rounds"); do
    for i in "${!counts[@]}"; do
        run "empty $round" "$out" empty_window $empty_region "$out/empty_window"
        run "notes=${counts[$i]} $round" "${homes[$i]}" notara $notara_region "$program"
    done
done
if [ "${WS_SEARCH:-0}" = 1 ]; then
    last=$((${#counts[@]} - 1))
    for round in $(seq 1 "$rounds"); do
        # "j" narrows the list to the notes holding it (a quarter of them); "u" ("ju") narrows it further.
        run "search=${counts[$last]} $round" "${homes[$last]}" notara $notara_region "$program" \
            "${WS_SEARCH_AT:-150,110},j" u
    done
fi

python3 - "$out/results.txt" <<'EOF'
import re, statistics, sys
rows = [l.split(None, 2) for l in open(sys.argv[1]) if not l.startswith("warm")]
def field(line, key):
    m = re.search(key + r"=(-?[0-9.]+)", line)
    return float(m.group(1)) if m else None
ratios, empties, search = {}, {}, []
for label, rnd, line in rows:
    if label == "empty":
        empties[rnd] = field(line, "cpu_ms")
for label, rnd, line in rows:
    if label.startswith("notes="):
        cpu, empty = field(line, "cpu_ms"), empties.get(rnd)
        if cpu and cpu > 0 and empty:
            ratios.setdefault(label[6:], []).append((cpu / empty, cpu, field(line, "tiles_ms"), field(line, "hwm_kb")))
    elif label.startswith("search="):
        first, second = field(line, "search_ms"), field(line, "search2_ms")
        if first and second and first > 0 and second > 0:
            search.append((first / second, first, second))
print("notes     exec->tiles CPU / empty (median, min-max)   CPU ms   wall ms   peak MB")
for count, values in ratios.items():
    r = sorted(v[0] for v in values)
    print(f"{count:>7}   {statistics.median(r):5.2f}x ({r[0]:.2f}-{r[-1]:.2f})                "
          f"{statistics.median(v[1] for v in values):7.0f}  {statistics.median(v[2] for v in values):7.0f}"
          f"   {statistics.median(v[3] for v in values) / 1024:6.0f}")
print(f"empty window CPU ms: median {statistics.median(empties.values()):.1f}")
if search:
    r = sorted(v[0] for v in search)
    print(f"first search / second keystroke: {statistics.median(r):.1f}x ({r[0]:.1f}-{r[-1]:.1f}); "
          f"first {statistics.median(v[1] for v in search):.0f} ms, second {statistics.median(v[2] for v in search):.0f} ms")
EOF
