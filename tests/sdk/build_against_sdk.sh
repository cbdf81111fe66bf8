#!/usr/bin/env bash
# usage: build_against_sdk.sh BUILD_DIR PREFIX SOURCE_DIR EXTRA_FLAGS
# Installs the SDK into PREFIX and builds and runs, with pkg-config and the installed files alone: a program
# on the libraries, one that runs a session of its own, and a WinMain program on the SDK's entry point.
set -euo pipefail
build=$1 prefix=$2 source=$3 extra=$4
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# The sessions of these programs live in the scratch prefix, never in the user's.
export ORVA_PREFIX="$prefix/session"
# shellcheck disable=SC2046,SC2086
build() { out=$1; shift; c++ $extra "$@" -o "$prefix/$out" $(pkg-config --cflags --libs "${packages[@]}"); }

packages=(orva)
build sdk_program "$source/sdk_program.cpp"
"$prefix/sdk_program"

build session_program "$source/session_program.cpp"
"$prefix/session_program" "$prefix/session"

packages=(orva-program)
build sdkapp "$source/winmain_program.cpp" "$source/winmain_driver.cpp"
"$prefix/sdkapp" --prefix "$prefix/session"

# Without a driver the program runs on the desktop: headless here, leaving a screenshot.
build sdkview "$source/winmain_program.cpp"
"$prefix/sdkview" --help | grep -q -- --headless
status=0
"$prefix/sdkview" --bogus 2>/dev/null || status=$?
[ "$status" -eq 2 ]
shot=$("$prefix/sdkview" --prefix "$prefix/session" --headless --seconds 0 --output "$prefix/sdkview.png")
[ "$shot" = "$prefix/sdkview.png" ] && [ -s "$shot" ]
echo "sdk programs ran"
