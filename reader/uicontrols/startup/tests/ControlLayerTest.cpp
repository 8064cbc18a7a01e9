// The control layer's start-up with the test theme (folder and archive) and its shut-down.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkPngPool.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "glint/TinyXml.h"

namespace {

class ControlLayer : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void TearDown() override {
    ShutdownControlLayer();
    SetThemeDirectory(std::wstring());
    ClearBkStrings();
    BkStylePool::Instance().RemoveAll();
  }
  std::wstring Root() const { return glinttest::ProgramFolder() + L"\\ctltheme\\" + GetParam(); }
  glinttest::GlintSession m_session;
};

TEST_P(ControlLayer, StartsWithTheThemeAndShutsDownTwice) {
  ASSERT_TRUE(Glint::LoadGlintTheme(Root(), L"default"));
  EXPECT_EQ(1, StartControlLayer(Root() + L"\\default"));
  CBkObjectPool& pool = CBkObjectPool::Instance();
  EXPECT_TRUE(pool.HasTag("div"));
  EXPECT_TRUE(pool.HasTag("file"));
  EXPECT_EQ(L"OK", GetBkString(1));
  EXPECT_NE(0u, GetSkinPool().Count());
  EXPECT_NE(nullptr, BkStylePool::Instance().Find("button"));

  // A layout that includes another file of the theme.
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse(R"(<file src="layouts\gallery_part.xml"/>)"));
  CBkWnd* file = pool.CreateByTag("file");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(1, file->Load(doc.RootElement()));
  EXPECT_EQ(1, static_cast<CBkPanel*>(file)->GetChildCount());

  ShutdownControlLayer();  // the control still in use goes with its creator
  EXPECT_FALSE(pool.HasTag("div"));
  EXPECT_EQ(0u, GetSkinPool().Count());
  EXPECT_EQ(0u, BkPngPool::Instance().Count());
  ShutdownControlLayer();
}

INSTANTIATE_TEST_SUITE_P(Sources, ControlLayer, ::testing::Values(L"folder", L"zip"));

// Without theme files the layer still starts: creators registered, nothing else read.
TEST(ControlLayerWithoutTheme, StartsWithTheCreatorsOnly) {
  glinttest::TempFolder empty;
  EXPECT_EQ(0, StartControlLayer(empty.Path()));
  EXPECT_TRUE(CBkObjectPool::Instance().HasTag("divH"));
  EXPECT_EQ(0u, GetSkinPool().Count());
  EXPECT_EQ(0, StartControlLayer(empty.Path() + L"\\missing"));
  ShutdownControlLayer();
  SetThemeDirectory(std::wstring());
  EXPECT_FALSE(CBkObjectPool::Instance().HasTag("divH"));
}

}  // namespace
