// "file": children from another layout of the theme; includes that loop stop at a depth limit
// with the innermost element empty; missing or broken files leave an empty container.
#include <gtest/gtest.h>

#include <string>

#include "Doubles.h"
#include "TestSupport.h"
#include "ctl/BkCreator.h"
#include "ctl/BkDivs.h"
#include "ctl/BkFile.h"
#include "ctl/ThemeResources.h"
#include "glint/TinyXml.h"

namespace {

class FileInclude : public ::testing::Test {
 protected:
  void SetUp() override {
    CBkObjectPool& pool = CBkObjectPool::Instance();
    if (!pool.HasTag("file")) {
      RegisterCreatorOf<bktest::CTestControl>(pool, "ctl");
      RegisterCreatorOf<CBkDiv>(pool, "div");
      RegisterCreatorOf<CBkDivV>(pool, "divV");
      RegisterCreatorOf<CBkFile>(pool, "file");
    }
    SetThemeDirectory(m_folder.Path());
    m_folder.Write(L"two.xml", R"(<ctl id="1" width="10" height="10"/><ctl id="2"/>)");
    m_folder.Write(L"layouts\\nested.xml", R"(<divV id="5"><file src="two.xml"/></divV>)");
    m_folder.Write(L"self.xml", R"(<file src="self.xml"/>)");
    m_folder.Write(L"selfdiv.xml", R"(<div><ctl/><file src="selfdiv.xml"/></div>)");
    m_folder.Write(L"ping.xml", R"(<file src="pong.xml"/>)");
    m_folder.Write(L"pong.xml", R"(<div><file src="ping.xml"/></div>)");
    m_folder.Write(L"broken.xml", R"(<ctl id="1"><ctl)");
    m_folder.Write(L"empty.xml", "");
  }
  void TearDown() override {
    SetThemeDirectory(std::wstring());
    Give();
  }
  CBkFile* Load(const char* xml) {
    Give();
    Glint::TinyXml doc;
    if (!doc.Parse(xml)) return nullptr;
    m_root = CBkObjectPool::Instance().CreateByTag(doc.RootElement()->Name());
    if (!m_root) return nullptr;
    m_loaded = m_root->Load(doc.RootElement());
    return dynamic_cast<CBkFile*>(m_root);
  }
  void Give() {
    if (!m_root) return;
    m_root->Release();
    CBkObjectPool::Instance().Recycle(m_root);
    m_root = nullptr;
  }
  // How many file elements are nested in the tree, each inside the last one's children.
  static int FileDepth(CBkWnd* w) {
    auto* panel = dynamic_cast<CBkPanel*>(w);
    if (!panel) return 0;
    int deepest = 0;
    for (int i = 0; i < panel->GetChildCount(); ++i)
      deepest = std::max(deepest, FileDepth(panel->GetChildAt(i)));
    return deepest + (dynamic_cast<CBkFile*>(w) ? 1 : 0);
  }

  glinttest::TempFolder m_folder;
  CBkWnd* m_root = nullptr;
  int m_loaded = -1;
};

TEST_F(FileInclude, ChildrenComeFromTheNamedFile) {
  CBkFile* file = Load(R"(<file src="two.xml" width="50" height="40"><ctl id="9"/></file>)");
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(1, m_loaded);
  // The root and the element after it; the file element's own child is not read.
  ASSERT_EQ(2, file->GetChildCount());
  EXPECT_EQ(1, file->GetChildAt(0)->GetID());
  EXPECT_EQ(2, file->GetChildAt(1)->GetID());
  EXPECT_EQ(nullptr, file->FindChildById(9));
  EXPECT_EQ(file->GetKey(), file->GetChildAt(0)->GetParentKey());
  BkPosRecord pos;
  file->GetPos(&pos);
  EXPECT_EQ(1, pos.count);
  EXPECT_EQ(50, pos.item[0].value);
}

TEST_F(FileInclude, IncludedFilesIncludeFurther) {
  Load(R"(<file src="layouts\nested.xml"/>)");
  ASSERT_NE(nullptr, m_root);
  CBkWnd* divV = static_cast<CBkPanel*>(m_root)->FindChildById(5);
  ASSERT_NE(nullptr, divV);
  EXPECT_NE(nullptr, static_cast<CBkPanel*>(m_root)->FindChildById(2));
}

// What cannot be included leaves the file element in place, empty, and nothing else broken.
TEST_F(FileInclude, WhatCannotBeIncludedLeavesItEmpty) {
  const char* cases[] = {
      R"(<file src="missing.xml"/>)", R"(<file src=""/>)",       R"(<file/>)",
      R"(<file src="broken.xml"/>)",  R"(<file src="empty.xml"/>)", R"(<file src="..\none\x.xml"/>)",
  };
  for (const char* xml : cases) {
    CBkFile* file = Load(xml);
    ASSERT_NE(nullptr, file) << xml;
    EXPECT_EQ(1, m_loaded) << xml;
    EXPECT_EQ(0, file->GetChildCount()) << xml;
  }
  // Inside a container the empty element stays as a child.
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse(R"(<div><file src="missing.xml"/><ctl id="3"/></div>)"));
  Give();
  m_root = CBkObjectPool::Instance().CreateByTag("div");
  ASSERT_EQ(1, m_root->Load(doc.RootElement()));
  EXPECT_EQ(2, static_cast<CBkPanel*>(m_root)->GetChildCount());
}

TEST_F(FileInclude, LoopsStopAtTheDepthLimit) {
  const char* cases[] = {R"(<file src="self.xml"/>)", R"(<file src="selfdiv.xml"/>)",
                         R"(<file src="ping.xml"/>)"};
  for (const char* xml : cases) {
    CBkFile* file = Load(xml);
    ASSERT_NE(nullptr, file) << xml;
    EXPECT_EQ(1, m_loaded) << xml;
    EXPECT_EQ(CBkFile::kMaxIncludeDepth + 1, FileDepth(file)) << xml;
  }
  // The next load starts from the top again.
  CBkFile* again = Load(R"(<file src="two.xml"/>)");
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(2, again->GetChildCount());
}

TEST_F(FileInclude, NoThemeDirectoryIncludesNothing) {
  SetThemeDirectory(std::wstring());
  CBkFile* file = Load(R"(<file src="two.xml"/>)");
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(0, file->GetChildCount());
}

}  // namespace
