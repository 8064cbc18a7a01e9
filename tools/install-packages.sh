#!/usr/bin/env bash
# Installs the Debian packages the build and the test run need (as root).
# Safe to run again: apt only installs what is missing.
set -euo pipefail

pkgs=(
  g++-mingw-w64-i686-posix mingw-w64-i686-dev binutils-mingw-w64-i686
  cmake ninja-build make patch dpkg-dev xz-utils nasm
  wine wine32:i386
  xvfb xauth x11-utils
  fonts-wqy-zenhei fonts-wqy-microhei fonts-wine fonts-dejavu-core
  python3-fonttools
  locales
  librapidxml-dev libz-mingw-w64-dev
  googletest
  imagemagick
  poppler-utils mupdf-tools
)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Wine takes its ANSI code page from the Unix locale: zh_CN.UTF-8 gives code page 936.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
