// Seeded mutations of layouts of the flow containers and includes: loading, laying out at
// random offsets and sizes, painting and giving the tree back neither crash nor hang.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "ctl/BkCreator.h"
#include "ctl/BkDivs.h"
#include "ctl/BkFile.h"
#include "ctl/ThemeResources.h"
#include "fuzz/Mutations.h"
#include "glint/TinyXml.h"

namespace {

// Nests all three flow containers and adds a hidden child, a zero-sized one, a nested file and a
// file that includes itself, so that small mutations reach many layout paths.
const char* kLayout =
    "<divV crbg=\"F0F0F0\"><divH right_align=\"1\" height=\"20\"><ctl width=\"10\" height=\"5\"/>"
    "<ctl width=\"full\" height=\"5\"/></divH>"
    "<divZ items_offset_h=\"3\" items_offset_v=\"2\" scrollbg=\"1\" crbg=\"00FF00\" height=\"60\">"
    "<ctl width=\"30\" height=\"20\"/><ctl width=\"30\" height=\"20\" visible=\"0\"/>"
    "<ctl width=\"0\" height=\"0\"/></divZ>"
    "<file src=\"part.xml\" height=\"30\"/><div pos=\"0,0,-0,-0\"><file src=\"loop.xml\"/></div>"
    "</divV>";

TEST(ContainerFuzz, MutatedLayoutsNeverCrash) {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  RegisterCreatorOf<bktest::CTestControl>(pool, "ctl");
  RegisterCreatorOf<CBkDiv>(pool, "div");
  RegisterCreatorOf<CBkDivH>(pool, "divH");
  RegisterCreatorOf<CBkDivV>(pool, "divV");
  RegisterCreatorOf<CBkDivZ>(pool, "divZ");
  RegisterCreatorOf<CBkFile>(pool, "file");
  glinttest::TempFolder folder;
  folder.Write(L"part.xml", "<divH><ctl width=\"5\" height=\"5\"/></divH><ctl/>");
  // Includes itself, so loading ends only if the file control stops the recursion.
  folder.Write(L"loop.xml", "<divZ><file src=\"loop.xml\"/></divZ>");
  SetThemeDirectory(folder.Path());

  bktest::CTestHost host;
  ASSERT_NE(nullptr, host.CreateHidden(300, 200));
  // Whole tags and attribute openings keep many mutants parseable. The numbers sit at both ends of
  // a 32-bit int, and the last one lies beyond it.
  const auto tokens = fuzz::Tokens<char>(
      {"<divH>", "<divV>", "<divZ>", "</divH>", "</divV>", "</divZ>", "<ctl/>", "<file src=\"",
       "part.xml", "loop.xml", "\"/>", " width=\"", " height=\"", "full", "-5", "\"",
       " right_align=\"1\"", " items_offset_h=\"", " items_offset_v=\"", " scrollbg=\"1\"",
       " visible=\"0\"", "2147483647", "-2147483648", "99999999999"});
  const std::vector<char> valid(kLayout, kLayout + std::strlen(kLayout));
  // The fixed seed repeats the same sequence, so a case number in a failure trace leads back to
  // its input.
  fuzz::CRandom random(0xD1F5);
  MemoryDc back;
  back.Prepare(RECT{0, 0, 300, 200}, nullptr, false);
  int loaded = 0;
  for (int i = 0; i < 1500; ++i) {
    std::vector<char> input = valid;
    std::string how = fuzz::Mutate(input, random, tokens);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    std::string text(input.begin(), input.end());
    Glint::TinyXml doc;
    // Broken markup is an expected result of mutation and is skipped; it doesn't fail the test.
    if (!doc.Parse(text.c_str()) || !doc.RootElement()->Name()) continue;
    CBkWnd* root = pool.CreateByTag(doc.RootElement()->Name());
    if (!root) continue;
    root->SetHostHwnd(host.m_hWnd);
    if (root->Load(doc.RootElement())) {
      ++loaded;
      host.SetRoot(root);
      for (int pass = 0; pass < 2; ++pass) {
        // Subtracting 100 makes some offsets negative: a draw of 30 gives -70, a scroll to before
        // the start.
        int offset = static_cast<int>(random.Below(400)) - 100;
        // A mutation may change the root's tag, so the type is tested at run time; a root of
        // another kind is just moved and painted.
        if (auto* v = dynamic_cast<CBkDivV*>(root)) v->SetOffsetY(offset);
        if (auto* z = dynamic_cast<CBkDivZ*>(root)) z->SetOffsetY(offset);
        if (auto* h = dynamic_cast<CBkDivH*>(root)) h->SetOffsetX(offset);
        WINDOWPOS wp{nullptr, nullptr, 0, 0, static_cast<int>(random.Below(320)),
                     static_cast<int>(random.Below(220)), 0};
        root->Move(&wp);
        if (auto* z = dynamic_cast<CBkDivZ*>(root)) z->GetContentHeight();
        HDC dc = back.Dc();
        ::SelectClipRgn(dc, nullptr);
        root->Paint(&dc);
      }
      // The host must let go of the root before the tree is released and recycled below.
      host.SetRoot(nullptr);
    }
    // Reached after a failed load too, so a partly built tree is also given back.
    root->Release();
    pool.Recycle(root);
    bktest::CTestHost::Pump();
  }
  // Without this floor the test could pass with nearly every input skipped and no layout
  // exercised.
  EXPECT_GT(loaded, 100);
  SetThemeDirectory(std::wstring());
}

}  // namespace
