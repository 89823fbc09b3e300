#!/usr/bin/env bash
# Takes screenshots of the real window under a virtual X display: light and dark, English and
# Korean, wide and narrow, an empty store and one with a few hundred varied notes. Writes PNG files
# to the folder given (default: build/screenshots). Needs the program built (scripts/run.sh or
# cmake --build build --target notara notara_sample_notes).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
mkdir -p "$out"

need=(xvfb imagemagick xdotool fonts-noto-cjk)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y "${missing[@]}"; else sudo apt-get install -y "${missing[@]}"; fi
fi
cmake --build build --target notara notara_sample_notes notara_dialog_preview >/dev/null

# SCREENSHOT_DISPLAY picks the virtual display; SCREENSHOT_ONLY=dialogs takes only the dialogs,
# SCREENSHOT_ONLY=notes only the search marks and the checklists, SCREENSHOT_ONLY=history only the
# History view, SCREENSHOT_ONLY=import only the import preview.
display=${SCREENSHOT_DISPLAY:-:97}
only=${SCREENSHOT_ONLY:-all}
Xvfb "$display" -screen 0 1400x900x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

# shot NAME LANGUAGE THEME WIDTH HEIGHT NOTES(0 or a count) [XDOTOOL KEYS...]
shot() {
    local name=$1 language=$2 theme=$3 width=$4 height=$5 notes=$6
    shift 6
    local home
    home=$(mktemp -d)
    # A relative per-user folder, so the storage line shows "AppData/Local/Notara" and nothing of
    # the machine the pictures were taken on.
    local data="$home/AppData/Local/Notara"
    mkdir -p "$data"
    # SHOT_SETTINGS adds members to the side settings file (for example ',"fontSize":30').
    printf '{"languageCode":"%s","hasCompletedOnboarding":true%s}' "$language" "${SHOT_SETTINGS:-}" \
        >"$data/settings.json"
    if [ "$notes" != 0 ]; then
        build/tools/notara_sample_notes "$data" "$notes" "$language"
    fi
    # The desktop's appearance reaches the program through the GTK platform theme's palette.
    local gtk=Adwaita
    [ "$theme" = dark ] && gtk=Adwaita:dark
    (cd "$home" && DISPLAY=$display LOCALAPPDATA=AppData/Local HOME="$home" QT_QPA_PLATFORMTHEME=gtk3 \
        GTK_THEME=$gtk exec "$OLDPWD/build/notara" >/dev/null 2>&1) &
    local app=$!
    sleep 2
    local window
    window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Notara$' | head -n 1)
    DISPLAY=$display xdotool windowsize "$window" "$width" "$height" windowmove "$window" 0 0
    sleep 0.5
    for keys in "$@"; do
        DISPLAY=$display xdotool $keys
        sleep 0.4
    done
    sleep 0.6
    DISPLAY=$display import -window root -crop "${width}x${height}+0+0" +repage "$out/$name.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    rm -rf "$home"
}

if [ "$only" = all ]; then
shot light-en-wide en light 1280 800 300
shot dark-en-wide en dark 1280 800 300
shot light-ko-wide ko light 1280 800 300
shot dark-ko-wide ko dark 1280 800 300
shot light-en-empty en light 1280 800 0
shot light-en-narrow en light 600 800 300
shot dark-ko-narrow-editor ko dark 600 800 300 "mousemove 170 260 click 1"
# The trash toggle sits at the left of the filter row.
shot light-en-trash en light 1280 800 300 "mousemove 35 160 click 1"

# ---- Settings dialog --------------------------------------------------------------------------
# The gear button of the sidebar opens it over the window (a virtual display without a window
# manager gives the window no keyboard focus for Control+Comma).
open_settings="mousemove 270 36 click 1"
for language in en ko; do
    for theme in light dark; do
        shot "settings-$theme-$language" "$language" "$theme" 1280 800 300 "$open_settings"
    done
done
# The font list open, each entry in its own family.
shot settings-light-ko-fonts ko light 1280 800 300 "$open_settings" "mousemove 640 137 click 1"
# The largest font size (from the side settings file, so on a new store): the content scrolls, the
# wheel brings the backup buttons into view, and they wrap.
SHOT_SETTINGS=',"fontSize":30' shot settings-light-ko-large ko light 1280 800 0 "$open_settings"
SHOT_SETTINGS=',"fontSize":30' shot settings-light-ko-large-bottom ko light 1280 800 0 "$open_settings" \
    "mousemove 640 420 click --repeat 12 5"

fi

# ---- Search marks and checklists ----------------------------------------------------------------
# A search typed into the field marks its matches in the tiles; Enter moves to the open note's first
# match. The sample notes about Jeju carry a checklist with its first item ticked; the note is found
# by a search, the search cleared again, and the editor scrolled down to the list.
search_field="mousemove 150 118 click 1"
first_tile="mousemove 170 262 click 1"
clear_search="key ctrl+a BackSpace"
to_checklist="mousemove 900 600 click --repeat 12 5"
if [ "$only" = all ] || [ "$only" = notes ]; then
shot search-light-en-wide en light 1280 800 300 "$search_field" "type the" "$first_tile" "$search_field" "key Return"
shot search-dark-ko-wide ko dark 1280 800 300 "$search_field" "type --delay 150 ㅎㅇ" "$first_tile" "$search_field" "key Return"
shot search-light-ko-narrow ko light 600 800 300 "$search_field" "type --delay 150 ㅎㅇ"
shot search-dark-en-narrow-editor en dark 600 800 300 "$search_field" "type the" "$first_tile" "key F3"
shot checklist-light-en-wide en light 1280 800 300 "$search_field" "type Jeju" "$first_tile" "$search_field" \
    "$clear_search" "$to_checklist"
shot checklist-dark-ko-wide ko dark 1280 800 300 "$search_field" "type --delay 150 제주" "$first_tile" "$search_field" \
    "$clear_search" "$to_checklist"
shot checklist-light-ko-narrow ko light 600 800 300 "$search_field" "type --delay 150 제주" "$first_tile" \
    "mousemove 300 600 click --repeat 12 5"
shot checklist-dark-en-narrow en dark 600 800 300 "$search_field" "type Jeju" "$first_tile" \
    "mousemove 300 600 click --repeat 12 5"
fi

# ---- Dialogs of the workspace: path prompts, the restore question with what the backup holds,
# ---- the welcome guide, help (wide and narrow) and the update notice.
# dialog_shot NAME LANGUAGE THEME WIDTH HEIGHT DIALOG
dialog_shot() {
    local name=$1 language=$2 theme=$3 width=$4 height=$5 dialog=$6
    local home
    home=$(mktemp -d)
    local data="$home/AppData/Local/Notara"
    mkdir -p "$data"
    printf '{"languageCode":"%s","hasCompletedOnboarding":true}' "$language" >"$data/settings.json"
    build/tools/notara_sample_notes "$data" 40 "$language"
    local backup=""
    if [ "$dialog" = import ]; then
        # A folder of text notes as another program leaves them, one of them in the Korean code page.
        backup="$home/ExportedNotes"
        mkdir -p "$backup/Work"
        printf 'Pack the tent\nand the stove\n' >"$backup/Camping.txt"
        printf '# Agenda\n- budget\n- hiring\n' >"$backup/Work/Meeting.md"
        printf '\xc7\xd1\xb1\xb9\xbe\xee \xb8\xde\xb8\xf0\n' >"$backup/Korean.txt"
        head -c 300 /dev/urandom >"$backup/Scan.txt"
    fi
    if [ "$dialog" = restore ]; then
        backup="$home/Backups/notes.json"
        (cd "$home" && LOCALAPPDATA=AppData/Local HOME="$home" QT_QPA_PLATFORM=offscreen \
            "$OLDPWD/build/tools/notara_dialog_preview" write-backup "$theme" "$backup" >/dev/null 2>&1)
    fi
    (cd "$home" && DISPLAY=$display LOCALAPPDATA=AppData/Local HOME="$home" \
        exec "$OLDPWD/build/tools/notara_dialog_preview" "$dialog" "$theme" $backup >/dev/null 2>&1) &
    local app=$!
    sleep 2
    local window
    window=$(DISPLAY=$display xdotool search --sync --onlyvisible --name '^Notara$' | head -n 1)
    DISPLAY=$display xdotool windowsize "$window" "$width" "$height" windowmove "$window" 0 0
    # The preview opens its dialog 3 seconds after loading, over the resized window.
    sleep 3.5
    DISPLAY=$display import -window root -crop "${width}x${height}+0+0" +repage "$out/$name.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    rm -rf "$home"
}

if [ "$only" = all ] || [ "$only" = dialogs ]; then
for theme in light dark; do
    for language in en ko; do
        dialog_shot "dialog-help-$language-$theme" $language $theme 1280 800 help
        dialog_shot "dialog-guide-$language-$theme" $language $theme 1280 800 guide
        dialog_shot "dialog-update-$language-$theme" $language $theme 1280 800 update
        dialog_shot "dialog-export-json-$language-$theme" $language $theme 1280 800 export-json
        dialog_shot "dialog-export-txt-$language-$theme" $language $theme 1280 800 export-txt
        dialog_shot "dialog-restore-$language-$theme" $language $theme 1280 800 restore
        dialog_shot "dialog-import-$language-$theme" $language $theme 1280 800 import
    done
    dialog_shot "dialog-help-narrow-ko-$theme" ko $theme 600 800 help
done
fi
if [ "$only" = import ]; then
    dialog_shot dialog-import-en-light en light 1280 800 import
    dialog_shot dialog-import-ko-dark ko dark 1280 800 import
fi
# ---- The History view: a note edited over a morning, an earlier version beside the note.
if [ "$only" = all ] || [ "$only" = history ]; then
for theme in light dark; do
    for language in en ko; do
        dialog_shot "history-$language-$theme" $language $theme 1280 800 history
    done
done
dialog_shot history-ko-light-narrow ko light 700 800 history
fi
echo "Screenshots in $out"
