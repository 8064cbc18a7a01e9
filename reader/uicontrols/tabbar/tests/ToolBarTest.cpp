// Tool bars: placement from each edge with spacing and hidden items, showing, hiding and
// enabling by id; the pin tool bar's selection sequences and what it reports.
#include <gtest/gtest.h>

#include <vector>

#include "Doubles.h"
#include "bk/BkPools.h"
#include "ctl/BkCreator.h"
#include "ctl/BkToolBar.h"
#include "glint/TinyXml.h"

namespace {

// Runs at each load; the tag check stops a second registration in the pool that all tests share.
void Register() {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  bktest::RegisterTestCreators();
  if (pool.HasTag("toolbar")) return;
  RegisterCreatorOf<CBkToolBar>(pool, "toolbar");
  RegisterCreatorOf<CBkPinToolBar>(pool, "pintoolbar");
  RegisterCreatorOf<CBkImageBtnWnd>(pool, "imgbtn");
}

// The caller owns the result and gives it back with Free. The cast is unchecked, so T has to match
// the root tag of the XML. The bar sits at (10, 5) rather than at the origin, so a layout that
// forgot the bar's own offset would fail.
template <class T>
T* Load(const char* xml, int cx = 200, int cy = 40) {
  Register();
  Glint::TinyXml doc;
  EXPECT_TRUE(doc.Parse(xml));
  CBkWnd* w = CBkObjectPool::Instance().CreateByTag(doc.RootElement()->Name());
  EXPECT_TRUE(w && w->Load(doc.RootElement()));
  WINDOWPOS wp{};
  wp.x = 10;
  wp.y = 5;
  wp.cx = cx;
  wp.cy = cy;
  w->Move(&wp);
  return static_cast<T*>(w);
}

// Release comes first, since after Recycle the window belongs to the pool again.
void Free(CBkWnd* w) {
  w->Release();
  CBkObjectPool::Instance().Recycle(w);
}

struct Placement {
  const char* alignment;
  RECT first, second;  // host coordinates of the bar at (10, 5), 200 x 40
};

TEST(ToolBar, PlacesItemsFromEachEdgeWithSpacing) {
  // From the left, 10 + 4 = 14 to 34, then 34 + 4 = 38 to 68. From the bottom, 45 - 4 - 10 = 31,
  // then 31 - 4 - 12 = 15. The spacing also separates the first item from the edge.
  const Placement cases[] = {
      {"horz-left", {14, 5, 34, 45}, {38, 5, 68, 45}},
      {"horz-right", {186, 5, 206, 45}, {152, 5, 182, 45}},  // right - 24, right - 24 - 4 - 30
      {"vert-top", {10, 9, 30, 19}, {10, 23, 40, 35}},
      {"vert-bottom", {10, 31, 30, 41}, {10, 15, 40, 27}},
  };
  for (const Placement& c : cases) {
    std::string xml = std::string("<toolbar alignment=\"") + c.alignment +
                      "\" alignment_size=\"4\"><ctl width=\"20\" height=\"10\" id=\"1\"/>"
                      "<ctl width=\"30\" height=\"12\" id=\"2\"/></toolbar>";
    // Horizontal bars use items of full height, so their rectangles span the bar from 5 to 45; the
    // vertical cases keep fixed heights to show the stacking.
    if (c.alignment[0] == 'h')
      xml = std::string("<toolbar alignment=\"") + c.alignment +
            "\" alignment_size=\"4\"><ctl width=\"20\" height=\"full\" id=\"1\"/>"
            "<ctl width=\"30\" height=\"full\" id=\"2\"/></toolbar>";
    auto* bar = Load<CBkToolBar>(xml.c_str());
    EXPECT_TRUE(::EqualRect(&c.first, &bar->FindChildById(1)->Rect())) << c.alignment;
    EXPECT_TRUE(::EqualRect(&c.second, &bar->FindChildById(2)->Rect())) << c.alignment;
    Free(bar);
  }
}

TEST(ToolBar, RefusesUnknownAlignmentAndResetsToDefaults) {
  auto* bar = Load<CBkToolBar>("<toolbar alignment=\"vert-top\" alignment_size=\"3\"/>");
  EXPECT_EQ(E_FAIL, bar->SetAttribute("alignment", "diagonal", 0));
  // A refused value leaves the alignment loaded before it in place.
  EXPECT_EQ(CBkToolBar::kVertTop, bar->GetAlignment());
  bar->Reset();
  EXPECT_EQ(CBkToolBar::kHorzLeft, bar->GetAlignment());
  EXPECT_EQ(0, bar->GetSpacing());
  Free(bar);
}

TEST(ToolBar, HiddenItemsGiveTheirPlaceAndTakeItBack) {
  auto* bar = Load<CBkToolBar>(
      "<toolbar><ctl width=\"20\" height=\"full\" id=\"1\"/><div id=\"2\" width=\"30\" "
      "height=\"full\"><ctl id=\"7\"/></div><ctl width=\"10\" height=\"full\" id=\"3\"/></toolbar>");
  CBkWnd* third = bar->FindChildById(3);
  // Without spacing the items start at 10, 30 and 60. Hiding the first takes its 20 away, which
  // puts the third at 40.
  EXPECT_EQ(60, third->Rect().left);
  bar->ShowItem(1, FALSE, TRUE);
  EXPECT_TRUE(bar->IsItemHidden(bar->FindChildById(1)));
  EXPECT_EQ(40, third->Rect().left);
  // Were the item listed twice, showing it once might not be enough; the next checks need a single
  // show to bring it back.
  bar->ShowItem(1, FALSE, TRUE);  // once in the list
  bar->ShowItem(1, TRUE, TRUE);
  EXPECT_FALSE(bar->IsItemHidden(bar->FindChildById(1)));
  EXPECT_EQ(60, third->Rect().left);
  // Item 7 sits inside the div, so hiding it enters it in the list without touching the placement
  // of the bar's own children.
  bar->ShowItem(7, FALSE, FALSE);  // found below a child
  EXPECT_TRUE(CBkToolBar::IsItemHidden(bar, bar->FindChildById(7)));
  bar->ShowItem(99, FALSE, TRUE);  // unknown: only the relayout
  EXPECT_EQ(60, third->Rect().left);
  EXPECT_FALSE(CBkToolBar::IsItemHidden(nullptr, third));
  bar->Reset();
  EXPECT_FALSE(bar->IsItemHidden(bar->FindChildById(7)));
  Free(bar);
}

TEST(ToolBar, EnablesOnlyImageButtons) {
  auto* bar = Load<CBkToolBar>("<toolbar><imgbtn id=\"1\" width=\"20\" height=\"full\"/><ctl id=\"2\"/></toolbar>");
  bar->EnableItem(1, FALSE);
  // Item 2 is no image button and id 3 does not exist; both calls must pass without effect.
  bar->EnableItem(2, FALSE);
  bar->EnableItem(3, FALSE);
  EXPECT_TRUE(bar->FindChildById(1)->IsDisabled());
  EXPECT_FALSE(bar->FindChildById(2)->IsDisabled());
  // The only image button is disabled, so there is no enabled one to count.
  EXPECT_EQ(nullptr, CBkToolBar::GetEnabledItemAt(bar, 0));
  bar->EnableItem(1, TRUE);
  EXPECT_EQ(bar->FindChildById(1), CBkToolBar::GetEnabledItemAt(bar, 0));
  Free(bar);
}

// Three switch buttons A B C (they keep the selected look through their own button-up), 20
// wide from x 10; reports as (code, index).
struct Report {
  uint32_t code;
  intptr_t index;
};

// A pin tool bar with three buttons and an owner that records its reports. The destructor frees
// the bar before the owner member goes.
class PinBar {
 public:
  explicit PinBar(int noTabSel) {
    // Without the mode the attribute is left out altogether, so those tests run on the bar's
    // default.
    const char* xml = noTabSel ? "<pintoolbar no_tab_sel=\"1\">%s</pintoolbar>"
                               : "<pintoolbar>%s</pintoolbar>";
    char text[512];
    wsprintfA(text, xml,
              "<imgbtn id=\"1\" type=\"switch\" width=\"20\" height=\"full\"/><imgbtn id=\"2\" type=\"switch\" width=\"20\" height=\"full\"/>"
              "<imgbtn id=\"3\" type=\"switch\" width=\"20\" height=\"full\"/>");
    bar = Load<CBkPinToolBar>(text);
    bar->SetNotify(&owner);
  }
  ~PinBar() { Free(bar); }
  CBkWnd* Button(int id) { return bar->FindChildById(id); }
  // Down and up both land two pixels inside the button's present rectangle, so a click still hits
  // after a relayout has moved it.
  void Click(int id) {
    const RECT& r = Button(id)->Rect();
    bar->OnLButtonDown(MK_LBUTTON, r.left + 2, r.top + 2);
    bar->OnLButtonUp(0, r.left + 2, r.top + 2, 1);
  }
  // Empties the record as it reads, so each call returns just what was reported since the last
  // one.
  std::vector<Report> Take() {
    std::vector<Report> out;
    for (const BkNotifyRecord& r : owner.records) {
      EXPECT_EQ(static_cast<IBkWnd*>(bar), r.sender);
      out.push_back({r.code, r.data});
    }
    owner.records.clear();
    return out;
  }
  bool Selected(int id) { return (Button(id)->GetState() & BKS_PRESSED) != 0; }

  CBkPinToolBar* bar = nullptr;
  bktest::CTestOwner owner;
};

void ExpectReports(const std::vector<Report>& want, const std::vector<Report>& got) {
  // The assertion leaves only this helper, not the calling test, but it keeps the loop from
  // reading past a shorter list.
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].code, got[i].code) << i;
    EXPECT_EQ(want[i].index, got[i].index) << i;
  }
}

TEST(PinToolBar, OneOfManySequence) {
  PinBar p(0);
  p.Click(1);
  ExpectReports({{BKN_TOOLBAR_ITEMSELECTED, 0}, {BKN_TOOLBAR_CLICK, 0}}, p.Take());
  // Button 1 still has the selected look, so the pass over the buttons reports its loss before
  // button 2 is selected.
  p.Click(2);
  ExpectReports({{BKN_TOOLBAR_ITEMDESELECTED, 0}, {BKN_TOOLBAR_ITEMSELECTED, 1},
                 {BKN_TOOLBAR_CLICK, 1}},
                p.Take());
  EXPECT_TRUE(p.Selected(2));
  EXPECT_FALSE(p.Selected(1));
  p.Click(2);  // again: no selected look, still the remembered one
  ExpectReports({{BKN_TOOLBAR_ITEMDESELECTED, 1}, {BKN_TOOLBAR_ITEMRECLICK, 1},
                 {BKN_TOOLBAR_CLICK, 1}},
                p.Take());
  EXPECT_FALSE(p.Selected(2));
  EXPECT_EQ(p.Button(2), p.bar->GetSelected());
  EXPECT_EQ(1, CBkPinToolBar::GetSelectedIndex(p.bar));
}

TEST(PinToolBar, ToggleModeEndsWithNoSelection) {
  PinBar p(1);
  p.Click(3);
  ExpectReports({{BKN_TOOLBAR_ITEMSELECTED, 2}, {BKN_TOOLBAR_CLICK, 2}}, p.Take());
  p.Click(3);
  // Index 2 is reported as deselected twice: once when the pass removes the selected look, once
  // when the toggle drops the remembered button. The report of no selection follows, and the click
  // comes last.
  ExpectReports({{BKN_TOOLBAR_ITEMDESELECTED, 2}, {BKN_TOOLBAR_ITEMDESELECTED, 2},
                 {BKN_TOOLBAR_NOSELECTION, 2}, {BKN_TOOLBAR_CLICK, 2}},
                p.Take());
  EXPECT_EQ(nullptr, p.bar->GetSelected());
  EXPECT_EQ(-1, CBkPinToolBar::GetSelectedIndex(p.bar));
}

TEST(PinToolBar, EachDeselectReportCarriesItsOwnButtonsIndex) {
  PinBar p(1);
  // Two buttons with the selected look, both after the clicked one.
  p.Button(2)->SetState(BKS_PRESSED);
  // Setting the states directly leaves no remembered button, so both reports can come only from
  // the pass over the buttons. They also show that the pass goes on after finding the clicked one.
  p.Button(3)->SetState(BKS_PRESSED);
  EXPECT_EQ(0, p.bar->SelectItem(static_cast<CBkImageBtnWnd*>(p.Button(1)), 0, 0));
  ExpectReports({{BKN_TOOLBAR_ITEMDESELECTED, 1}, {BKN_TOOLBAR_ITEMDESELECTED, 2},
                 {BKN_TOOLBAR_ITEMSELECTED, 0}},
                p.Take());
}

TEST(PinToolBar, HiddenAndDisabledButtonsAndOddInput) {
  PinBar p(0);
  // With A hidden, B covers 10 to 30 with index 0 and C covers 30 to 50 with index 1.
  p.bar->ShowItem(1, FALSE, TRUE);  // B and C move left; indexes count from B
  p.Click(3);
  ExpectReports({{BKN_TOOLBAR_ITEMSELECTED, 1}, {BKN_TOOLBAR_CLICK, 1}}, p.Take());
  p.bar->EnableItem(2, FALSE);
  p.Click(2);  // disabled: not hit
  // Not even a click is reported, because the button-up stops when no button is hit.
  EXPECT_TRUE(p.Take().empty());
  p.bar->OnLButtonUp(0, 500, 500, 1);  // on no button
  EXPECT_TRUE(p.Take().empty());
  EXPECT_EQ(-1, p.bar->SelectItem(nullptr, 0, 0));
  EXPECT_TRUE(p.Take().empty());
  EXPECT_EQ(1, p.bar->OnLButtonDown(MK_LBUTTON, 30, 10));
  p.bar->OnMouseLeave();
  ExpectReports({{BKN_TOOLBAR_MOUSELEAVE, 0}}, p.Take());
  // B is disabled and A hidden, so position 0 means C here, although C's report index is 1.
  CBkPinToolBar::SelectItemAt(0, p.bar);  // the first enabled, visible one is C
  EXPECT_EQ(p.Button(3), p.bar->GetSelected());
  p.bar->Reset();
  EXPECT_EQ(nullptr, p.bar->GetSelected());
  EXPECT_EQ(0, p.bar->GetNoTabSel());
}

}  // namespace
