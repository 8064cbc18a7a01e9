#!/usr/bin/env bash
# Runs CTest for a build folder inside a virtual X display with a persistent Wine server, so
# that test programs can create, pump and capture windows and start quickly.
# Usage: ctest-under-xvfb.sh <build folder> [ctest arguments...]
set -uo pipefail
build=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${FOLIAN_IN_XVFB:-}" ]; then
  export FOLIAN_IN_XVFB=1
  exec xvfb-run -a -s '-screen 0 1600x1200x24 -nolisten tcp' "$0" "$build" "$@"
fi
. "$here/wine-env.sh"
# One run a prefix at a time: a run ends the prefix's Wine server, and with it every program of
# another run on the same prefix. A second run waits for the first.
exec 9>"$WINEPREFIX.run-lock"
flock 9
wineserver -p
# Start Wine's own background processes now, with their output going nowhere: started by a test,
# they would inherit its output pipe and keep CTest waiting for it to close.
wine cmd /c exit >/dev/null 2>&1 </dev/null
"$here/unmanaged-test-windows.sh" "$build"
rc=0
ctest --test-dir "$build" "$@" || rc=$?
wineserver -k 2>/dev/null || true
exit $rc
