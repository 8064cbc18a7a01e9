#!/usr/bin/env bash
# Makes a fresh 32-bit Wine prefix for a test run, inside the build folder, with the Chinese
# fonts under the faces the programs ask for.  Usage: make-wineprefix.sh <build folder>
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
# Not while a test run uses the prefix (see ctest-under-xvfb.sh).
exec 9>"$WINEPREFIX.run-lock"
flock 9
fonts_cache=${FOLIAN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/folianvesp-deps}/fonts

wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w

/usr/bin/python3 "$here/make-fonts.py" "$fonts_cache"
fonts_dir=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts_dir"
cp "$fonts_cache"/*.ttf "$fonts_dir/"
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$fonts_dir/"

# As on a Chinese Windows: the dialog faces map to SimSun, and Latin faces fall back to it
# for Chinese characters.
reg=$build/fonts.reg
{
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
  printf '"MS Shell Dlg"="SimSun"\r\n"MS Shell Dlg 2"="Tahoma"\r\n'
  printf '"NSimSun"="SimSun"\r\n"新宋体"="SimSun"\r\n\r\n'
  # A crashing test ends at once instead of waiting in the debugger.
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\r\n"Debugger"=""\r\n\r\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
  for face in Tahoma "Microsoft Sans Serif" "MS Sans Serif" Arial "Segoe UI"; do
    printf '"%s"=hex(7):%s\r\n' "$face" \
      "$(printf 'simsun.ttf,SimSun\0msyh.ttf,Microsoft YaHei\0\0' | iconv -t UTF-16LE | od -An -tx1 | tr -s ' \n' ',' | sed 's/^,//;s/,$//')"
  done
} | iconv -f UTF-8 -t UTF-16 > "$reg"
wine regedit /S "$(winpath "$reg")" >/dev/null 2>&1
wineserver -w

# A printer that writes into a file of the prefix (no print server runs here): Wine's
# PostScript driver on a port that Wine's spooler sends to drive_c/FolianVesp-printed.ps,
# made the default printer. Without the cross compiler the prefix has no printer.
printer_tool=$build/wine-file-printer.exe
if i686-w64-mingw32-gcc -municode -O1 -o "$printer_tool" "$here/wine-file-printer.c" \
    -lwinspool -lgdi32 2>/dev/null; then
  wine "$printer_tool" "$WINEPREFIX/drive_c/FolianVesp-printed.ps" >/dev/null 2>&1 ||
    echo "make-wineprefix: the file printer could not be defined" >&2
  wineserver -w
else
  echo "make-wineprefix: no cross compiler for the file printer" >&2
fi
