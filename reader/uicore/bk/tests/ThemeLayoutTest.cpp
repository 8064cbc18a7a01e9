// The test theme from its folder, its archive, both (the archive wins) and a damaged archive
// beside its folder: the control model's style and skin files and a layout read through the
// base library, built into a control tree and painted in a window.
#include <gtest/gtest.h>

#include <string>

#include "Doubles.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "bk/BkPanel.h"
#include "bk/BkPools.h"
#include "glint/Glint.h"

namespace {

std::wstring Root(const wchar_t* which) { return glinttest::GeneratedFolder() + L"\\" + which; }

struct Source {
  const wchar_t* root;
  DWORD cell;  // the colour of the "cell" class in the copy that serves
};

class ThemeLayout : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Glint::LoadGlintTheme(Root(GetParam().root), L"default"));
    m_dir = Root(GetParam().root) + L"\\default\\";
    bktest::RegisterTestCreators();
  }
  void TearDown() override {
    if (m_tree) {
      m_tree->Release();
      CBkObjectPool::Instance().Recycle(m_tree);
    }
    BkStylePool::Instance().RemoveAll();
    ClearSkinPool();
  }
  glinttest::GlintSession m_session;
  std::wstring m_dir;
  CBkWnd* m_tree = nullptr;
};

TEST_P(ThemeLayout, LoadsIntoATreePaintedInAWindow) {
  Glint::TinyXml xml;
  ASSERT_EQ(1, LoadBkStyleXml(&xml, m_dir + L"bkstyle.xml"));
  ASSERT_NE(nullptr, BkStylePool::Instance().Find("cell"));
  // The base library's style.xml has another root: the pool stays as it is.
  EXPECT_EQ(0, LoadBkStyleXml(&xml, m_dir + L"style.xml"));
  EXPECT_NE(nullptr, BkStylePool::Instance().Find("cell"));
  ASSERT_EQ(1, bktest::LoadTestSkinXml(&xml, m_dir + L"bkskin.xml"));
  EXPECT_EQ(1u, GetSkinPool().Count());  // the first "button" stays, the unknown tag is skipped

  bktest::CTestHost host;
  ASSERT_NE(nullptr, host.CreateHost(240, 160));
  ASSERT_TRUE(xml.LoadFile(m_dir + L"layouts\\bkview.xml"));
  Glint::IXmlElement* root = xml.RootElement();
  ASSERT_NE(nullptr, root->Name());
  m_tree = CBkObjectPool::Instance().CreateByTag(root->Name());
  ASSERT_NE(nullptr, m_tree);
  m_tree->SetHostHwnd(host.m_hWnd);
  ASSERT_EQ(1, m_tree->Load(root));
  WINDOWPOS wp{nullptr, nullptr, 0, 0, 240, 160, 0};
  m_tree->Move(&wp);
  host.SetRoot(m_tree);
  EXPECT_EQ(3, static_cast<CBkPanel*>(m_tree)->GetChildCount());  // "nothing" skipped

  ::InvalidateRect(host.m_hWnd, nullptr, FALSE);
  ::UpdateWindow(host.m_hWnd);
  int w = 0, h = 0;
  std::vector<DWORD> shot = host.Print(&w, &h);
  ASSERT_EQ(240, w);
  auto at = [&](int x, int y) { return shot[static_cast<size_t>(y * w + x)]; };
  auto closeTo = [](DWORD got, DWORD want) {
    for (int s = 0; s < 24; s += 8) {
      int a = static_cast<int>((got >> s) & 0xFF), b = static_cast<int>((want >> s) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  };
  EXPECT_TRUE(closeTo(at(3, 3), 0xF0F0F0)) << std::hex << at(3, 3);             // margin
  EXPECT_TRUE(closeTo(at(20, 20), GetParam().cell)) << std::hex << at(20, 20);  // cell
  EXPECT_EQ(0x00FF00u, at(200, 20)) << std::hex << at(200, 20);                 // the skin
  EXPECT_TRUE(closeTo(at(20, 140), 0x000080)) << std::hex << at(20, 140);       // bottom div
  EXPECT_TRUE(closeTo(at(120, 132), 0xFFFFFF)) << std::hex << at(120, 132);     // centred in it

  // Hover reaches the skin's state.
  m_tree->OnMouseMove(0, 200, 20);
  ::UpdateWindow(host.m_hWnd);
  shot = host.Print(&w, &h);
  EXPECT_EQ(0xFFFF00u, at(200, 20)) << std::hex << at(200, 20);
}

INSTANTIATE_TEST_SUITE_P(Sources, ThemeLayout,
                         ::testing::Values(Source{L"folder", 0xFF0000}, Source{L"zip", 0xFF0000},
                                           Source{L"both", 0x0000FF},
                                           Source{L"damaged", 0xFF0000}));

}  // namespace
