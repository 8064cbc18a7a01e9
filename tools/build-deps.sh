#!/usr/bin/env bash
# Builds the third-party libraries for i686 mingw from Debian's source packages into a cache
# outside the repository. A library is rebuilt only when it is missing or its Debian version
# changed. Prints the prefix (include/, lib/) on the last line of its output.
set -euo pipefail

cache=${FOLIAN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/folianvesp-deps}
prefix=$cache/prefix
host=i686-w64-mingw32
jobs=$(nproc)
mkdir -p "$cache/src" "$prefix"

# A private apt configuration with deb-src lines derived from the machine's own sources,
# so that nothing in the system's apt set-up changes.
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
{
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done
} > "$apt_dir/sources.list.d/derived.list"
: > "$apt_dir/sources.list.d/derived.sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" >> "$apt_dir/sources.list.d/derived.sources"
  printf '\n' >> "$apt_dir/sources.list.d/derived.sources"
done
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o Debug::NoLocking=1 -o APT::Sandbox::User=root -q)
lists_stamp=$apt_dir/lists/.updated
if [ ! -f "$lists_stamp" ] || [ -n "$(find "$lists_stamp" -mmin +1440 2>/dev/null)" ]; then
  apt-get "${apt_opts[@]}" update >/dev/null || echo "warning: apt-get update of the source lists reported errors" >&2
  touch "$lists_stamp"
fi

# fetch <source package>: unpacks the source (with Debian's patches when the .dsc is there,
# otherwise the upstream tarball alone) and prints its directory.
fetch() {
  local pkg=$1 uris dir ver
  uris=$(apt-get "${apt_opts[@]}" source --print-uris "$pkg" 2>/dev/null | sed -n "s/^'\([^']*\)' \([^ ]*\) .*/\1 \2/p")
  [ -n "$uris" ] || { echo "no source found for $pkg" >&2; return 1; }
  ver=$(printf '%s\n' "$uris" | awk '{print $2}' | sed -n 's/.*_\(.*\)\.dsc$/\1/p')
  [ -n "$ver" ] || ver=$(printf '%s\n' "$uris" | awk '{print $2}' | sed -n 's/.*_\(.*\)\.orig\.tar\..*/\1/p' | head -n1)
  dir=$cache/src/$pkg-$ver
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.dl"; mkdir -p "$dir.dl"
    local have_dsc=0 uri name
    while read -r uri name; do
      if /usr/lib/apt/apt-helper download-file "$uri" "$dir.dl/$name" >/dev/null 2>&1; then
        case $name in *.dsc) have_dsc=1 ;; esac
      fi
    done <<< "$uris"
    if [ $have_dsc = 1 ] && (cd "$dir.dl" && dpkg-source --no-check -x ./*.dsc "$dir" >/dev/null 2>&1); then
      :
    else
      local orig
      orig=$(ls "$dir.dl"/*.orig.tar.* 2>/dev/null | grep -v '\.asc$' | head -n1)
      [ -n "$orig" ] || { echo "no upstream tarball for $pkg" >&2; return 1; }
      mkdir -p "$dir" && tar -xf "$orig" -C "$dir" --strip-components=1
    fi
    rm -rf "$dir.dl"; rm -f "$cache/src/"*.tar.*
    touch "$dir/.unpacked"
  fi
  printf '%s\n%s\n' "$dir" "$ver"
}

# Every library is compiled for the processor every Windows machine of the last fifteen years
# has: SSE2 and its floating-point unit (Windows itself requires SSE2) instead of the compiler's
# i686 default of x87 arithmetic, tuned for current processors. -mstackrealign: Windows and
# code built by other compilers call in with the stack aligned to 4 bytes only, and SSE code
# may keep 16-byte values on the stack. cmake/Project.cmake gives our own
# code the same flags.
target_flags="-msse2 -mfpmath=sse -mstackrealign -mtune=generic"
# The recipe's number is part of every stamp: a change of flags or of a library's options
# below raises it, and every library built by an earlier recipe is built again.
recipe=3

# built <name> <version>: true when that version is already in the prefix, built by this recipe.
built() { [ "$(cat "$prefix/.stamp-$1" 2>/dev/null)" = "$2 recipe $recipe" ]; }
mark() { printf '%s recipe %s' "$2" "$recipe" > "$prefix/.stamp-$1"; }

# zlib comes from Debian's mingw package; it is copied into the prefix so the build has one root.
zlib_ver=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
if ! built zlib "$zlib_ver"; then
  mkdir -p "$prefix/include" "$prefix/lib"
  cp /usr/$host/include/zlib.h /usr/$host/include/zconf.h "$prefix/include/"
  cp /usr/$host/lib/libz.a "$prefix/lib/"
  mark zlib "$zlib_ver"
fi

# RapidXML is header-only: Debian's headers get an include folder of their own, so that the
# host's /usr/include never reaches the cross compiler.
rapid_ver=$(dpkg-query -W -f='${Version}' librapidxml-dev)
if ! built rapidxml "$rapid_ver"; then
  mkdir -p "$prefix/include/rapidxml"
  cp /usr/include/rapidxml/*.hpp "$prefix/include/rapidxml/"
  mark rapidxml "$rapid_ver"
fi

toolchain_env=(CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
               "CFLAGS=-O2 $target_flags" "CXXFLAGS=-O2 $target_flags")
cmake_flags=("-DCMAKE_C_FLAGS=$target_flags" "-DCMAKE_CXX_FLAGS=$target_flags")

out=$(fetch libpng1.6); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built libpng "$ver"; then
  b=$cache/build/libpng; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && env "${toolchain_env[@]}" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
     "$src/configure" --host=$host --prefix="$prefix" --disable-shared --enable-static \
   && make -j"$jobs" && make install) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark libpng "$ver"
fi

out=$(fetch libjpeg-turbo); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built libjpeg "$ver"; then
  b=$cache/build/libjpeg; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && cmake -S "$src" -B . -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=X86 \
     -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_RC_COMPILER=$host-windres \
     -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
     -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF "${cmake_flags[@]}" \
     -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm \
   && make -j"$jobs" && make install) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark libjpeg "$ver"
fi

out=$(fetch tinyxml); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built tinyxml "$ver"; then
  b=$cache/build/tinyxml; rm -rf "$b"; mkdir -p "$b"
  for f in tinyxml tinyxmlparser tinyxmlerror tinystr; do
    $host-g++-posix -O2 $target_flags -c "$src/$f.cpp" -o "$b/$f.o"
  done
  $host-ar rcs "$prefix/lib/libtinyxml.a" "$b"/*.o
  cp "$src/tinyxml.h" "$src/tinystr.h" "$prefix/include/"
  mark tinyxml "$ver"
fi

out=$(fetch openssl); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built openssl "$ver"; then
  b=$cache/build/openssl; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && "$src/Configure" mingw --cross-compile-prefix=$host- no-shared no-tests $target_flags \
     --prefix="$prefix" --libdir=lib \
   && make -j"$jobs" build_libs && make install_dev) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark openssl "$ver"
fi

# FreeType renders the glyphs of the PDF engine; it reads zlib-packed fonts and nothing else
# of the optional kinds (no HarfBuzz, Brotli, bzip2 or PNG glyphs).
out=$(fetch freetype); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built freetype "$ver"; then
  b=$cache/build/freetype; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && cmake -S "$src" -B . -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=X86 \
     -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_RC_COMPILER=$host-windres \
     -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
     "${cmake_flags[@]}" \
     -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
     -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
   && make -j"$jobs" && make install) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark freetype "$ver"
fi

# OpenJPEG decodes the JPEG 2000 images of PDF files (the library alone, no codec programs).
out=$(fetch openjpeg2); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built openjpeg2 "$ver"; then
  b=$cache/build/openjpeg2; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && cmake -S "$src" -B . -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=X86 \
     -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_RC_COMPILER=$host-windres \
     -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
     "${cmake_flags[@]}" \
     -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF \
     -DBUILD_DOC=OFF \
   && make -j"$jobs" && make install) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark openjpeg2 "$ver"
fi

# Little CMS turns the colour spaces of PDF images into the screen's.
out=$(fetch lcms2); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built lcms2 "$ver"; then
  b=$cache/build/lcms2; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && env "${toolchain_env[@]}" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
     "$src/configure" --host=$host --prefix="$prefix" --disable-shared --enable-static \
     --without-jpeg --without-tiff --without-zlib \
   && make -j"$jobs" -C src && make -C src install && make install-pkgconfigDATA \
   && make -C include install) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark lcms2 "$ver"
fi

# Poppler's core and its Splash renderer over FreeType: the PDF engine's library (OPJ_STATIC:
# OpenJPEG is the static library, not its DLL). Nothing of
# its front ends (utilities, glib, Qt, C++ wrapper) and none of Cairo, NSS, curl or Boost.
# Fonts that a file does not embed are looked up in the Windows fonts folder.
# _GTHREAD_USE_*MUTEX_INIT_FUNC: every array and dictionary the library parses has a mutex;
# with the compiler's default static initialiser its destructor never frees what the threads
# library made at the first lock, about 18 bytes an object (tens of kilobytes a page drawn),
# so the mutexes are made and destroyed by function.
out=$(fetch poppler); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built poppler "$ver"; then
  b=$cache/build/poppler; rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && cmake -S "$src" -B . -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=X86 \
     -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_CXX_COMPILER=$host-g++-posix \
     -DCMAKE_RC_COMPILER=$host-windres \
     -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
     -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
     -DCMAKE_PREFIX_PATH="$prefix" -DPKG_CONFIG_EXECUTABLE=/bin/false \
     -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
     "-DCMAKE_CXX_FLAGS=$target_flags -DOPJ_STATIC -D_GTHREAD_USE_MUTEX_INIT_FUNC -D_GTHREAD_USE_RECURSIVE_MUTEX_INIT_FUNC" \
     "-DCMAKE_C_FLAGS=$target_flags -DOPJ_STATIC" \
     -DBUILD_SHARED_LIBS=OFF -DFONT_CONFIGURATION=win32 -DENABLE_SPLASH=ON \
     -DENABLE_UTILS=OFF -DENABLE_CPP=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF \
     -DENABLE_GTK_DOC=OFF -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_LIBCURL=OFF \
     -DENABLE_NSS3=OFF -DENABLE_GPGME=OFF -DENABLE_BOOST=OFF -DWITH_Cairo=OFF \
     -DWITH_GLIB=OFF -DWITH_TIFF=OFF -DWITH_NSS3=OFF -DENABLE_ZLIB=ON \
     -DENABLE_LIBOPENJPEG=openjpeg2 -DENABLE_DCTDECODER=libjpeg -DENABLE_CMS=lcms2 \
     -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
     -DBUILD_MANUAL_TESTS=OFF -DENABLE_UNSTABLE_API_ABI_HEADERS=ON -DRUN_GPERF_IF_PRESENT=OFF \
   && make -j"$jobs" poppler && make install DESTDIR="$b/stage") > "$b.log" 2>&1 \
   || { tail -n 60 "$b.log" >&2; exit 1; }
  # Moved into the prefix file by file (a rename each): other builds may be linking against it.
  (cd "$b/stage$prefix" && find . -type f | while read -r f; do
     mkdir -p "$prefix/${f%/*}" && mv -f "$f" "$prefix/$f"; done)
  mark poppler "$ver"
fi

# Poppler's data files (data only, nothing is compiled): the CMaps and CID-to-Unicode tables
# that a font a file names but does not embed needs, above all the Chinese, Japanese and Korean
# collections. Installed into the prefix's share/poppler; the build copies them beside the
# program.
out=$(fetch poppler-data); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built poppler-data "$ver"; then
  b=$cache/build/poppler-data; rm -rf "$b"; mkdir -p "$b"
  (cd "$src" && make install prefix="$prefix" datadir="$prefix/share" \
     pkgdatadir="$prefix/share/poppler" \
   && cp COPYING COPYING.adobe COPYING.gpl2 "$prefix/share/poppler/") > "$b.log" 2>&1 \
   || { tail -n 40 "$b.log" >&2; exit 1; }
  mark poppler-data "$ver"
fi

# mimalloc serves the PDF engine's allocations (Wine's heap takes one lock for every thread and
# has no low-fragmentation front end): the static library alone, without its override of
# malloc (the engine sends its own allocations to it, enginelayers/pdfengine/src/alloc), no tests.
# Its map of the segments it owns (what tells its pointers from others') covers the lower 2 GiB
# on 32-bit systems only; our programs may use all 4 GiB, so a copy of the sources gets a map of
# all 4 (1,024 bits). And the map's quick answer takes a set bit for "ours" anywhere in the bit's
# 4 MiB window, but a huge block's segment may be shorter than the window: the rest is the
# system's, where other heaps put their blocks, and the engine's free then handed a block of
# the runtime's heap to mimalloc, which wrote its free list into it. The copy checks the
# segment's end there too, as the slow path already does. The local revision is in the stamp.
out=$(fetch mimalloc); src=${out%%$'\n'*}; ver=${out##*$'\n'}
mimalloc_local=segment-end.1
if ! built mimalloc "$ver+$mimalloc_local"; then
  b=$cache/build/mimalloc; rm -rf "$b" "$b.src"; mkdir -p "$b"; cp -a "$src" "$b.src"
  sed -i 's/^#define MI_MAX_ADDRESS    ((size_t)2 << 30)   \/\/ 2Gb$/#define MI_MAX_ADDRESS    ((unsigned long long)4 << 30)/' \
    "$b.src/src/segment-cache.c"
  grep -q '^#define MI_MAX_ADDRESS    ((unsigned long long)4 << 30)$' "$b.src/src/segment-cache.c" \
    || { echo "mimalloc: the segment map's bound was not found" >&2; exit 1; }
  sed -i '/^  if mi_likely((mask & ((uintptr_t)1 << bitidx)) != 0) {$/a\
    if mi_unlikely((uint8_t*)p >= (uint8_t*)segment + mi_segment_size(segment)) return NULL;' \
    "$b.src/src/segment-cache.c"
  grep -q '^    if mi_unlikely((uint8_t\*)p >= (uint8_t\*)segment + mi_segment_size(segment)) return NULL;$' \
    "$b.src/src/segment-cache.c" \
    || { echo "mimalloc: the segment map's quick answer was not found" >&2; exit 1; }
  (cd "$b" && cmake -S "$b.src" -B . -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=X86 \
     -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_CXX_COMPILER=$host-g++-posix \
     -DCMAKE_RC_COMPILER=$host-windres \
     -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "${cmake_flags[@]}" \
     -DMI_BUILD_SHARED=OFF -DMI_BUILD_STATIC=ON -DMI_BUILD_OBJECT=OFF -DMI_BUILD_TESTS=OFF \
     -DMI_OVERRIDE=OFF -DMI_INSTALL_TOPLEVEL=ON \
   && make -j"$jobs" && make install) > "$b.log" 2>&1 || { tail -n 40 "$b.log" >&2; exit 1; }
  mark mimalloc "$ver+$mimalloc_local"
fi

# A fast pow for the PDF engine (linked with --wrap=pow, enginelayers/pdfengine/src/mathfast):
# Little CMS's tone curves call pow for every pixel of a picture in an ICC colour space, and the
# compiler runtime's pow (as Wine's msvcrt's) is slow x87 code. musl's portable C pow (within
# 0.52 ULP, table-driven) is compiled alone with its few helpers against mingw's own headers,
# renamed fastpow_pow; its internal headers ask for <endian.h> and <features.h>, which mingw
# has not, so two small stand-ins say little-endian and nothing.
out=$(fetch musl); src=${out%%$'\n'*}; ver=${out##*$'\n'}
if ! built fastpow "$ver"; then
  b=$cache/build/fastpow; rm -rf "$b"; mkdir -p "$b/shim"
  printf '#define __LITTLE_ENDIAN 1234\n#define __BIG_ENDIAN 4321\n#define __BYTE_ORDER __LITTLE_ENDIAN\n' \
    > "$b/shim/endian.h"
  : > "$b/shim/features.h"
  (cd "$b" && for f in pow pow_data exp_data __math_oflow __math_uflow __math_xflow \
                       __math_invalid __math_divzero; do
     $host-gcc-posix -O2 $target_flags -std=c99 -Dhidden= -Dpow=fastpow_pow -I"$b/shim" \
       -I"$src/src/internal" -I"$src/arch/generic" -c "$src/src/math/$f.c" -o "$f.o" || exit 1
   done && rm -f libfastpow.a && $host-ar rcs libfastpow.a ./*.o \
   && mkdir -p "$prefix/lib" && cp libfastpow.a "$prefix/lib/libfastpow.a.tmp" \
   && mv -f "$prefix/lib/libfastpow.a.tmp" "$prefix/lib/libfastpow.a") > "$b.log" 2>&1 \
   || { tail -n 40 "$b.log" >&2; exit 1; }
  mark fastpow "$ver"
fi

echo "$prefix"
