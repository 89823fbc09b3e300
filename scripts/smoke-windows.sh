#!/usr/bin/env bash
# Starts the Windows program under Wine on a virtual X display and checks it end to end:
#  1. build-windows/notara.exe opens its window; Control+N and a typed title make a note, which is in
#     the SQLite file (read with the Linux sqlite3) once the window is closed; a screenshot in English;
#  2. the Korean interface on a store of sample notes, with Windows set to dark apps; a screenshot;
#  3. the installer (scripts/package-windows.sh) installs silently, the installed program starts with
#     only its own libraries, and the silent uninstaller removes it but leaves the notes in place.
# Screenshots go to build-windows/smoke/. SMOKE_DISPLAY picks the display (default :94).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
deps=$root/build-windows-deps/notara-mingw-deps
out=$build/smoke
display=${SMOKE_DISPLAY:-:94}
version=$(sed -n 's/^project(Notara VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
installer=$build/Notara-$version-setup.exe
for f in "$build/notara.exe" "$build/tools/notara_sample_notes.exe" "$installer"; do
    [ -f "$f" ] || { echo "Missing $f: run scripts/build-windows.sh and scripts/package-windows.sh" >&2; exit 2; }
done
rm -rf "$out"
mkdir -p "$out"

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
source scripts/wine-session.sh
finish() {
    wine_session_stop
    [ -n "${window_manager:-}" ] && kill "$window_manager" 2>/dev/null
    kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.2
done
# A window manager, as on a desktop: it activates the window it is asked to, so the keys go where a
# user's would, and it closes windows on Alt+F4.
openbox --sm-disable >/dev/null 2>&1 &
window_manager=$!
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.2
done
# The real window, not the offscreen platform of the tests.
export WINEQT_QPA_PLATFORM=windows
wine_session_start "$build/smoke-prefix"

# A real Korean Windows draws Hangul with Malgun Gothic; Wine has no such font and would fall back
# to a small handwriting face. Point the Korean system families at Noto Sans CJK KR (fonts-noto-cjk).
for family in "Malgun Gothic" "Gulim" "Dotum" "Batang"; do
    "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$family" /t REG_SZ /d "Noto Sans CJK KR" /f \
        >/dev/null 2>&1
done

user_local=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Local' | grep -v Public | head -n 1)
[ -n "$user_local" ] || { echo "The Wine prefix has no user AppData\\Local folder" >&2; exit 1; }
data=$user_local/Notara
database=$data/notara.sqlite3

# fail MESSAGE: stops the run, keeping a picture of the screen as it was.
fail() {
    echo "SMOKE FAILED: $*" >&2
    import -window root "$out/failure.png" 2>/dev/null && echo "The screen at that moment: $out/failure.png" >&2
    exit 1
}

# count SQL: the answer of a query on the database while the program may be writing to it. Wine
# takes Windows' file locks as POSIX locks too, so the Linux sqlite3 and the program see each other's.
count() { sqlite3 -readonly "$database" "$1" 2>/dev/null || echo 0; }

# wait_for WHAT SQL VALUE: waits until the query answers VALUE.
wait_for() {
    for _ in $(seq 1 240); do
        [ "$(count "$2")" = "$3" ] && return 0
        sleep 0.25
    done
    fail "$1 did not happen within 60 s"
}

# colours: how many colours the window shows. The loading screen is one flat colour and a spinner
# (a few dozen shades; the spinner stands still while loading keeps the program busy); the
# workspace, with its texts, shows many hundreds.
colours() { import -window "$window" -format %k info:- 2>/dev/null || echo 0; }

# loaded: waits until loading has ended (the notes are in the database and the window shows the
# workspace), then until the window has settled.
loaded() {
    for _ in $(seq 1 240); do
        [ "$(count "SELECT count(*) FROM notes")" != 0 ] && [ "$(colours)" -gt 500 ] && break
        sleep 0.25
    done
    [ "$(colours)" -gt 500 ] || fail "loading did not end within 60 s"
    settled
}

# settled: waits until the window has been drawn the same twice in a row, so that it shows what
# loading left and handles keys in the workspace.
settled() {
    local last="" now
    for _ in $(seq 1 240); do
        now=$(import -window "$window" rgb:- 2>/dev/null | md5sum)
        [ "$now" = "$last" ] && return 0
        last=$now
        sleep 0.5
    done
    fail "the window kept changing for 2 minutes"
}

# start_window EXE NAME: starts a Windows program with a window and waits until it shows (sets $app
# and $window).
start_window() {
    (cd "$(dirname "$1")" && exec "$WINE" "$1" >"$out/$2.log" 2>&1) &
    app=$!
    window=$(timeout 90 xdotool search --sync --onlyvisible --name '^Notara$' | head -n 1) ||
        fail "no window of $1 within 90 s"
    xdotool windowactivate --sync "$window"
}

# screenshot NAME: the window as the user sees it, without the window manager's frame.
screenshot() { import -window "$window" "$out/$1.png"; }

# close_window: closes the window the way the user does and waits until the program has ended.
close_window() {
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 || true
    for _ in $(seq 1 60); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$app" 2>/dev/null && fail "the program did not end after its window was closed"
    wait "$app" || true
}

settings() { mkdir -p "$data" && printf '{"languageCode":"%s","hasCompletedOnboarding":true}' "$1" >"$data/settings.json"; }

# ---- 1. A note made with the keyboard reaches the database --------------------------------------
settings en
start_window "$build/notara.exe" english
loaded
notes=$(count "SELECT count(*) FROM notes")
xdotool key --clearmodifiers ctrl+n
wait_for "a new note on Control+N" "SELECT count(*) FROM notes" $((notes + 1))
# A new note has the focus in its title; the user may click into it all the same, 100 pixels below
# the top of the window, right of the 360-pixel sidebar of the wide layout.
xdotool mousemove --window "$window" --sync 700 100 click 1
title="Made under Wine $(date +%H%M%S)"
xdotool type --delay 40 "$title"
titled="SELECT count(*) FROM notes WHERE json_extract(payload, '\$.title') = '$title'"
wait_for "the typed title in the database" "$titled" 1
sleep 1
screenshot wine-en
close_window
[ "$(sqlite3 "$database" "$titled")" = 1 ] || fail "the note titled '$title' is not in the database"
echo "ok      Control+N and a typed title are stored ($database)"

# ---- 2. The Korean interface, in the dark appearance that Windows' settings choose ---------------
rm -rf "$data"
settings ko
"$WINE" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$WINE" "$build/tools/notara_sample_notes.exe" "$(wine_path "$data")" 40 ko >/dev/null 2>&1 ||
    fail "sample notes could not be written"
start_window "$build/notara.exe" korean
loaded
screenshot wine-ko
close_window
echo "ok      the Korean interface opens on sample notes (dark appearance)"

# ---- 3. Installer and uninstaller --------------------------------------------------------------
"$WINE" "$installer" /S >"$out/install.log" 2>&1 || fail "the installer failed"
installed=$user_local/Programs/Notara
[ -f "$installed/notara.exe" ] || fail "nothing installed at $installed"
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Notara.lnk' | grep -q . || fail "no Start-menu shortcut"
# Only the installed libraries: the build's folders are no longer on the Windows PATH.
saved_path=$WINEPATH
unset WINEPATH
start_window "$installed/notara.exe" installed
loaded
screenshot wine-installed
close_window
export WINEPATH=$saved_path
echo "ok      the installed program starts with its own libraries"

notes_before=$(sqlite3 "$database" "SELECT count(*) FROM notes")
"$WINE" "$installed/uninstall.exe" /S >"$out/uninstall.log" 2>&1 || fail "the uninstaller failed"
# The uninstaller runs a copy of itself from the temporary folder and returns at once.
for _ in $(seq 1 60); do
    [ -e "$installed" ] || break
    sleep 0.5
done
[ -e "$installed" ] && fail "the uninstaller left $installed behind"
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Notara.lnk' | grep -q . && fail "the shortcut is still there"
[ "$(sqlite3 "$database" "SELECT count(*) FROM notes")" = "$notes_before" ] || fail "the notes changed on uninstall"
echo "ok      the uninstaller removes the program and keeps the $notes_before notes"
echo "Screenshots: $out/wine-en.png $out/wine-ko.png $out/wine-installed.png"
