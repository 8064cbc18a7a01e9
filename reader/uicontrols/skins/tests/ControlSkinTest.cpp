// Skins as the control model draws them: a control's style names a skin of the theme, and the
// control's state (a disabled ancestor included) picks the picture a pixel then shows.
#include <gtest/gtest.h>

#include "Doubles.h"
#include "SkinTestSupport.h"
#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "bk/MemoryDc.h"

namespace {

class ControlSkins : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_theme.Loaded());
    ASSERT_EQ(1, LoadBkSkinXml());
    ASSERT_EQ(1, LoadBkStyleXml());
  }
  skintest::CThemeSession m_theme{GetParam()};
};

TEST_P(ControlSkins, StatePicksThePictureOfTheStrip) {
  CBkDiv parent;
  RECT whole{0, 0, 100, 60};
  parent.SetRect(&whole);
  auto* button = new bktest::CTestControl;
  parent.AppendChild(button);
  RECT r{10, 10, 50, 30};
  button->SetRect(&r);
  button->SetClass("button");  // skin "button.states", stretched
  EXPECT_TRUE(button->HasStateVisuals());
  struct Case {
    uint32_t state, parentState;
    DWORD pixel;
  } cases[] = {
      {0, 0, 0xD02020},
      {BKS_HOVER, 0, 0x20D020},
      {BKS_HOVER | BKS_PRESSED, 0, 0x2020D0},
      {BKS_HOVER, BKS_DISABLED, 0x808080},  // a disabled ancestor disables the look
      {BKS_CHECKED | BKS_HOVER, BKS_DISABLED, 0xD0D020},
  };
  for (const Case& c : cases) {
    MemoryDc m;
    m.Prepare(whole, nullptr, false);
    ::PatBlt(m.Dc(), 0, 0, 100, 60, WHITENESS);
    button->SetState(c.state);
    parent.SetState(c.parentState);
    HDC dc = m.Dc();
    button->Paint(&dc);
    EXPECT_EQ(c.pixel, m.PixelAt(30, 20) & 0xFFFFFF) << c.state << "/" << c.parentState;
    EXPECT_EQ(0xFFFFFFu, m.PixelAt(60, 20) & 0xFFFFFF);
  }
  parent.Release();
}

TEST_P(ControlSkins, FrameSkinDrawsItsPiecesUnderTheControl) {
  bktest::CTestControl control;
  RECT r{0, 0, 60, 40};
  control.SetRect(&r);
  control.SetClass("frame");  // skin "background.frame"
  EXPECT_FALSE(control.HasStateVisuals());
  MemoryDc m;
  m.Prepare(r, nullptr, false);
  ::PatBlt(m.Dc(), 0, 0, 60, 40, WHITENESS);
  HDC dc = m.Dc();
  control.Paint(&dc);
  EXPECT_EQ(0x100000u, m.PixelAt(2, 2) & 0xFFFFFF);     // top-left corner
  EXPECT_EQ(0x200000u, m.PixelAt(57, 2) & 0xFFFFFF);    // top-right corner
  EXPECT_EQ(0x500000u, m.PixelAt(30, 1) & 0xFFFFFF);    // top edge
  EXPECT_EQ(0x900000u, m.PixelAt(30, 20) & 0xFFFFFF);   // centre, tiled
  EXPECT_EQ(0xA00000u, m.PixelAt(1, 38) & 0xFFFFFF);    // the overlay, drawn last
  EXPECT_EQ(0x400000u, m.PixelAt(57, 37) & 0xFFFFFF);   // bottom-right corner
}

INSTANTIATE_TEST_SUITE_P(Sources, ControlSkins, ::testing::Values(L"folder", L"zip"));

}  // namespace
