#!/usr/bin/env bash
# Starts the Windows program under Wine on a virtual X display and checks it end to end:
#  1. build-windows/notara.exe opens its window; Control+N and a typed title make a note, which is in
#     the SQLite file (read with the Linux sqlite3) once the window is closed; a screenshot in English;
#  2. the Korean interface on a store of sample notes, with Windows set to dark apps; a screenshot;
#  0. notara.exe carries its icon, its version and its manifest, and the installer its icon; the
#     signing hook signs with a certificate made for the run and says when it does not sign;
#     then the settings dialog in Korean (dark) and English (light); a screenshot of each;
#  3. an older installer with a file the current one no longer ships installs silently, then the
#     current installer (scripts/package-windows.sh) installs over it: the stale file is gone, the
#     notes and settings are kept; the installed program starts with only its own libraries and
#     shows Notara's icon; while it runs, the installer and the uninstaller refuse to go on (the
#     installer's question in English and Korean is screenshotted); the
#     silent uninstaller removes every file of the installation but leaves the notes in place;
#  4. the portable zip, unpacked into a folder with Hangul and a space, keeps its notes in Notes\
#     beside notara.exe and writes nothing into the user's profile;
#  5. the installer's first page in English and in Korean; a screenshot of each.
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
portable_zip=$build/Notara-$version-portable.zip
for f in "$build/notara.exe" "$build/tools/notara_sample_notes.exe" "$installer" "$portable_zip"; do
    [ -f "$f" ] || { echo "Missing $f: run scripts/build-windows.sh and scripts/package-windows.sh" >&2; exit 2; }
done
rm -rf "$out"
mkdir -p "$out"

# ---- 0. The program's resources ------------------------------------------------------------------
# resources FILE: the resource list of a Windows file (wrestool, from icoutils).
resources() { wrestool -l "$1" 2>&1; }
resources "$build/notara.exe" | grep -q "name='IDI_ICON1'.*type=group_icon" || {
    echo "SMOKE FAILED: notara.exe has no icon IDI_ICON1" >&2; exit 1; }
wrestool -x -t 14 "$build/notara.exe" >"$out/notara.ico"
icons=$(icotool -l "$out/notara.ico")
grep -q -- '--width=16 ' <<<"$icons" && grep -q -- '--width=256 ' <<<"$icons" ||
    { echo "SMOKE FAILED: the icon of notara.exe lacks its 16 or 256-pixel image" >&2; exit 1; }
version_strings=$(wrestool -x --raw -t 16 "$build/notara.exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -c '[:print:]' ' ')
for expected in "FileVersion $version" "ProductVersion $version" "ProductName Notara" "CompanyName"; do
    grep -q "$expected" <<<"$(tr -s ' ' <<<"$version_strings")" ||
        { echo "SMOKE FAILED: the version resource of notara.exe lacks '$expected'" >&2; exit 1; }
done
manifest=$(wrestool -x --raw -t 24 -n 1 "$build/notara.exe")
for expected in '<longPathAware[^>]*>true<' '<dpiAwareness[^>]*>PerMonitorV2<' 'supportedOS Id="{8e0f7a12'; do
    grep -q "$expected" <<<"$manifest" || { echo "SMOKE FAILED: the manifest of notara.exe lacks $expected" >&2; exit 1; }
done
resources "$installer" | grep -q 'type=group_icon' || { echo "SMOKE FAILED: the installer has no icon" >&2; exit 1; }
echo "ok      notara.exe has its icon, version $version and manifest; the installer has its icon"

# The signing hook, with a certificate made for this run: it signs when the certificate and its
# password come from the environment, never shows the password, and says so when it cannot sign.
signing=$out/signing
mkdir -p "$signing"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=Notara smoke test" \
    -keyout "$signing/key.pem" -out "$signing/cert.pem" >/dev/null 2>&1
password="smoke $RANDOM$RANDOM"
openssl pkcs12 -export -inkey "$signing/key.pem" -in "$signing/cert.pem" -out "$signing/test.pfx" \
    -passout fd:3 3<<<"$password" >/dev/null 2>&1 || { echo "SMOKE FAILED: no test certificate" >&2; exit 1; }
cp "$build/notara_update_fetch.dll" "$signing/signed.dll"
cp "$build/notara_update_fetch.dll" "$signing/unsigned.dll"
NOTARA_SIGN_PFX=$signing/test.pfx NOTARA_SIGN_PASSWORD=$password packaging/windows/sign.sh "$signing/signed.dll" \
    >"$signing/signed.log" 2>&1 || { echo "SMOKE FAILED: signing failed ($signing/signed.log)" >&2; exit 1; }
osslsigncode verify -CAfile "$signing/cert.pem" -in "$signing/signed.dll" 2>&1 | grep -q "CN=Notara smoke test" ||
    { echo "SMOKE FAILED: the signed DLL carries no signature of the test certificate" >&2; exit 1; }
env -u NOTARA_SIGN_PFX -u NOTARA_SIGN_PASSWORD packaging/windows/sign.sh "$signing/unsigned.dll" >"$signing/unsigned.log"
grep -q "^NOT SIGNED: unsigned.dll" "$signing/unsigned.log" && cmp -s "$signing/unsigned.dll" "$build/notara_update_fetch.dll" ||
    { echo "SMOKE FAILED: without a certificate the hook did not say so or changed the file" >&2; exit 1; }
grep -r -q -F "$password" "$signing"/*.log && { echo "SMOKE FAILED: the signing password was printed" >&2; exit 1; }
rm -f "$signing/key.pem" "$signing/test.pfx"
echo "ok      the signing hook signs with a configured certificate and says NOT SIGNED without one"

# Another X server on the display would take the windows of this run, and a display that answers
# slowly would be reported as a window that never came: check that the display is free, then wait
# until the new server accepts connections.
lock=/tmp/.X${display#:}-lock
if xdpyinfo -display "$display" >/dev/null 2>&1 || { [ -e "$lock" ] && kill -0 "$(tr -d ' ' <"$lock")" 2>/dev/null; }; then
    echo "The display $display is in use already: set SMOKE_DISPLAY to a free one" >&2
    exit 2
fi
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
for _ in $(seq 1 240); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb on $display ended at its start" >&2; exit 2; }
    sleep 0.25
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb on $display accepted no connection within 60 s" >&2; exit 2; }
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
# to a small handwriting face. Point the Korean system families at Noto Sans CJK KR (fonts-noto-cjk),
# by their English names and by the Korean ones that the installer's Korean pages ask for (Wine
# reads the Hangul of its command line in the Unix locale's character set, hence UTF-8).
for family in "Malgun Gothic" "Gulim" "Dotum" "Batang" "맑은 고딕" "굴림" "돋움" "바탕"; do
    LC_ALL=C.UTF-8 "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$family" /t REG_SZ /d "Noto Sans CJK KR" /f \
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

# find_window REGEX: the first visible window whose title matches, waiting up to 90 s for one; fails
# otherwise. xdotool's own waiting (--sync) gives up with an X error when another window goes away
# while it looks, as the windows of an ending program do.
find_window() {
    local found
    for _ in $(seq 1 360); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && echo "$found" && return 0
        sleep 0.25
    done
    return 1
}

# start_window EXE NAME: starts a Windows program with a window and waits until it shows (sets $app
# and $window).
start_window() {
    (cd "$(dirname "$1")" && exec "$WINE" "$1" >"$out/$2.log" 2>&1) &
    app=$!
    window=$(find_window '^Notara$') ||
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

# ---- 2b. The settings dialog in both languages --------------------------------------------------
# dialog_screenshot NAME TITLE-REGEX DIALOG THEME: a dialog that the preview tool opens over the real
# window, as the user sees it.
dialog_screenshot() {
    (cd "$build/tools" && exec "$WINE" "$build/tools/notara_dialog_preview.exe" "$3" "$4" >"$out/$1.log" 2>&1) &
    local preview=$!
    window=$(find_window "$2") ||
        fail "no $3 dialog within 90 s"
    settled
    screenshot "$1"
    kill "$preview" 2>/dev/null
    wait "$preview" 2>/dev/null || true
    # Its window, also called "Notara", must be gone before the next program's is looked for.
    for _ in $(seq 1 40); do
        xdotool search --onlyvisible --name '^Notara$' >/dev/null 2>&1 || break
        sleep 0.25
    done
}
dialog_screenshot settings-ko '^설정( - Notara)?$' settings dark
rm -rf "$data"
settings en
dialog_screenshot settings-en '^Settings( - Notara)?$' settings light
echo "ok      the settings dialog in Korean and English"

# open_installer LANGUAGE-ID: starts the installer with its pages in that language (1033 English,
# 1042 Korean) and waits for its first page (sets $setup and $setup_window).
open_installer() {
    # The language remembered from an earlier installation skips the language question.
    "$WINE" reg add 'HKCU\Software\Notara' /v InstallerLanguage /t REG_SZ /d "$1" /f >/dev/null 2>&1
    "$WINE" "$installer" >>"$out/install.log" 2>&1 &
    setup=$!
    # The installer's windows are "Notara Setup" or "Notara 설치"; the program's is "Notara".
    setup_window=$(find_window '^Notara .') ||
        fail "no installer window within 90 s"
}

# ---- 3. Upgrade, running program, uninstaller ---------------------------------------------------
# run_installer EXE ARGS...: runs an installer or an uninstaller and answers its exit status.
run_installer() { "$WINE" "$@" >>"$out/install.log" 2>&1; }
installed=$user_local/Programs/Notara
# drive_c_path FOLDER: a folder of the prefix's drive C: as Windows programs there name it.
drive_c_path() { printf 'C:%s' "${1#"$WINEPREFIX/drive_c"}" | tr / '\\'; }
settings_before=$(md5sum <"$data/settings.json")
# The older version: the same files, one of them gone from the current version, with its folder.
older=$out/older
mkdir -p "$older"
cp -r "$build/package" "$older/stage"
mkdir -p "$older/stage/retired"
echo "shipped by 1.2.0 only" >"$older/stage/retired/old-helper.txt"
sed 's/^!define VERSION .*/!define VERSION "1.2.0"/' "$build/installer-info.nsh" >"$older/installer-info.nsh"
packaging/windows/make-installer.sh "$older/stage" "$older/installer-info.nsh" "$build/notara.ico" \
    "$older/Notara-1.2.0-setup.exe" >"$older/make.log" 2>&1 || fail "the older installer could not be built"
run_installer "$older/Notara-1.2.0-setup.exe" /S || fail "the older installer failed"
[ -f "$installed/retired/old-helper.txt" ] || fail "the older installer did not install its own file"
# uninstall_entry NAME: a value of the uninstall entry in the registry.
uninstall_entry() {
    "$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Notara' /v "$1" 2>/dev/null |
        tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
[ "$(uninstall_entry DisplayVersion)" = 1.2.0 ] || fail "the older installer did not register 1.2.0"

run_installer "$installer" /S || fail "the installer failed over the older version"
[ -f "$installed/notara.exe" ] || fail "nothing installed at $installed"
[ -e "$installed/retired" ] && fail "the upgrade left the older version's retired\\ behind"
# The installation holds exactly the staged files and the uninstaller.
diff <(cd "$build/package" && find . | sort) <(cd "$installed" && find . ! -name uninstall.exe | sort) \
    >"$out/upgrade.diff" || fail "the upgraded installation differs from what the installer ships ($out/upgrade.diff)"
[ "$(md5sum <"$data/settings.json")" = "$settings_before" ] || fail "the upgrade changed the settings"
[ "$(count "SELECT count(*) FROM notes")" -gt 0 ] || fail "the notes are gone after the upgrade"
for entry in DisplayVersion:"$version" Publisher:. URLInfoAbout:'^https://' DisplayIcon:'notara.exe,0$' EstimatedSize:.; do
    uninstall_entry "${entry%%:*}" | grep -q -- "${entry#*:}" ||
        fail "the uninstall entry's ${entry%%:*} is '$(uninstall_entry "${entry%%:*}")'"
done
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Notara.lnk' | grep -q . || fail "no Start-menu shortcut"
echo "ok      $version installs over 1.2.0: its retired file is gone, notes and settings kept, uninstall entry complete"

# Only the installed libraries: the build's folders are no longer on the Windows PATH.
saved_path=$WINEPATH
unset WINEPATH
start_window "$installed/notara.exe" installed
loaded
screenshot wine-installed
# The window manager reads the window's icon from the property Wine sets from the program's icon.
xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (16 x 16)\|Icon (32 x 32)\|Icon (48 x 48)' ||
    fail "the window has no icon"
notara_exe=$(md5sum <"$installed/notara.exe")
status=0
run_installer "$installer" /S || status=$?
[ $status = 2 ] || fail "the installer did not refuse to go on while Notara runs (exit $status)"
# In place (_?=), so that its exit status is the uninstaller's own.
status=0
run_installer "$installed/uninstall.exe" /S "_?=$(drive_c_path "$installed")" || status=$?
[ $status = 2 ] || fail "the uninstaller did not refuse to go on while Notara runs (exit $status)"
# The question a user sees instead, in both languages: Install on the first page, then Cancel.
program_window=$window
for language in en:1033 ko:1042; do
    open_installer "${language#*:}"
    xdotool windowactivate --sync "$setup_window" key --clearmodifiers Return
    question=""
    for attempt in $(seq 1 120); do
        question=$(xdotool search --onlyvisible --name '^Notara .' 2>/dev/null | grep -v -x "$setup_window" | head -n 1) &&
            break
        # A key that reached the page before it took input is lost under a loaded Wine: press
        # Install again while the page is still the first one.
        if [ $((attempt % 40)) = 0 ]; then
            xdotool windowactivate --sync "$setup_window" key --clearmodifiers Return 2>/dev/null || true
        fi
        sleep 0.25
    done
    [ -n "$question" ] || fail "the installer asked nothing while Notara ran (${language%%:*})"
    sleep 1
    import -window "$question" "$out/installer-running-${language%%:*}.png"
    xdotool windowactivate --sync "$question" key --clearmodifiers Escape
    status=0
    wait "$setup" || status=$?
    [ $status = 2 ] || fail "Cancel did not end the installer with exit code 2 (${language%%:*}: $status)"
done
window=$program_window
[ "$(md5sum <"$installed/notara.exe")" = "$notara_exe" ] || fail "notara.exe was replaced while it ran"
close_window
export WINEPATH=$saved_path
echo "ok      the installed program starts with its own libraries and its icon; while it runs, installer and uninstaller refuse"

notes_before=$(sqlite3 "$database" "SELECT count(*) FROM notes")
run_installer "$installed/uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs a copy of itself from the temporary folder and returns at once.
for _ in $(seq 1 60); do
    [ -e "$installed" ] || break
    sleep 0.5
done
[ -e "$installed" ] && fail "the uninstaller left $installed behind: $(cd "$installed" && find . | head)"
find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Notara.lnk' | grep -q . && fail "the shortcut is still there"
[ -n "$(uninstall_entry DisplayName)" ] && fail "the uninstall entry is still there"
[ "$(sqlite3 "$database" "SELECT count(*) FROM notes")" = "$notes_before" ] || fail "the notes changed on uninstall"
[ "$(md5sum <"$data/settings.json")" = "$settings_before" ] || fail "the uninstaller changed the settings"
echo "ok      the uninstaller removes every file of the installation and keeps the $notes_before notes"

# ---- 4. The portable zip -------------------------------------------------------------------------
portable_parent="$WINEPREFIX/drive_c/휴대용 메모"
mkdir -p "$portable_parent"
(cd "$portable_parent" && python3 -m zipfile -e "$portable_zip" .)
portable=$portable_parent/Notara
[ -f "$portable/portable" ] || fail "the portable zip has no marker beside notara.exe"
rm -rf "$data"
mkdir -p "$portable/Notes"
printf '{"languageCode":"en","hasCompletedOnboarding":true}' >"$portable/Notes/settings.json"
database=$portable/Notes/notara.sqlite3
unset WINEPATH
start_window "$portable/notara.exe" portable
loaded
close_window
export WINEPATH=$saved_path
[ -f "$database" ] || fail "the portable program kept no notes in Notes beside itself"
[ -e "$data" ] && fail "the portable program wrote into the user's profile ($data)"
echo "ok      the portable program keeps its notes in Notes beside notara.exe"

# ---- 5. The installer's pages in both languages ---------------------------------------------------
for language in en:1033 ko:1042; do
    open_installer "${language#*:}"
    window=$setup_window
    sleep 2
    screenshot "installer-${language%%:*}"
    kill "$setup" 2>/dev/null
    wait "$setup" 2>/dev/null || true
done
echo "ok      the installer's first page in English and Korean"
echo "Screenshots: $out/wine-en.png $out/wine-ko.png $out/settings-en.png $out/settings-ko.png $out/wine-installed.png $out/installer-en.png $out/installer-ko.png $out/installer-running-en.png $out/installer-running-ko.png"
