# Compiler and linker settings shared by every target.

add_compile_definitions(
  UNICODE _UNICODE
  WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0800
  NOMINMAX STRICT)
# SSE2 and its floating-point unit, as every Windows machine of the last fifteen years has
# (Windows requires it), tuned for current processors; the dependencies are built the same way
# (tools/build-deps.sh). Windows calls back with the stack aligned to 4 bytes only.
add_compile_options(-msse2 -mfpmath=sse -mstackrealign -mtune=generic)
add_compile_options(-Wall -Wno-unknown-pragmas -fno-strict-aliasing
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-invalid-offsetof>)

# Shared libgcc, libstdc++ and winpthread in every module, so that one exception runtime serves
# them all and exceptions carrying an HRESULT can cross module boundaries.
add_link_options(-shared-libgcc)
# Executables may use the whole 4 GiB address space of a 64-bit Windows.
set(CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS} -Wl,--large-address-aware")
# DLLs without the "lib" prefix, named exactly as the deliverables.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

# The compiler says where its own runtime DLLs are, whatever its version.
set(MINGW_RUNTIME_DLLS)
foreach(dll libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  # An unknown file comes back as its bare name.
  if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
  endif()
  get_filename_component(found "${found}" REALPATH)
  list(APPEND MINGW_RUNTIME_DLLS "${found}")
endforeach()
file(COPY ${MINGW_RUNTIME_DLLS} DESTINATION ${PROGRAM_DIR})

# zv_deliverable(<target>): puts a deliverable (program or DLL) into the program folder.
function(zv_deliverable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROGRAM_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${PROGRAM_DIR}
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
endfunction()

# zv_copy_to_program(<target> <source> <destination inside the program folder>): copies a data
# file or folder (templates, themes, images) into the program folder when <target> builds.
function(zv_copy_to_program target src dst)
  if(IS_DIRECTORY ${src})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${src} ${PROGRAM_DIR}/${dst})
  else()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${PROGRAM_DIR}/${dst})
  endif()
endfunction()
