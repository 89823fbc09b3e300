# Sourced by the Windows test and smoke scripts: one fresh Wine prefix with a persistent wineserver,
# so that each program start costs a fraction of a second instead of several.
#   wine_session_start <prefix folder>   sets WINE, WINEPREFIX, WINEPATH and the program's settings
#   wine_session_stop                    ends the wineserver and removes the prefix
# Expects $deps to be the unpacked Windows libraries (scripts/build-windows.sh).

# Wine sees the Linux file system as drive Z:.
wine_path() { printf 'Z:%s' "$1" | tr / '\\'; }

wine_session_start() {
    # Debian keeps wine64 out of PATH.
    WINE=$(command -v wine64 || true)
    if [ -z "$WINE" ] && [ -x /usr/lib/wine/wine64 ]; then
        WINE=/usr/lib/wine/wine64
    fi
    [ -n "$WINE" ] || WINE=$(command -v wine || true)
    [ -n "$WINE" ] || { echo "Wine is missing (scripts/setup-windows-build.sh installs it)" >&2; return 1; }
    WINESERVER=$(command -v wineserver || true)
    if [ -z "$WINESERVER" ]; then
        for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver; do
            [ -x "$candidate" ] && WINESERVER=$candidate && break
        done
    fi
    export WINE WINESERVER
    rm -rf "$1"
    mkdir -p "$1"
    export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # The Qt, MinGW and SQLite libraries are found on the Windows PATH.
    export WINEPATH="$(wine_path "$deps/qt6-mingw/bin");$(wine_path "$deps/sqlite3-mingw/bin")"
    # Windows programs under Wine do not see Linux variables named QT_*; WINEQT_X reaches them as QT_X.
    export WINEQT_QPA_PLATFORM=${WINEQT_QPA_PLATFORM:-offscreen}
    # The offscreen platform finds fonts only in this folder. A fresh prefix's own Fonts folder holds
    # none it can use, which left the program's bundled icon font as every text's fallback and sized
    # every dialog by it. Liberation Sans has Arial's widths, close to what Windows draws with.
    export WINEQT_QPA_FONTDIR="$(wine_path /usr/share/fonts/truetype/liberation)"
    "$WINESERVER" -p
    # The prefix is created by the first start; wait for it so that no test pays for it.
    "$WINE" wineboot -i >/dev/null 2>&1
    return 0
}

wine_session_stop() {
    [ -n "${WINESERVER:-}" ] && "$WINESERVER" -k 2>/dev/null
    [ -n "${WINEPREFIX:-}" ] && rm -rf "$WINEPREFIX"
    return 0
}
