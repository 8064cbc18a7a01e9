#!/usr/bin/env bash
# Builds the dependencies when needed and configures a build folder.
# Usage: configure.sh <build folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
prefix=$("$root/tools/build-deps.sh" | tail -n 1)
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DDEPS_PREFIX="$prefix" >/dev/null
