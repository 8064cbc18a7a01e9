// The theme files of the control layer read from the test theme's folder and from its
// archive alone: skins of every kind, styles, strings, and the png pool's animated images.
#include <gtest/gtest.h>

#include <typeinfo>

#include "SkinTestSupport.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"

namespace {

class ThemeLoaders : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override { ASSERT_TRUE(m_theme.Loaded()); }
  skintest::CThemeSession m_theme{GetParam()};
};

TEST_P(ThemeLoaders, SkinFileFillsThePoolByName) {
  ASSERT_EQ(1, LoadBkSkinXml());
  struct Case {
    const char* name;
    const char* kind;
  } cases[] = {
      {"imglst.states", "imglst"},   {"png.states", "png"},         {"png.nine", "png"},
      {"button.states", "button"},   {"color.plain", "color"},      {"gradation.vert", "gradation"},
      {"edit.plain", "edit"},        {"gif.four", "gif"},           {"background.frame", "background"},
      {"tile.strip", "tile"},        {"bgborder.plain", "bgborder"}, {"progress.bar", "progress"},
      {"progress.ring", "progress"}, {"scroll.vert", "scroll"},     {"slider.horz", "slider"},
  };
  for (const Case& c : cases) {
    CBkSkinBase* skin = FindSkin(c.name);
    ASSERT_NE(nullptr, skin) << c.name;
    EXPECT_STREQ(c.kind, skin->GetClass()) << c.name;
    EXPECT_TRUE(skin->IsClass(c.kind)) << c.name;
  }
  // The first "png.states" stays; an unknown kind and a skin without a name are skipped.
  EXPECT_EQ("states", static_cast<CBkPngSkin*>(FindSkin("png.states"))->Src());
  EXPECT_EQ(nullptr, FindSkin("unknown.kind"));
  SIZE size{};
  FindSkin("png.nine")->GetSize(&size);
  EXPECT_EQ(12, size.cx);
  EXPECT_EQ(12, size.cy);
}

TEST_P(ThemeLoaders, GifSkinsReadFramesAndDelaysThroughThePool) {
  ASSERT_EQ(1, LoadBkSkinXml());
  auto* four = dynamic_cast<CBkGifSkin*>(FindSkin("gif.four"));
  ASSERT_NE(nullptr, four);
  ASSERT_NE(nullptr, four->GetImage());
  EXPECT_EQ(4u, four->FrameCount());
  EXPECT_EQ(std::vector<UINT>({10, 20, 30, 40}), four->FrameDelays());
  SIZE size{};
  four->GetSize(&size);
  EXPECT_EQ(8, size.cx);
  EXPECT_TRUE(four->SelectFrame(2));
  EXPECT_FALSE(four->SelectFrame(4));
  // Frame 2 is blue.
  skintest::CDib dib(20, 20);
  four->Draw(dib.Dc(), 2, 2, 20, 20, 0);
  EXPECT_EQ(0x0000FFu, dib.PixelAt(5, 5));
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(15, 15));
  // Without delays, undecodable or missing: no delays, nothing drawn, no failure.
  for (const char* name : {"gif.nodelay", "gif.broken", "gif.missing"}) {
    auto* gif = dynamic_cast<CBkGifSkin*>(FindSkin(name));
    ASSERT_NE(nullptr, gif) << name;
    EXPECT_EQ(0u, gif->FrameDelay(0)) << name;
    skintest::CDib other(20, 20);
    skintest::CRecorder recorder;
    if (std::string(name) != "gif.nodelay") {
      gif->Draw(other.Dc(), 0, 0, 20, 20, 0);
      EXPECT_TRUE(recorder.calls.empty()) << name;
    }
  }
  EXPECT_EQ(2u, dynamic_cast<CBkGifSkin*>(FindSkin("gif.nodelay"))->FrameCount());
  // Release forgets the delays.
  four->OnRelease();
  EXPECT_EQ(0u, four->FrameCount());
  EXPECT_TRUE(four->FrameDelays().empty());
}

TEST_P(ThemeLoaders, StylesAndStrings) {
  ASSERT_EQ(1, LoadBkStyleXml());
  BkStyle* panel = BkStylePool::Instance().Find("panel");
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(0xF0F0F0u, panel->crbg);  // the second "panel" adds to the first
  EXPECT_EQ(0x101010u, panel->crtext);
  EXPECT_NE(nullptr, BkStylePool::Instance().Find(""));
  EXPECT_EQ("button.states", BkStylePool::Instance().Find("button")->skin);

  ASSERT_EQ(1, LoadBkStringXml());
  EXPECT_EQ(L"OK", GetBkString(1));
  EXPECT_EQ(L"\u4e66\u67b6", GetBkString(3));
  EXPECT_EQ(L"Open %str1", GetBkString(10));
  EXPECT_EQ(L"", GetBkString(11));
  EXPECT_EQ(L"", GetBkString(99));  // unknown: added with an empty text
}

INSTANTIATE_TEST_SUITE_P(Sources, ThemeLoaders, ::testing::Values(L"folder", L"zip"));

}  // namespace
