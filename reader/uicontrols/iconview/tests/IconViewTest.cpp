// The icon view with a null host and a recording owner: selection by clicks and keys, what it
// reports, items inserted and deleted (the scroll position kept in proportion), the items'
// background and templates of a recycled body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Doubles.h"
#include "bk/BkPools.h"
#include "ctl/BkIconView.h"
#include "ctl/BkScroll.h"
#include "ctl/ControlCreators.h"
#include "glint/TinyXml.h"

namespace {

// Items of 50 x 40 whose picture (the first child) is inset by 5 pixels; a second template of
// 100 x 40 paints through its owner. The body is 200 x 100 beside the bar: four items a row.
const char* kView = R"(<icon_view pos="0,0,-0,-0">
  <icon_body pos="0,0,-0,-0" multselect="%d" items_bg_skin="test_bg" draw-visibles-bg="1"
      items_bg_gap="3">
    <icon_item width="50" height="40"><div pos="5,5,-5,-5"/></icon_item>
  </icon_body>
  <icon_template>
    <icon_item width="100" height="40" customdraw="1"><div pos="5,5,-5,-5"/></icon_item>
  </icon_template>
</icon_view>)";

// Records where it was drawn.
class CBgSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("bg", tag); }
  const char* GetClass() override { return "bg"; }
  void Draw(HDC, int l, int t, int r, int b, uint32_t) override {
    last = RECT{l, t, r, b};
    ++draws;
  }
  int IsSingleState() override { return 1; }
  void GetSize(SIZE* out) override { *out = SIZE{0, 0}; }
  RECT last{};
  int draws = 0;
};

// The skin is made once and registered under the name used in kView. All tests share it, so a test
// that counts draws must reset the counter first.
CBgSkin* Background() {
  static CBgSkin* skin = [] {
    auto* s = new CBgSkin;
    GetSkinPool().Insert("test_bg", s);
    return s;
  }();
  return skin;
}

// The view asks GetKeyState for Shift and Ctrl, so the keys are faked in the thread's keyboard
// state; 0x80 is the bit for a key that is down.
void SetKeys(bool shift, bool control) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = control ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

class View {
 public:
  // The skin and the control classes must be registered before the view loads, because the markup
  // names both. Moving the view before adding items gives the body the width at which they wrap.
  explicit View(int items, int multselect = 1) {
    Background();
    RegisterControlCreators(CBkObjectPool::Instance());
    char xml[1024];
    std::snprintf(xml, sizeof(xml), kView, multselect);
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(xml));
    m_view = static_cast<CBkIconView*>(CBkObjectPool::Instance().CreateByTag("icon_view"));
    EXPECT_TRUE(m_view->Load(doc.RootElement()));
    m_view->SetNotify(&owner);
    WINDOWPOS wp{};
    // Room for four items a row beside the bar (the system's width without a skin).
    wp.cx = 200 + ::GetSystemMetrics(SM_CXVSCROLL);
    wp.cy = 100;
    m_view->Move(&wp);
    for (int i = 0; i < items; ++i) m_view->AddItem(FALSE, TRUE);
    SetKeys(false, false);
  }
  ~View() {
    SetKeys(false, false);
    // The view goes back to the pool, so a later View may receive the same object.
    m_view->Release();
    CBkObjectPool::Instance().Recycle(m_view);
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  CBkIconView* operator->() const { return m_view; }
  CBkIconBody* Body() const { return m_view->GetBody(); }
  // The centre of item n's picture.
  POINT At(int n) const {
    RECT r{};
    m_view->GetItemRect(&r, n);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Sends the click straight to the body. The modifiers travel in the flags, not in the keyboard
  // state, since that is where the body's mouse methods look.
  void Click(int n, UINT flags = 0) {
    POINT p = At(n);
    Body()->OnLButtonDown(MK_LBUTTON | flags, p.x, p.y);
    Body()->OnLButtonUp(flags, p.x, p.y, 1);
  }
  std::vector<int> Selection() const {
    std::vector<int> s;
    m_view->GetSelection(s);
    return s;
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const BkNotifyRecord& r : owner.records) codes.push_back(r.code);
    return codes;
  }
  // Gives the first match; the pointer is good only until the records change.
  const BkNotifyRecord* Find(uint32_t code) const {
    for (const BkNotifyRecord& r : owner.records)
      if (r.code == code) return &r;
    return nullptr;
  }
  bktest::CTestOwner owner;

 private:
  CBkIconView* m_view = nullptr;
};

TEST(IconView, LaysItemsOutInWrappingRows) {
  // Ten items make rows of four, four and two. Item 5 is the second in the second row, item 9 is
  // in the third, and three rows of 40 give 120.
  View view(10);
  EXPECT_EQ(10, view->GetItemCount());
  EXPECT_EQ(4, view->GetItemsPerRow());
  RECT r{};
  view->GetItemRect(&r, 5);
  EXPECT_EQ(50, r.left);
  EXPECT_EQ(40, r.top);
  EXPECT_EQ(120, view->GetContentHeight());
  EXPECT_EQ(80, view.Body()->GetItemTop(9));
  EXPECT_EQ(-1, view->ItemFromPoint(500, 5));
}

TEST(IconView, ClicksSelectByTheirModifiers) {
  struct Step {
    int item;  // -1: the gap inside item 0, beside its picture
    UINT flags;
    std::vector<int> want;
    bool selChanged;
  } steps[] = {
      {1, 0, {1}, true},
      {2, MK_CONTROL, {1, 2}, false},
      {1, MK_CONTROL, {2}, false},  // selected at the press: deselected
      {5, MK_SHIFT, {2, 3, 4, 5}, false},
      {3, MK_SHIFT, {2, 3}, false},
      {0, MK_SHIFT, {2, 1, 0}, false},  // from the anchor, in that direction
      {-1, 0, {}, false},
  };
  View view(10);
  // The steps share one view, so each starts from the selection the previous one left. The two
  // later Shift clicks still span from item 2, the anchor since the Ctrl click on 1.
  for (const Step& s : steps) {
    view.owner.records.clear();
    if (s.item >= 0) {
      view.Click(s.item, s.flags);
    } else {
      // The point 2,2 is in item 0's cell but outside its picture, so the press reports -1 while
      // the click reports 0.
      view.Body()->OnLButtonDown(MK_LBUTTON, 2, 2);
      view.Body()->OnLButtonUp(0, 2, 2, 1);
    }
    EXPECT_EQ(s.want, view.Selection()) << s.item;
    EXPECT_EQ(s.selChanged, view.Find(BKN_ICON_SELCHANGED) != nullptr) << s.item;
    const BkNotifyRecord* click = view.Find(BKN_ICON_CLICK);
    ASSERT_NE(nullptr, click) << s.item;
    EXPECT_EQ(s.item < 0 ? 0 : s.item, click->data);  // the gap still reports its item
    ASSERT_NE(nullptr, view.Find(513));
    EXPECT_EQ(s.item, view.Find(513)->data);
    // The index list and the items' check flags must agree after each step.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(view->IsItemSelected(i), view->GetItem(i, 0)->IsChecked()) << i;
  }
}

TEST(IconView, WithoutMultipleSelectionModifiedClicksSelectOne) {
  View view(6, 0);
  view.Click(1);
  // With multselect off, the Ctrl click takes the plain path and replaces item 1.
  view.Click(3, MK_CONTROL);
  EXPECT_EQ(std::vector<int>{3}, view.Selection());
}

TEST(IconView, ArrowKeysMoveBySteps) {
  struct Case {
    std::vector<int> selected;
    UINT key;
    bool shift;
    std::vector<int> want;
  } cases[] = {
      {{1}, VK_RIGHT, false, {2}},       {{1}, VK_DOWN, false, {5}},
      {{5}, VK_UP, false, {1}},          {{0}, VK_LEFT, false, {0}},
      {{1}, VK_UP, false, {1}},          // no row above: stays
      {{8}, VK_DOWN, false, {9}},        // cut to the last item
      {{1, 2}, VK_DOWN, true, {1, 2, 3, 4, 5, 6}},  // from the anchor to a row below the farthest
      {{5}, VK_LEFT, true, {5, 4}},      {{}, VK_RIGHT, false, {}},
  };
  for (const Case& c : cases) {
    // A new view for each case, so that no selection carries over. The keys are set after it is
    // built because the constructor releases them.
    View view(10);
    for (int i : c.selected) view->SelectItem(i, TRUE);
    SetKeys(c.shift, false);
    view->OnKeyDown(c.key, 1, 0);
    EXPECT_EQ(c.want, view.Selection()) << c.key << " from " << (c.selected.empty() ? -1 : c.selected[0]);
    bool changed = view.Find(BKN_ICON_SELCHANGED) != nullptr;
    // A change is reported only for a move without Shift. The two cases that would step before
    // item 0 report nothing, as the target is negative.
    EXPECT_EQ(!c.shift && !c.selected.empty() && c.want != c.selected, changed) << c.key;
  }
}

TEST(IconView, InOneRowUpAndDownKeepTheSelection) {
  View view(3);
  view->SelectItem(1, TRUE);
  // Three items don't wrap, so the row step is 0 and both keys aim at item 1 again.
  view->OnKeyDown(VK_DOWN, 1, 0);
  view->OnKeyDown(VK_UP, 1, 0);
  EXPECT_EQ(std::vector<int>{1}, view.Selection());
}

TEST(IconView, CtrlASelectsAllButCtrlWithTheKeypadOneDoesNot) {
  View view(5);
  SetKeys(false, true);
  // The keypad's key code 97 equals the character code of a small a, so a test for the letter by
  // that value would take it for Ctrl+A.
  view->OnKeyDown(97, 1, 0);
  EXPECT_TRUE(view.Selection().empty());
  view->OnKeyDown('A', 1, 0);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), view.Selection());
  ASSERT_NE(nullptr, view.Find(BKN_ICON_SELCHANGED));
  view.owner.records.clear();
  view->OnKeyDown(VK_DELETE, 1, 0);
  ASSERT_NE(nullptr, view.Find(BKN_ICON_KEYDOWN));
  // The key travels in the data field.
  EXPECT_EQ(VK_DELETE, view.Find(BKN_ICON_KEYDOWN)->data);
}

TEST(IconView, InsertingLeavesTheSelectionIndexesAlone) {
  View view(5);
  view->SelectItem(3, TRUE);
  // The result is the clamped index: -7 goes to 0, and with six items by then, 99 goes to 6.
  EXPECT_EQ(0, view->InsertItem(-7, TRUE));
  EXPECT_EQ(6, view->GetItemCount());
  EXPECT_EQ(std::vector<int>{3}, view.Selection());
  EXPECT_EQ(6, view->InsertItem(99, TRUE));
}

TEST(IconView, DeletingKeepsTheScrollPositionInProportion) {
  View view(40);  // ten rows of 40: 400 pixels in a body of 100
  CBkScroll* bar = view->GetScrollBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_TRUE(bar->IsVisibleEx(FALSE));
  // Stands in for the bar's own notice, to scroll the body to half of its 400 pixels.
  BkNotifyRecord scrolled{BKN_VSCROLL, 0, 0, bar, 200, 0};
  view->OnNotify(&scrolled);
  EXPECT_EQ(200, view.Body()->GetOffsetY());
  // The first three deletions leave ten rows and the offset at 200. The fourth leaves 36 items in
  // nine rows, so half of 360 gives 180.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(view->DeleteItem(0));
  EXPECT_EQ(360, view->GetContentHeight());
  EXPECT_EQ(180, view.Body()->GetOffsetY());
  EXPECT_EQ(180, bar->m_position);
  EXPECT_FALSE(view->DeleteItem(99));
  view->ClearItems();
  EXPECT_EQ(0, view->GetItemCount());
  EXPECT_EQ(0, view.Body()->GetOffsetY());
  // With no content left the bar is hidden again.
  EXPECT_FALSE(bar->IsVisibleEx(FALSE));
}

TEST(IconView, TheWheelScrollsAnEighthOfTheBodyAndTellsTheBar) {
  View view(40);
  // Bit 15 marks the downward turn. An eighth of 100 is 12 in whole pixels.
  view->OnMouseWheel(0, 0x8000 | 120, 10, 10);  // towards the user
  EXPECT_EQ(12, view.Body()->GetOffsetY());
  EXPECT_EQ(12, view->GetScrollBar()->m_position);
  view->OnMouseWheel(0, 120, 10, 10);
  // The second upward turn would reach -12 and is held at 0.
  view->OnMouseWheel(0, 120, 10, 10);
  EXPECT_EQ(0, view.Body()->GetOffsetY());
  ASSERT_NE(nullptr, view.Find(BKN_WHEELSCROLLED));
}

TEST(IconView, TheItemsBackgroundCoversOnlyTheRowsAndNothingWithoutItems) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  {
    View view(0);
    Background()->draws = 0;
    view.Body()->PaintContent(dc);
    EXPECT_EQ(0, Background()->draws);
  }
  {
    View view(6);
    Background()->draws = 0;
    view.Body()->PaintContent(dc);
    EXPECT_EQ(1, Background()->draws);
    EXPECT_EQ(-3, Background()->last.top);     // the gap above the first row
    // Six items fill two rows of 40, and the strip is 80 high counted from its raised top.
    EXPECT_EQ(-3 + 80, Background()->last.bottom);
  }
  ::DeleteDC(dc);
}

TEST(IconView, ItemsReportThroughTheBodyWithTheirIndex) {
  View view(2);
  // Template 0 is the one in icon_template with customdraw set; the template inside the body is
  // not counted among these.
  EXPECT_EQ(2, view->AddItemFromTemplate(0, FALSE, TRUE));
  EXPECT_EQ(0, view->AddItemFromTemplate(5, FALSE, TRUE));  // no such template
  view.owner.records.clear();
  HDC dc = ::CreateCompatibleDC(nullptr);
  view->GetItem(2, 0);
  // Painting the item directly sends its notice through the body, which adds index 2, and through
  // the view, which puts itself in as the sender.
  static_cast<CBkIconItem*>(static_cast<CBkWnd*>(view->GetItem(2, 0)))->PaintContent(dc);
  ::DeleteDC(dc);
  const BkNotifyRecord* drawn = view.Find(BKN_ICON_CUSTOMDRAW);
  ASSERT_NE(nullptr, drawn);
  EXPECT_EQ(2, drawn->data);
  EXPECT_EQ(static_cast<IBkWnd*>(view.operator->()), drawn->sender);
}

TEST(IconView, ItemDataAndSearchUseTheFirstChild) {
  View view(4);
  // The number is stored on the item's picture, which is its first child.
  EXPECT_TRUE(view->SetItemData(2, 77));
  EXPECT_FALSE(view->SetItemData(9, 1));
  EXPECT_EQ(77, view->GetItemData(2));
  EXPECT_EQ(2, view->FindItem(1, 77));
  EXPECT_EQ(-1, view->FindItem(1, 78));
}

TEST(IconView, ARecycledBodyDoesNotKeepItsOldTemplates) {
  { View first(1); }
  View second(1);  // the same objects again, through the free lists
  // The second load brings one template of its own; a count of 2 would mean that the first view's
  // was still there.
  EXPECT_EQ(1u, second.Body()->TemplateCount());
}

}  // namespace
