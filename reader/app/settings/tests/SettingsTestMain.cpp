// The window tests' main: GDI+, the base library and the control layer on the reader's theme,
// started once for the program as the reader starts them.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "ctl/ControlLayer.h"
#include "glint/Glint.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int rc = 0;
  {
    Glint::UIGdi ui;
    Glint::Library library;
    ui.Init("GDI", "GDI", "GDI", "GDI", &library);
    const std::wstring theme = settingstest::ThemeDirectory();
    const std::wstring root = theme.substr(0, theme.find_last_of(L'\\'));
    Glint::LoadGlintTheme(root, L"default");
    if (!StartControlLayer(theme)) std::fprintf(stderr, "theme files missing in %ls\n", theme.c_str());
    rc = RUN_ALL_TESTS();
    ShutdownControlLayer();
    Glint::GlintShutdown();
    ui.Shutdown();
  }
  return rc;
}
