# Included by the folder's CMakeLists.txt (paths from the folder). The main window from the
# installed theme over the fake frame and the data library's history store (resource lock
# appdata): hidden windows in app_mainwnd_test, shown ones (dialogs, popups, a minimised or
# handed-over window) in app_mainwnd_shown_test, which also holds the screen. A real main
# window finds the tray by the reader's own title, and the shown test makes a fake tray of that
# title: both hold the reader's instance like the tests that run FolianVesp.exe, which must
# find no such window but their own.
set(MAINWND_TEST_SUPPORT tests/MainWindowSupport.cpp
    ${CMAKE_SOURCE_DIR}/reader/theme/tests/ThemeSupport.cpp)
set(MAINWND_TEST_LIBS zvappmainwnd zvappbookview appbook_test_support zvctlstartup glinttest_support
    zvbkdoubles zvtestshots ole32)
zv_add_test(app_mainwnd_test NO_MAIN
  SOURCES ${MAINWND_TEST_SUPPORT} tests/MainWindowTest.cpp tests/OpenRoadTest.cpp
  LIBS ${MAINWND_TEST_LIBS} LOCK reader_instance appdata hotkeys TIMEOUT 240)
zv_add_test(app_mainwnd_shown_test NO_MAIN
  SOURCES ${MAINWND_TEST_SUPPORT} tests/ShownWindowTest.cpp
  LIBS ${MAINWND_TEST_LIBS}
  LOCK reader_instance zv_log_receiver hotkeys screen_activation appdata TIMEOUT 240)
foreach(test app_mainwnd_test app_mainwnd_shown_test)
  target_include_directories(${test} PRIVATE ${CMAKE_SOURCE_DIR}/reader/uicore/glint/tests
    ${CMAKE_SOURCE_DIR}/reader/theme/tests)
  add_dependencies(${test} zvreadertheme)
endforeach()
