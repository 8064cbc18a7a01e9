# Cross toolchain: 32-bit Windows, Debian's mingw-w64 with the posix thread model.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

set(MINGW_HOST i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER  ${MINGW_HOST}-windres)
set(CMAKE_AR           /usr/bin/${MINGW_HOST}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${MINGW_HOST}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SSE2 and its floating-point unit, as every Windows machine of the last fifteen years has
# (Windows requires it), tuned for current processors; the dependencies are built the same way
# (tools/build-deps.sh). Windows calls back with the stack aligned to 4 bytes only.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign -mtune=generic")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign -mtune=generic")
