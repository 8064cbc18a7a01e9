// A process that holds the visual-styles library before the first look-up gets its entry points,
// and the glyphs go through them (or the classic glyph while no style is active).
#include <gtest/gtest.h>

#include "CaptionTestSupport.h"

namespace {

TEST(UxThemeTable, EntryPointsOfALoadedLibrary) {
  HMODULE module = ::LoadLibraryW(L"uxtheme.dll");
  ASSERT_NE(nullptr, module);
  UxThemeApi* api = LoadUxThemeApi();
  EXPECT_EQ(1, api->loaded);
  EXPECT_NE(nullptr, api->OpenThemeData);
  EXPECT_NE(nullptr, api->CloseThemeData);
  EXPECT_NE(nullptr, api->DrawThemeBackground);
  EXPECT_NE(nullptr, api->SetWindowTheme);
  // Pinned: the entry points outlive the caller's reference.
  ::FreeLibrary(module);
  EXPECT_NE(nullptr, ::GetModuleHandleW(L"uxtheme.dll"));

  for (uint32_t state : {0u, static_cast<uint32_t>(BKS_CHECKED)}) {
    CBkCheckBox check;
    check.SetText(L"styled");
    RECT r{0, 0, 100, 20};
    check.SetRect(&r);
    check.SetState(state);
    captest::CCanvas canvas(100, 20);
    HDC dc = canvas.Dc();
    check.Paint(&dc);
    EXPECT_GT(canvas.Inked(check.GlyphSquare()), 10);
  }
}

}  // namespace
