// The list header: the sort cycle of its elements and what it reports, the sort arrow's place,
// border drags within their limits, column widths and clones of columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Doubles.h"
#include "bk/BkPools.h"
#include "ctl/BkCreator.h"
#include "ctl/BkListHead.h"
#include "glint/TinyXml.h"

namespace {

// An element that copies itself, so columns can be cloned.
class CCopyable : public bktest::CTestControl {
 public:
  CCopyable() = default;
  // The base gets the source explicitly; a copy constructor that left it out would
  // default-construct the base and lose its state.
  CCopyable(const CCopyable& other) : bktest::CTestControl(other) {}
  const char* GetClass() override { return "cell"; }
  IBkWnd* Clone() override { return new CCopyable(*this); }
};

// The sort arrow: 8 x 6, remembers where and in which state it was drawn.
class CArrowSkin : public CBkSkinBase {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("arrow", tag); }
  const char* GetClass() override { return "arrow"; }
  void Draw(HDC, int l, int t, int r, int b, uint32_t state) override {
    last = RECT{l, t, r, b};
    lastState = state;
    ++draws;
  }
  int IsSingleState() override { return 0; }
  // The expected arrow rectangles below are worked out from this size.
  void GetSize(SIZE* out) override { *out = SIZE{8, 6}; }
  RECT last{};
  uint32_t lastState = 0;
  int draws = 0;
};

// Made and put in the skin pool on the first call, then shared by the tests that follow. What it
// remembers carries over between them, so a test must reset draws before counting.
CArrowSkin* Arrow() {
  static CArrowSkin* skin = [] {
    auto* s = new CArrowSkin;
    GetSkinPool().Insert("test_arrow", s);
    return s;
  }();
  return skin;
}

// The tag check keeps later Head objects from registering the creators again, since the object
// pool outlives them.
void Register() {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  Arrow();
  if (pool.HasTag("list_head")) return;
  RegisterCreatorOf<CBkListHead>(pool, "list_head");
  RegisterCreatorOf<CBkListCol>(pool, "list_col");
  RegisterCreatorOf<CCopyable>(pool, "cell");
}

// Three columns: 100 and 60 wide, and the rest (not resizable); each with two elements side by side.
const char* kHead = R"(<list_head sort_arrow="test_arrow" allow-drag="1">
  <list_col width="100" height="full" min_width="30"><cell pos="0,0,50,-0"/>
    <cell pos="50,0,-0,-0"/></list_col>
  <list_col width="60" height="full"><cell pos="0,0,-0,-0"/></list_col>
  <list_col width="full" height="full"><cell pos="0,0,-0,-0"/></list_col>
  <text>not a column</text>
</list_head>)";

// Owns one loaded header and the owner that records its notifications. At 300 by 20 the three
// columns of kHead come out 100, 60 and 140 wide, and the x values in the tests rest on that.
class Head {
 public:
  explicit Head(const char* xml = kHead) {
    Register();
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(xml));
    m_head = static_cast<CBkListHead*>(CBkObjectPool::Instance().CreateByTag("list_head"));
    EXPECT_TRUE(m_head->Load(doc.RootElement()));
    m_head->SetNotify(&owner);
    WINDOWPOS wp{};
    wp.cx = 300;
    wp.cy = 20;
    m_head->Move(&wp);
  }
  // The header is released before it goes back to the pool. This body runs before the members are
  // destroyed, so the recording owner still exists while the header is taken down.
  ~Head() {
    m_head->Release();
    CBkObjectPool::Instance().Recycle(m_head);
  }
  Head(const Head&) = delete;
  Head& operator=(const Head&) = delete;
  CBkListHead* operator->() const { return m_head; }
  CBkWnd* Element(int column, int index) const {
    return static_cast<CBkPanel*>(m_head->GetChildAt(column))->GetChildAt(index);
  }
  // The last argument of 1 marks the release as a real click that is reported. With 0 the header
  // sorts silently, as a test below shows.
  void Click(int x, int y) {
    m_head->OnLButtonDown(MK_LBUTTON, x, y);
    m_head->OnLButtonUp(0, x, y, 1);
  }
  bktest::CTestOwner owner;

 private:
  CBkListHead* m_head = nullptr;
};

TEST(ListHead, MakesColumnsOnlyOfColumnElements) {
  Head head;
  ASSERT_EQ(3, head->GetChildCount());
  EXPECT_STREQ("list_col", head->GetChildAt(2)->GetClass());
  EXPECT_EQ(100 + 60 + 140, head->GetContentWidth());
}

// The elements are told apart by x: 10 and 70 fall into the two halves of column 0, and 120 into
// column 1, which starts at 100.
TEST(ListHead, ClicksCycleTheSortStateAndReportColumnElementAndState) {
  Head head;
  struct Step {
    int x;
    int column, element, state;
  } steps[] = {
      {10, 0, 0, 1}, {10, 0, 0, 2}, {10, 0, 0, 1},  // one element: 1, 2, 1
      {70, 0, 1, 1},                                // another starts at 1 and clears the first
      {120, 1, 0, 1}, {120, 1, 0, 2},
  };
  for (const Step& s : steps) {
    head.owner.records.clear();
    head.Click(s.x, 5);
    ASSERT_EQ(1u, head.owner.records.size()) << s.x;
    const BkNotifyRecord& r = head.owner.records[0];
    EXPECT_EQ(BKN_LIST_HEADCLICK, r.code);
    // The column is in the low byte, the element in the next and the state from bit 16 up. A first
    // click on element 1 of column 0 gives 1 << 8 | 1 << 16, which is 65792.
    EXPECT_EQ(s.column | s.element << 8 | s.state << 16, r.data) << s.x;
    EXPECT_EQ(head.Element(s.column, s.element), head->GetSortedElement());
    // The sort state is kept as the element's item data, so clearing another element's sort means
    // setting that to 0.
    EXPECT_EQ(s.state, head.Element(s.column, s.element)->GetItemData());
  }
  // The last clicks were in column 1, so this shows that the state is cleared across columns and
  // not just within one.
  EXPECT_EQ(0, head.Element(0, 0)->GetItemData());
  EXPECT_EQ(0, head.Element(0, 1)->GetItemData());
}

TEST(ListHead, ASyntheticReleaseSortsWithoutReporting) {
  Head head;
  head->OnLButtonUp(0, 10, 5, 0);
  EXPECT_TRUE(head.owner.records.empty());
  EXPECT_EQ(1, head.Element(0, 0)->GetItemData());
}

// Vertically the arrow is centred: (20 - 6) / 2 gives 7, hence 7 to 13. The third element spans 62
// to 100, so the arrow runs from 88 to 96. An element must be wider than 12 to get one.
TEST(ListHead, TheSortArrowSitsAtTheRightEndOfTheElementWhenItFits) {
  Head head(R"(<list_head sort_arrow="test_arrow"><list_col width="100" height="full">
    <cell pos="0,0,50,-0"/><cell pos="50,0,62,-0"/><cell pos="62,0,-0,-0"/></list_col>
    </list_head>)");
  struct Case {
    int x;
    RECT want;
  } cases[] = {
      {10, {38, 7, 46, 13}},  // 50 wide: right - 4 - 8 .. right - 4, centred
      {55, {0, 0, 0, 0}},     // 12 wide: 8 + 4 does not fit
      {80, {88, 7, 96, 13}},
  };
  for (const Case& c : cases) {
    head.Click(c.x, 5);
    const RECT& r = head->GetArrowRect();
    EXPECT_TRUE(::EqualRect(&r, &c.want)) << c.x << ": " << r.left << "," << r.top << " "
                                          << r.right << "," << r.bottom;
  }
  // No window is needed: the skin draws nothing itself and just notes the call. Its state is 1
  // because the third element has been clicked once.
  HDC dc = ::CreateCompatibleDC(nullptr);
  Arrow()->draws = 0;
  head->Paint(&dc);
  ::DeleteDC(dc);
  EXPECT_EQ(1, Arrow()->draws);
  EXPECT_EQ(1u, Arrow()->lastState);
}

// The borders lie at 100, 160 and 300. A hit on either side names the column to the left of the
// border, which is the one a drag resizes: both 97 and 102 give column 0.
TEST(ListHead, BordersAreFoundWithinFivePixelsButNotLeftOfTheFirstColumn) {
  Head head;
  struct Case {
    int x;
    bool onBorder;
    int column;
  } cases[] = {
      {2, false, -1},   // the first column's left edge is no border
      {50, false, -1},  // inside
      {97, true, 0},    // left of the first border
      {102, true, 0},   // right of it, in the second column
      {157, true, 1},   {163, true, 1},
      {298, true, 2},   // the last column's right edge
  };
  for (const Case& c : cases) {
    head->OnMouseMove(0, c.x, 5);
    EXPECT_EQ(c.onBorder, head->IsOnBorder()) << c.x;
    if (c.onBorder) {
      EXPECT_EQ(c.column, head->GetDragColumn()) << c.x;
    }
  }
}

// The border at 100 is taken at 98, and that distance of 2 is kept: x 120 gives 122 and x 40 gives
// 42. At x 20 the result of 22 is raised to min_width, 30.
TEST(ListHead, ABorderDragReportsWidthsNeverBelowTheMinimumAndOnlyForNewX) {
  Head head;
  head->OnMouseMove(0, 98, 5);
  ASSERT_TRUE(head->IsOnBorder());
  head->OnLButtonDown(MK_LBUTTON, 98, 5);
  ASSERT_TRUE(head->IsDragging());
  struct Move {
    int x, y;
    int wantWidth;  // -1: nothing reported
  } moves[] = {{120, 5, 122}, {120, 9, -1}, {40, 5, 42}, {20, 5, 30}, {-50, 5, 30}};
  for (const Move& m : moves) {
    head.owner.records.clear();
    head->OnMouseMove(MK_LBUTTON, m.x, m.y);
    if (m.wantWidth < 0) {
      EXPECT_TRUE(head.owner.records.empty()) << m.x;
      continue;
    }
    ASSERT_EQ(1u, head.owner.records.size()) << m.x;
    EXPECT_EQ(BKN_LIST_COLRESIZE, head.owner.records[0].code);
    // The width sits above bit 16 and the column, here 0, below it.
    EXPECT_EQ(m.wantWidth << 16 | 0, head.owner.records[0].data) << m.x;
  }
  head.owner.records.clear();
  head->OnLButtonUp(0, -50, 5, 1);
  EXPECT_FALSE(head->IsDragging());
  EXPECT_TRUE(head.owner.records.empty());  // the end of a drag is no click
  EXPECT_EQ(nullptr, head->GetSortedElement());
}

TEST(ListHead, OnlyColumnsPlacedByAWidthAloneChangeWidth) {
  Head head;
  head->SetColumnWidth(0, 150);
  EXPECT_EQ(150, head->GetChildAt(0)->Rect().right);
  EXPECT_EQ(150, head->GetChildAt(1)->Rect().left);
  // A negative width is stored as 0 rather than refused.
  head->SetColumnWidth(1, -20);
  EXPECT_EQ(0, head->GetChildAt(1)->PosRecord().item[0].value);
  const RECT before = head->GetChildAt(2)->Rect();
  head->SetColumnWidth(2, 10);  // "full": not resizable
  const RECT after = head->GetChildAt(2)->Rect();
  EXPECT_TRUE(::EqualRect(&before, &after));
  // Nothing is compared afterwards; the call just has to return for a column index out of range.
  head->SetColumnWidth(7, 10);  // no such column
}

// The child pointers must differ, since two columns sharing children would release them twice. The
// children's parent key must name the copy, or they would still refer to the source column.
TEST(ListHead, AClonedColumnCopiesItsChildrenAndMinimumWidth) {
  Head head;
  auto* source = static_cast<CBkListCol*>(head->GetChildAt(0));
  auto* copy = dynamic_cast<CBkListCol*>(source->Clone());
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(30, copy->GetMinWidth());
  ASSERT_EQ(2, copy->GetChildCount());
  EXPECT_NE(source->GetChildAt(0), copy->GetChildAt(0));
  EXPECT_EQ(copy->GetKey(), copy->GetChildAt(0)->GetParentKey());
  EXPECT_EQ(nullptr, copy->GetHoverChild());
  // The clone belongs to the caller and stands outside the header, so Head's destructor does not
  // take it down.
  copy->Release();
  CBkObjectPool::Instance().Recycle(copy);
}

TEST(ListHead, AResetHeaderForgetsItsSortAndDrag) {
  Head head;
  head.Click(10, 5);
  // Puts the header on the border of column 0 without starting a drag, so that Reset has both a
  // sort and a border hit to forget.
  head->OnMouseMove(0, 98, 5);
  head->Reset();
  EXPECT_EQ(nullptr, head->GetSortedElement());
  EXPECT_FALSE(head->IsOnBorder());
  EXPECT_EQ(-1, head->GetDragColumn());
}

}  // namespace
