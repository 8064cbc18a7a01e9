// Dialogs of the test theme, read from its folder and from its archive.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "bk/BkPools.h"
#include "glint/Glint.h"

namespace {

// The parameter names a subfolder of the generated files. The same checks run on each, so both
// ways of storing the theme must give the same dialogs.
class ThemeDialog : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    std::wstring root = glinttest::GeneratedFolder() + L"\\" + GetParam();
    ASSERT_TRUE(Glint::LoadGlintTheme(root, L"default"));
    SetThemeDirectory(root + L"\\default");
    bktest::RegisterTestCreators();
    Glint::TinyXml xml;
    LoadBkStyleXml(&xml, root + L"\\default\\bkstyle.xml");
  }
  void TearDown() override {
    // The theme directory and the style pool are shared by the whole process, so both are reset;
    // otherwise the next case could find the styles of this one.
    SetThemeDirectory(L"");
    BkStylePool::Instance().RemoveAll();
  }
  // As a member it is constructed before SetUp loads the theme and destroyed after TearDown.
  glinttest::GlintSession m_session;
};

TEST_P(ThemeDialog, ShowsItsDialogLayout) {
  CBkDialog dialog;
  HWND w = dialog.CreateFromXml(L"dialog.xml", nullptr);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(std::wstring(L"\x4e66"), dialog.GetTitle());
  EXPECT_EQ(RGB(0, 255, 0), dialog.GetTaborder()->GetFocusColor());
  dialog.ShowDialog(TRUE);
  // tabdefault 2: the second control is current once shown.
  EXPECT_EQ(static_cast<IBkWnd*>(dialog.FindChildById(2)), dialog.GetTaborder()->GetCurrent());
  dlgtest::Shot shot = dlgtest::Capture(w);
  // An ASSERT, because outside the shot At() returns 0xFFFFFFFF, and Near compares just the low 24
  // bits and would take that for white.
  ASSERT_EQ(240, shot.width);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, shot.At(20, 20))) << std::hex << shot.At(20, 20);
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, shot.At(200, 20))) << std::hex << shot.At(200, 20);
  EXPECT_TRUE(dlgtest::Near(0x000080u, shot.At(10, 150))) << std::hex << shot.At(10, 150);
  EXPECT_TRUE(dlgtest::Near(0xFFFF00u, shot.At(120, 130))) << std::hex << shot.At(120, 130);
  EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, shot.At(120, 70))) << std::hex << shot.At(120, 70);
}

TEST_P(ThemeDialog, BuildsTheMainWindow) {
  CBkDialog dialog;
  HWND w = CreateMainDialogFromXml(&dialog, nullptr);
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(::IsWindowVisible(w));
  EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(::GetWindowLongW(w, GWL_STYLE) & WS_THICKFRAME);
  EXPECT_EQ(dialog.FindChildById(10), dialog.GetFocusChild());
  // Captured after CreateMainDialogFromXml alone: unlike the dialog above, the main window is
  // already visible without a ShowDialog call.
  dlgtest::Shot shot = dlgtest::Capture(w);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, shot.At(50, 20))) << std::hex << shot.At(50, 20);  // the "cell" class of the theme's style file
  EXPECT_TRUE(dlgtest::Near(0x00FF00u, shot.At(300, 20))) << std::hex << shot.At(300, 20);
}

INSTANTIATE_TEST_SUITE_P(Sources, ThemeDialog, ::testing::Values(L"folder", L"zip"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& i) {
                           // Test names are narrow strings and the parameter is a wide one; its
                           // first letter is enough to tell the two values apart.
                           return std::string(i.param[0] == L'f' ? "folder" : "zip");
                         });

}  // namespace
