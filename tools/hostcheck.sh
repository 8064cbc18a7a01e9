#!/usr/bin/env bash
# The PDF engine's fault-finding build for the host (x86_64 Linux, g++), beside the real one:
# Poppler from the same Debian source the set-up script unpacked, built with the address and
# undefined-behaviour sanitizers and, apart, with the thread sanitizer, each into a prefix of
# its own (the mingw prefix is not touched), and the engine's text reading with its stop sweep
# (enginelayers/pdfengine/hostcheck) over each. The engine's tests run the sweeps when they are
# there. Host packages: libfreetype-dev, libjpeg-dev, libpng-dev, zlib1g-dev, libfontconfig-dev.
# Usage: hostcheck.sh [asan|tsan]... (both when none); prints the sweeps' paths.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cache=${FOLIAN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/folianvesp-deps}
out=${FOLIAN_HOSTCHECK_DIR:-$cache/hostcheck}
src=$(ls -d "$cache"/src/poppler-[0-9]* 2>/dev/null | grep -v poppler-data | sort | tail -n1)
[ -n "$src" ] || { echo "no Poppler source in $cache/src: run tools/build-deps.sh first" >&2; exit 1; }
jobs=${HOSTCHECK_JOBS:-6}
mkdir -p "$out"

kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan)
for kind in "${kinds[@]}"; do
  case $kind in
    asan) flags="-fsanitize=address,undefined -fno-omit-frame-pointer"; sanitize="address,undefined" ;;
    tsan) flags="-fsanitize=thread"; sanitize="thread" ;;
    *) echo "unknown kind $kind" >&2; exit 2 ;;
  esac
  stamp=$out/$kind-prefix/.built-from
  if [ "$(cat "$stamp" 2>/dev/null)" != "$src" ]; then
    # Only the core the engine uses; no CMS or JPEG 2000 (their host packages are not needed
    # to find faults in the text reading and Splash).
    cmake -S "$src" -B "$out/$kind" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_INSTALL_PREFIX="$out/$kind-prefix" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags" \
      -DBUILD_SHARED_LIBS=OFF -DENABLE_SPLASH=ON -DENABLE_UTILS=OFF -DENABLE_CPP=OFF \
      -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF -DENABLE_GTK_DOC=OFF -DENABLE_QT5=OFF \
      -DENABLE_QT6=OFF -DENABLE_LIBCURL=OFF -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF -DENABLE_BOOST=OFF \
      -DWITH_Cairo=OFF -DWITH_GLIB=OFF -DWITH_TIFF=OFF -DWITH_NSS3=OFF -DENABLE_ZLIB=ON \
      -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=libjpeg -DENABLE_CMS=none \
      -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
      -DBUILD_MANUAL_TESTS=OFF -DENABLE_UNSTABLE_API_ABI_HEADERS=ON -DRUN_GPERF_IF_PRESENT=OFF \
      > "$out/$kind.log" 2>&1
    make -C "$out/$kind" -j"$jobs" poppler >> "$out/$kind.log" 2>&1 \
      && make -C "$out/$kind" install >> "$out/$kind.log" 2>&1 \
      || { tail -n 40 "$out/$kind.log" >&2; exit 1; }
    printf '%s\n' "$src" > "$stamp"
  fi
  cmake -S "$here/../enginelayers/pdfengine/hostcheck" -B "$out/sweep-$kind" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPOPPLER_HOST_PREFIX="$out/$kind-prefix" -DSANITIZE="$sanitize" > "$out/sweep-$kind.log" 2>&1
  make -C "$out/sweep-$kind" -j"$jobs" >> "$out/sweep-$kind.log" 2>&1 \
    || { tail -n 40 "$out/sweep-$kind.log" >&2; exit 1; }
  echo "$out/sweep-$kind/text_stop_sweep"
done
