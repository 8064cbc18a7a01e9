# GoogleTest and GoogleMock, built for the target from Debian's sources.
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# Test executables run under Wine through the wrapper, in the test prefix of this build.
configure_file(${CMAKE_SOURCE_DIR}/tools/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

# zv_add_test(<target> SOURCES ... [LIBS ...] [LOCK <resource>...] [TIMEOUT <s>] [NO_MAIN])
# Builds a GoogleTest executable into the tests folder and registers each of its tests with
# CTest. Tests run as separate processes in parallel: give a LOCK to tests that share a fixed
# per-user path. The foreground is shared too: a test that takes it (a window shown active, a
# modal run, a message box) holds screen_activation like the tests that type or click into their
# own windows, whose keys and clicks it would take.
function(zv_add_test target)
  cmake_parse_arguments(T "NO_MAIN" "TIMEOUT" "SOURCES;LIBS;LOCK" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${target} PRIVATE GTest::gmock GTest::gtest)
  else()
    target_link_libraries(${target} PRIVATE GTest::gmock GTest::gtest_main)
  endif()
  # Each program's end waits for the threads it started to finish starting (a process of
  # Wine's that ends while one starts can die after its last line).
  target_link_libraries(${target} PRIVATE ${T_LIBS} zvtestexit)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESTS_DIR}
    CROSSCOMPILING_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${TESTS_DIR}
    PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LOCK)
    # The locks go on after discovery, from the list of the tests it found: a list value
    # passed through gtest_discover_tests's PROPERTIES keeps only its first element.
    # A test that drives the real program with the real mouse owns the whole screen: another
    # test's window under the pointer or taking the foreground would take its clicks and keys.
    set(serial "")
    if("reader_instance" IN_LIST T_LOCK AND "real_mouse" IN_LIST T_LOCK)
      set(serial " RUN_SERIAL TRUE")
    endif()
    set(lock_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_locks.cmake)
    file(WRITE ${lock_file}
      "foreach(test IN LISTS ${target}_TESTS)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK \"${T_LOCK}\"${serial})\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lock_file})
  endif()
endfunction()
