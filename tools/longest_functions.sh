#!/bin/sh
# Lists the longest function bodies under the given folders (default: src), longest first,
# so a reshaping can show the list is no worse. Needs Universal Ctags.
# usage: tools/longest_functions.sh [count] [folder ...]
count=${1:-15}
[ $# -gt 0 ] && shift
[ $# -eq 0 ] && set -- src
ctags -R --languages=C++ --kinds-C++=f --fields=+ne -o - "$@" |
    awk -F'\t' '$1 !~ /^__anon/ {
        line = ""; end = ""; scope = ""
        for (i = 4; i <= NF; i++) {
            if ($i ~ /^line:/) line = substr($i, 6)
            else if ($i ~ /^end:/) end = substr($i, 5)
            else if ($i ~ /^(class|struct|namespace):/) { scope = $i; sub(/^[a-z]+:/, "", scope) }
        }
        if (line != "" && end != "") {
            name = (scope == "") ? $1 : scope "::" $1
            sub(/^notara::/, "", name); sub(/^__anon[0-9a-f]+::/, "", name)
            printf "%5d  %s  %s:%s\n", end - line + 1, name, $2, line
        }
    }' | sort -rn | head -n "$count"
