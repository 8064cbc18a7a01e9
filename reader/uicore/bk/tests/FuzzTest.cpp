// Seeded mutations of layout texts and attribute values: whatever a theme holds, loading,
// laying out, painting and clicking the tree neither crashes nor hangs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkPanel.h"
#include "fuzz/Mutations.h"

namespace {

// Mixes the features whose parsing and layout can affect one another: centred and far-edge
// positions, scaling, an own DC, a style class, a hidden control and nested containers.
const char* kLayout =
    "<div class=\"frame\" crbg=\"F0F0F0\">"
    "<ctl id=\"1\" pos=\"10,10,60,40\" crbg=\"FF0000\" tooltip=\"t\"/>"
    "<pan id=\"2\" pos=\"|-50,|-20,|50,|20\" need-scale=\"1\" scale-x=\"0.5\" scale-y=\"2\">"
    "<ctl id=\"3\" pos=\"0,0,-0,-0\" ownDC=\"1\" round=\"4\"/></pan>"
    "<div id=\"4\" pos=\"-80,-60,-0,-0\" background=\"1\" click-done-sub=\"1\">"
    "<text id=\"5\" width=\"full\" height=\"20\"/><ctl id=\"6\" pos=\"5,5\" visible=\"0\"/></div>"
    "</div>";

TEST(LayoutFuzz, MutatedLayoutsNeverCrash) {
  bktest::RegisterTestCreators();
  // Gives the class used in the layout a real style with a margin, so that laying out the frame
  // has to take it into account.
  BkStylePool::Instance().GetOrAdd("frame").SetAttribute("margin", "4", 1);
  bktest::CTestHost host;
  ASSERT_NE(nullptr, host.CreateHidden(300, 200));
  // Pieces to build mutations from: single opening and closing tags that upset the nesting, and
  // numbers at the ends of the 32-bit range, with 99999999999 beyond it.
  const auto tokens = fuzz::Tokens<char>({"<div>",
                                          "<ctl/>",
                                          "<pan>",
                                          "</div>",
                                          "</pan>",
                                          "<text/>",
                                          " pos=\"",
                                          "|-",
                                          ",",
                                          "-0",
                                          "\"",
                                          " width=\"full\"",
                                          " height=\"-5\"",
                                          " need-scale=\"1\"",
                                          " scale-x=\"1e30\"",
                                          " ownDC=\"1\"",
                                          " round=\"99999\"",
                                          " visible=\"0\"",
                                          " crbg=\"",
                                          " class=\"frame\"",
                                          "2147483647",
                                          "-2147483648",
                                          "99999999999"});
  const std::vector<char> valid(kLayout, kLayout + std::strlen(kLayout));
  // The fixed seed gives the same inputs on each run, so a case number from a failure trace can be
  // repeated.
  fuzz::CRandom random(0xB0C0);
  MemoryDc back;
  back.Prepare(RECT{0, 0, 300, 200}, nullptr, false);
  int loaded = 0;
  for (int i = 0; i < 3000; ++i) {
    // Each case starts from the valid text again, so damage does not pile up over the cases.
    std::vector<char> input = valid;
    std::string how = fuzz::Mutate(input, random, tokens);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    std::string text(input.begin(), input.end());
    CBkWnd* root = bktest::LoadLayout(text.c_str(), host.m_hWnd);
    // A refused layout is a fine result here; the rest of the loop needs a tree.
    if (!root) continue;
    ++loaded;
    host.SetRoot(root);
    WINDOWPOS wp{nullptr, nullptr, 0, 0, 300, 200, 0};
    root->Move(&wp);
    HDC dc = back.Dc();
    ::SelectClipRgn(dc, nullptr);
    root->Paint(&dc);
    // Below gives values under its argument, so x runs from -10 to 309 and y from -10 to 209:
    // points just outside each side of the 300 x 200 root are tried as well.
    int x = static_cast<int>(random.Below(320)) - 10, y = static_cast<int>(random.Below(220)) - 10;
    root->OnMouseMove(0, x, y);
    root->OnLButtonDown(MK_LBUTTON, x, y);
    // Swapping the coordinates moves the pointer away from the press. A press at 250,40 is dragged
    // to and released at 40,250, below the root.
    root->OnMouseMove(MK_LBUTTON, y, x);
    root->OnLButtonUp(0, y, x, 1);
    root->OnLButtonDblClk(0, x, y);
    root->OnRButtonDown(0, x, y);
    root->OnRButtonUp(0, x, y, 1);
    root->OnMouseLeave();
    int value = 0;
    root->QueryAccept(x, y, &value);
    root->Drop(0, x, y, &value);
    // Whatever took the press, the release must have given the capture back.
    EXPECT_EQ(nullptr, host.Capture());
    // The host lets go of the root before it is recycled, so the messages pumped below do not find
    // a returned tree through it.
    host.SetRoot(nullptr);
    root->Release();
    CBkObjectPool::Instance().Recycle(root);
    // Runs the messages this case has posted, so that they do not collect over 3000 cases or
    // arrive during the next one.
    bktest::CTestHost::Pump();
  }
  EXPECT_GT(loaded, 100);  // the mutations reach the loader, not only the parser
  // The style pool is shared by the whole process; a leftover frame style would show up in other
  // tests.
  BkStylePool::Instance().RemoveAll();
}

TEST(ValueFuzz, AttributeValuesNeverCrash) {
  const auto tokens = fuzz::Tokens<char>({"|", "-", ",", "0", "2147483647", "FF", "zz", " "});
  const std::vector<std::string> seeds = {"|-50,10,|50,30", "0,0,-0,-0", "FF8000", "25"};
  fuzz::CRandom random(0xC01D);
  // The child sits in a div with a real rectangle, so each parsed position is also applied in a
  // layout and not merely stored.
  CBkDiv parent;
  RECT r{0, 0, 200, 100};
  parent.SetRect(&r);
  auto* child = new bktest::CTestControl;
  parent.AppendChild(child);
  for (int i = 0; i < 3000; ++i) {
    const std::string& seed = seeds[random.Below(seeds.size())];
    std::vector<char> input(seed.begin(), seed.end());
    std::string how = fuzz::Mutate(input, random, tokens);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    std::string text(input.begin(), input.end());
    ParsePosAttribute(text.c_str(), child, 0);
    BkPosRecord pos;
    child->GetPos(&pos);
    // The child is reused, so this also holds for a record left from an earlier case: no text may
    // give more than four values.
    EXPECT_LE(pos.count, 4);
    ParseHexColor(text.c_str());
    HexToInt(-1, text.c_str());
    BkStyle style;
    style.SetAttribute("textmode", text.c_str(), 1);
    style.SetAttribute("cursor", text.c_str(), 1);
  }
  parent.Release();
}

}  // namespace
