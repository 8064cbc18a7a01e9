// Test main of the program's tests: GDI+ and the base library run for the whole program, as
// the reader starts them. Started with a helper mode, it is instead the other process of the
// hand-over tests.
#include <windows.h>

#include <gtest/gtest.h>

#include "ProgramTestSupport.h"
#include "glint/Resources.h"
#include "glint/Theme.h"

int wmain(int argc, wchar_t** argv) {
  const int helper = programtest::RunHelperMode(argc, argv);
  if (helper >= 0) return helper;
  ::testing::InitGoogleTest(&argc, argv);
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const int rc = RUN_ALL_TESTS();
  Glint::GlintShutdown();
  ui.Shutdown();
  return rc;
}
