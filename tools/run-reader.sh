#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine (as root), builds, and starts the reader under
# Wine, on the X display in $DISPLAY or, without one, on a virtual display.
# Extra arguments are passed to the program (documents to open, .txt or .pdf; a path of this
# machine is handed over as the Windows path Wine gives it); without any, the reader opens the
# sample book data\sample-book.txt of its program folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLIAN_BUILD:-$root/build}

"$root/tools/install-packages.sh"
"$root/tools/configure.sh" "$build"
cmake --build "$build" -j "$(nproc)"
[ -d "$build/wineprefix" ] || "$root/tools/make-wineprefix.sh" "$build"

program=$build/program/FolianVesp.exe
if [ ! -f "$program" ]; then
  # Until the reader exists, the most complete program of the project runs in its place.
  program=$(cat "$build/most-complete-program.txt")
  echo "The reader program is not built yet; running $(basename "$program") instead." >&2
fi
args=()
for a in "$@"; do
  if [ -e "$a" ]; then a=$("$build/wine-run" winepath -w "$a" 2>/dev/null || printf '%s' "$a"); fi
  args+=("$a")
done
if [ ${#args[@]} -eq 0 ] && [ "$(basename "$program")" = FolianVesp.exe ] &&
   [ -f "$build/program/data/sample-book.txt" ]; then
  # Given no document, the reader opens the sample book of its program folder.
  args=("$("$build/wine-run" winepath -w "$build/program/data/sample-book.txt" 2>/dev/null)")
fi
run=("$build/wine-run" "$program" "${args[@]}")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1600x1200x24' "${run[@]}"
fi
exec "${run[@]}"
