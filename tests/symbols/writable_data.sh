#!/bin/sh
# Lists the writable data objects of shared libraries, one "library: name" line each (names demangled,
# sorted): the objects of .data, .bss, .tdata and .tbss. Read-only-after-relocation data (.data.rel.ro) is
# not writable once the library is loaded and is left out, as are the objects the compiler, the sanitizers
# and the C++ runtime add to every library.
set -eu
for library in "$@"; do
    if ! readelf -SW "$library" | grep -q ' \.symtab '; then
        echo "$library: no symbol table (stripped?): its data objects cannot be listed" >&2
        exit 1
    fi
    name=$(basename "$library" | sed 's/\.so\..*$/.so/')
    sections=$(readelf -SW "$library" | sed -n 's/^ *\[ *\([0-9]*\)\] \(\.data\|\.bss\|\.tdata\|\.tbss\) .*/\1/p' | tr '\n' ' ')
    readelf -sW "$library" | awk -v sections="$sections" '
        BEGIN { n = split(sections, list, " "); for (i = 1; i <= n; ++i) writable[list[i]] = 1 }
        /^Symbol table/ { inSymtab = index($0, ".symtab") > 0; next }
        inSymtab && ($4 == "OBJECT" || $4 == "TLS") && ($7 in writable) { print $8 }' |
        c++filt |
        grep -Ev '^(completed\.[0-9]+|__TMC_END__|__dso_handle|DW\.ref\..*|_+(asan|odr_asan|ubsan|sancov).*|\.L.*)$' |
        sed "s|^|$name: |"
done | sort -u
