#!/usr/bin/env bash
# usage: build_against_sdk.sh BUILD_DIR PREFIX PROGRAM.cpp EXTRA_FLAGS
set -euo pipefail
build=$1 prefix=$2 program=$3 extra=$4
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046,SC2086
c++ $extra "$program" -o "$prefix/sdk_program" $(pkg-config --cflags --libs orva)
"$prefix/sdk_program"
