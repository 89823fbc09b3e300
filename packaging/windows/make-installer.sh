#!/usr/bin/env bash
# Builds a Windows installer from a staged installation folder (scripts/package-windows.sh stages one):
#   packaging/windows/make-installer.sh <stage folder> <installer-info.nsh> <notara.ico> <setup.exe>
# The uninstaller it writes removes exactly the staged files and folders. The installer and the
# uninstaller are signed when packaging/windows/sign.sh can sign.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$1 info=$2 icon=$3 out=$4

# The uninstaller's list: every staged file, then every staged folder, deepest first.
list=$(mktemp)
trap 'rm -f "$list"' EXIT
(
    cd "$stage"
    find . -type f | sed 's|^\./||' | sort | while read -r f; do printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"; done
    find . -mindepth 1 -type d | sed 's|^\./||' | sort -r | while read -r d; do printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"; done
) >"$list"

sign=()
if "$here/sign.sh" --configured; then
    sign=(-DSIGN="$here/sign.sh %1")
fi
installed_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 -DINFO="$info" -DSTAGE="$stage" -DSTAGE_LIST="$list" \
    -DINSTALLED_KB="$installed_kb" -DICON="$icon" -DOUTFILE="$out" "${sign[@]}" "$here/notara.nsi"
# Signed by makensis as it wrote them (!finalize, !uninstfinalize); otherwise this says so.
[ ${#sign[@]} -gt 0 ] || "$here/sign.sh" "$out" uninstall.exe
echo "Installer: $out ($(du -k "$out" | cut -f1) KiB); installed program: $installed_kb KiB"
