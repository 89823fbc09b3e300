#!/usr/bin/env bash
# Builds the Windows installer build-windows/Notara-<version>-setup.exe and the portable zip
# build-windows/Notara-<version>-portable.zip from build-windows/notara.exe (scripts/build-windows.sh):
# the program, every DLL it loads from Qt, SQLite and the MinGW runtime
# (found by following the imports of the program and of its plugins, with objdump), the Qt plugins it
# needs, and the licence texts of each bundled part. The staged files are in build-windows/package/.
# The program, the update check's DLL and the installer are signed when NOTARA_SIGN_PFX and
# NOTARA_SIGN_PASSWORD are set (packaging/windows/sign.sh); otherwise the script says they are not.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
deps=$root/build-windows-deps/notara-mingw-deps
stage=$build/package
objdump=x86_64-w64-mingw32-objdump
for file in notara.exe notara_update_fetch.dll notara.ico installer-info.nsh; do
    [ -f "$build/$file" ] || { echo "No build-windows/$file: run scripts/build-windows.sh first" >&2; exit 2; }
done
command -v makensis >/dev/null || { echo "makensis is missing (scripts/setup-windows-build.sh installs nsis)" >&2; exit 2; }

info=$build/installer-info.nsh
version=$(sed -n 's/^!define VERSION "\(.*\)"$/\1/p' "$info")
[ -n "$version" ] || { echo "No VERSION in $info" >&2; exit 2; }

# Where the libraries of the build come from; a DLL found in none of them is one of Windows' own.
search=("$deps/qt6-mingw/bin" "$deps/sqlite3-mingw/bin")

rm -rf "$stage"
mkdir -p "$stage/licenses"
cp "$build/notara.exe" "$stage/"
# The update check's network client, which the program opens from its own folder when a check starts.
cp "$build/notara_update_fetch.dll" "$stage/"
# The window needs its platform plugin, the native style and, for the HTTPS update check, the
# Schannel TLS backend. Qt finds them beside the program (plugin folders next to Qt6Core.dll).
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$deps/qt6-mingw/plugins/$plugin" "$stage/$plugin"
done

# Follows the DLL imports from the program and the plugins, breadth first.
declare -A seen=()
queue=("$stage/notara.exe" "$stage/notara_update_fetch.dll" "$stage"/platforms/*.dll "$stage"/styles/*.dll "$stage"/tls/*.dll)
system_dlls=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        found=""
        for dir in "${search[@]}"; do
            [ -f "$dir/$dll" ] && found="$dir/$dll" && break
        done
        if [ -n "$found" ]; then
            cp "$found" "$stage/"
            queue+=("$stage/$dll")
        else
            system_dlls+=("$dll")
        fi
    done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
# The copies lose their debugging sections (the runtime DLLs carry tens of megabytes of them).
find "$stage" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +
# Signed after stripping, which would break a signature.
packaging/windows/sign.sh "$stage/notara.exe" "$stage/notara_update_fetch.dll"
echo "Bundled: $(cd "$stage" && find . -name '*.dll' | sort | tr '\n' ' ')"
echo "From Windows itself: ${system_dlls[*]}"
# A DLL the build links with must never be taken for Windows' own.
for dll in "${system_dlls[@]}"; do
    case "${dll,,}" in
        qt6*|libstdc++*|libgcc*|libwinpthread*|sqlite3*)
            echo "$dll was not found in the Windows libraries" >&2
            exit 1
            ;;
    esac
done

# Licence texts of every bundled part.
licence() { [ -f "$1" ] || { echo "Missing licence text $1" >&2; exit 1; }; cp "$1" "$stage/licenses/$2"; }
licence /usr/share/common-licenses/LGPL-3 Qt-LGPL-3.0.txt
licence /usr/share/common-licenses/GPL-3 GPL-3.0.txt
licence /usr/share/doc/libqt6core6/copyright Qt-copyright.txt
licence packaging/windows/Qt-source.txt Qt-source.txt
licence docs/licenses/SQLite-public-domain.txt SQLite-public-domain.txt
licence /usr/share/doc/gcc-mingw-w64-base/copyright MinGW-GCC-runtime-copyright.txt
licence /usr/share/doc/mingw-w64-common/copyright MinGW-w64-winpthreads-copyright.txt
licence docs/licenses/NanumPen-OFL-1.1.txt NanumPen-OFL-1.1.txt
licence /usr/share/common-licenses/Apache-2.0 MaterialIcons-Apache-2.0.txt
licence docs/licenses/nlohmann-json-MIT.txt nlohmann-json-MIT.txt
licence packaging/windows/licenses-README.txt README.txt
# Each licence text the list names is there, and each bundled DLL is on the list.
for named in $(grep -o '[A-Za-z0-9.+-]*\.txt' packaging/windows/licenses-README.txt | sort -u); do
    [ -f "$stage/licenses/$named" ] || { echo "licenses/README.txt names $named, which is not staged" >&2; exit 1; }
done
for dll in $(cd "$stage" && find . -name '*.dll' -printf '%f\n'); do
    grep -q -F "$dll" packaging/windows/licenses-README.txt ||
        { echo "$dll is bundled but licenses/README.txt does not say what it is" >&2; exit 1; }
done

packaging/windows/make-installer.sh "$stage" "$info" "$build/notara.ico" "$build/Notara-$version-setup.exe"

# The portable zip: the same files in a folder Notara\, with the marker that makes the program keep
# its notes and settings in Notes\ beside itself.
zip=$build/Notara-$version-portable.zip
portable=$build/portable/Notara
rm -rf "$build/portable" "$zip"
mkdir -p "$portable"
cp -r "$stage"/. "$portable/"
printf 'This file makes Notara keep its notes and settings in the Notes folder beside notara.exe.\r\n' \
    >"$portable/portable"
(cd "$build/portable" && python3 -m zipfile -c "$zip" Notara)
echo "Portable zip: $zip ($(du -k "$zip" | cut -f1) KiB)"
