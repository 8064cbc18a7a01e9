#!/usr/bin/env bash
# Runs one benchmark program of the build under Wine in a virtual X display, with the build's
# test prefix (made when missing): the splits need windows, which need a display.
# Usage: run-benchmark.sh <program name or path> [arguments...]   e.g. run-benchmark.sh txtload_bench
# Environment: FOLIAN_BUILD (build folder, default ./build).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIAN_BUILD:-$root/build}
if [ $# -lt 1 ]; then
  echo "usage: $0 <benchmark> [arguments...]" >&2
  exit 2
fi
program=$1; shift
case $program in
  */*) ;;
  *) program=$build/tests/${program%.exe}.exe ;;
esac
if [ ! -f "$program" ]; then
  echo "no such program: $program (build first: cmake --build $build)" >&2
  exit 2
fi
if [ -z "${FOLIAN_IN_XVFB:-}" ]; then
  export FOLIAN_IN_XVFB=1
  [ -d "$build/wineprefix" ] || "$root/tools/make-wineprefix.sh" "$build"
  exec xvfb-run -a -s '-screen 0 1600x1200x24 -nolisten tcp' "$0" "$program" "$@"
fi
. "$root/tools/wine-env.sh"
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null
rc=0
wine "$program" "$@" || rc=$?
wineserver -k 2>/dev/null || true
exit $rc
