#!/bin/sh
# Fails when the libraries have a writable data object that the allow-list does not name, or when the list
# names one they no longer have, printing both sets of differences.
# Usage: check_writable_data.sh ALLOW_LIST LIBRARY...
set -eu
here=$(dirname "$0")
allowed=$1
shift
found=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$found" "$expected"' EXIT
"$here/writable_data.sh" "$@" >"$found"
sed -n 's/^\([^#][^#]*[^ #]\) *#.*/\1/p' "$allowed" | sort -u >"$expected"
status=0
unexpected=$(comm -23 "$found" "$expected")
if [ -n "$unexpected" ]; then
    echo "writable data that is not on the allow-list (move it into session state, or list it with why):"
    echo "$unexpected"
    status=1
fi
stale=$(comm -13 "$found" "$expected")
if [ -n "$stale" ]; then
    echo "allow-list entries the libraries no longer have (remove them):"
    echo "$stale"
    status=1
fi
exit $status
