#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine (as root), builds, and runs every test under
# Wine and Xvfb.  Extra arguments go to CTest (for example -R Factory).
# Environment: FOLIAN_BUILD (build folder, default ./build), FOLIAN_JOBS (parallel tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIAN_BUILD:-$root/build}
jobs=${FOLIAN_JOBS:-$(nproc)}

"$root/tools/install-packages.sh"
"$root/tools/configure.sh" "$build"
cmake --build "$build" -j "$(nproc)"
"$root/tools/make-wineprefix.sh" "$build"
"$root/tools/ctest-under-xvfb.sh" "$build" -j "$jobs" --output-on-failure "$@"
