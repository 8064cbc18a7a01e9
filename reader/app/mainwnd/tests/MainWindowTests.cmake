# Included by the folder's CMakeLists.txt (paths from the folder). The main window from the
# installed theme, hidden unless a test needs it shown, over the fake
# frame and the data library's history store (resource lock appdata).
zv_add_test(app_mainwnd_test NO_MAIN
  SOURCES tests/MainWindowSupport.cpp tests/MainWindowTest.cpp tests/OpenRoadTest.cpp
          ${CMAKE_SOURCE_DIR}/reader/theme/tests/ThemeSupport.cpp
  LIBS zvappmainwnd appbook_test_support zvctlstartup glinttest_support zvbkdoubles zvtestshots
       ole32
  LOCK appdata TIMEOUT 240)
target_include_directories(app_mainwnd_test PRIVATE ${CMAKE_SOURCE_DIR}/reader/uicore/glint/tests
  ${CMAKE_SOURCE_DIR}/reader/theme/tests)
add_dependencies(app_mainwnd_test zvreadertheme)
