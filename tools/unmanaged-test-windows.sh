#!/usr/bin/env bash
# Leaves the windows of the test programs to Wine rather than to a window manager.
# Usage: unmanaged-test-windows.sh <build folder>   (inside the test display, server running)
#
# Xvfb runs no window manager, and Wine's X11 driver waits two seconds for one whenever a
# top-level window it left to the manager (captioned, activated, full-screen or owning popups)
# is hidden or destroyed: most window tests spent that long idle in their tear-down alone.
# The test programs' windows are therefore unmanaged (the per-program "Managed"="N" of Wine's
# X11 driver); the Windows side of a window (styles, activation, focus, messages) is the same.
# Programs whose tests capture or type into another process's windows, or take pictures of
# layered windows from the screen (unmanaged ones show there as black), keep the default, as do
# the deliverables the tests start (FolianVesp.exe, Confora.exe) and the benchmarks.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
keep="reader_acceptance_test.exe app_program_test.exe app_program_run_test.exe
  app_program_log_test.exe app_crash_client_test.exe app_snapshot_test.exe confora_test.exe
  confora_program_test.exe app_navigation_test.exe"
keep=" $(echo $keep) "
key='HKEY_CURRENT_USER\Software\Wine\AppDefaults'
reg=$build/unmanaged-tests.reg
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  for exe in "$build"/tests/*_test.exe "$build"/tests/*_tests.exe; do
    [ -e "$exe" ] || continue
    name=$(basename "$exe")
    # Every acceptance run and every test of the program folder drives the real deliverables.
    case "$name" in
      *acceptance*|app_program_*|confora_*) keep="$keep$name " ;;
    esac
    case "$keep" in
      *" $name "*) printf '[-%s\\%s\\X11 Driver]\r\n\r\n' "$key" "$name" ;;
      *) printf '[%s\\%s\\X11 Driver]\r\n"Managed"="N"\r\n\r\n' "$key" "$name" ;;
    esac
  done
} | iconv -f UTF-8 -t UTF-16 > "$reg"
wine regedit /S "$(winpath "$reg")" >/dev/null 2>&1 </dev/null
