# Sourced by the scripts that run Wine: one place for the environment of the test prefix.
# Needs $build (the build folder).
build=$(cd "$build" && pwd)
export WINEPREFIX=${FOLIAN_WINEPREFIX:-$build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine takes its ANSI code page from the Unix locale: zh_CN.UTF-8 gives code page 936.
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# Windows path list of the program folder (deliverables and the runtime DLLs).
winpath() { local p; p=$(readlink -f "$1"); printf 'Z:%s' "${p//\//\\}"; }
export WINEPATH="$(winpath "$build/program")"
