// The list with a null host and a recording owner: selection by clicks and keys with what it
// reports, rows inserted, deleted, moved and sorted with the selection kept in step, the bars,
// relayed data of rows past 255 and a recycled body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Doubles.h"
#include "bk/MemoryDc.h"
#include "ctl/BkList.h"
#include "ctl/BkScroll.h"
#include "ctl/BkText.h"
#include "ctl/ControlCreators.h"
#include "glint/TinyXml.h"

namespace {

// Rows of 20 in a body of 100: five rows show. Each row has a 100-wide cell and the rest.
const char* kList = R"(<list pos="0,0,-0,-0">
  <list_body pos="0,0,-0,-0" multselect="%d" crtextsel="FF0000" crtextnormal="000000">
    <list_row width="full" height="20"><div width="100" height="full"><text pos="0,0,-0,-0"/></div>
      <div width="full" height="full"><text pos="0,0,-0,-0"/></div></list_row>
  </list_body>
</list>)";

// Changes the key table of the calling thread, which GetKeyState reads; 0x80 is the bit for a key
// held down. The table is read first so that the other keys keep their state.
void SetKeys(bool shift, bool control) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = control ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

// Owns one list from the pool and drives it by direct calls, without a window. Selection gives
// rows in the order they were selected, not sorted, and the tests compare that order.
class List {
 public:
  // The layout is a format string and needs exactly one %d, which receives multselect. The size is
  // set before the rows are added, and the records are cleared last, so a test starts with no
  // notifications from the setup.
  explicit List(int rows, int multselect = 1, const char* layout = kList) {
    RegisterControlCreators(CBkObjectPool::Instance());
    char xml[2048];
    std::snprintf(xml, sizeof(xml), layout, multselect);
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(xml));
    m_list = static_cast<CBkList*>(CBkObjectPool::Instance().CreateByTag("list"));
    EXPECT_TRUE(m_list->Load(doc.RootElement()));
    m_list->SetNotify(&owner);
    Resize(300, 100);
    for (int i = 0; i < rows; ++i) m_list->AddRow();
    SetKeys(false, false);
    owner.records.clear();
  }
  // The key table outlives the list, so Shift or Ctrl set by a test would otherwise reach the next
  // one. The list is released before it is recycled, and a later List may get the same objects
  // back.
  ~List() {
    SetKeys(false, false);
    m_list->Release();
    CBkObjectPool::Instance().Recycle(m_list);
  }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  CBkList* operator->() const { return m_list; }
  CBkListBody* Body() const { return m_list->GetBody(); }
  void Resize(int cx, int cy) {
    WINDOWPOS wp{};
    wp.cx = cx;
    wp.cy = cy;
    m_list->Move(&wp);
  }
  // With x at 50 the point falls into the first cell, which is 100 wide.
  POINT At(int row) const {
    RECT r{};
    m_list->GetRowRect(&r, row);
    return POINT{r.left + 50, (r.top + r.bottom) / 2};
  }
  // Row -1 stands for empty space, at y 95. That holds while the list has at most four rows, which
  // end at 80; a fifth would cover the point. The body gets the events directly, past the list.
  void Click(int row, UINT flags = 0) {
    POINT p = row >= 0 ? At(row) : POINT{50, 95};
    Body()->OnLButtonDown(MK_LBUTTON | flags, p.x, p.y);
    Body()->OnLButtonUp(flags, p.x, p.y, 1);
  }
  std::vector<int> Selection() const {
    std::vector<int> s;
    m_list->GetSelection(s);
    return s;
  }
  // The codes the owner got, without the toggles (told apart where they matter).
  std::vector<uint32_t> Codes(bool withToggles = false) const {
    std::vector<uint32_t> codes;
    for (const BkNotifyRecord& r : owner.records)
      if (withToggles || (r.code != BKN_LIST_SELTOGGLED && r.code != BKN_LIST_SELEMPTY))
        codes.push_back(r.code);
    return codes;
  }
  // Searches from the newest record back and returns null when the code was not reported. The
  // pointer leads into the owner's vector, so it must not be kept once more records arrive or they
  // are cleared.
  const BkNotifyRecord* Last(uint32_t code) const {
    for (auto it = owner.records.rbegin(); it != owner.records.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
  bktest::CTestOwner owner;

 private:
  CBkList* m_list = nullptr;
};

// A step expects 513 first and then either 514 or BKN_LIST_SELCHANGED, not both. In the Shift step
// row 3 was selected first and is the anchor: a click on row 0 keeps 3 at the front and adds 0, 1
// and 2 behind it.
TEST(List, ClicksSelectByTheirModifiersAndReportWhatChanged) {
  struct Step {
    const char* name;
    std::vector<int> before;
    int row;
    UINT flags;
    std::vector<int> want;
    std::vector<uint32_t> codes;
  } steps[] = {
      {"plain click", {}, 2, 0, {2}, {513, BKN_LIST_SELCHANGED}},
      {"on the only selected row", {2}, 2, 0, {2}, {513, 514}},
      {"on one of several", {1, 2, 3}, 2, 0, {2}, {513, BKN_LIST_SELCHANGED}},
      {"ctrl on a selected row", {1, 2}, 2, MK_CONTROL, {1}, {513, BKN_LIST_SELCHANGED}},
      {"ctrl on another row", {1}, 3, MK_CONTROL, {1, 3}, {513, 514}},
      {"shift from the first selected", {3, 1}, 0, MK_SHIFT, {3, 0, 1, 2}, {513, 514}},
      {"empty space", {1}, -1, 0, {}, {513, BKN_LIST_SELCHANGED}},
  };
  for (const Step& s : steps) {
    List list(4);
    // The order of these calls matters, since the first row selected becomes the anchor.
    for (int r : s.before) list->SelectRow(r, TRUE);
    list.owner.records.clear();
    list.Click(s.row, s.flags);
    EXPECT_EQ(s.want, list.Selection()) << s.name;
    EXPECT_EQ(s.codes, list.Codes()) << s.name;
    // The selection is held by the list and also shown as a check on the row; the two must agree
    // for unselected rows as well.
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(list->IsRowSelected(r), list->GetRow(r)->IsChecked()) << s.name << " row " << r;
  }
}

TEST(List, AClickOnEmptySpaceOfAnEmptyListReportsEmptyThenChanged) {
  List list(0);
  list.Click(-1);
  std::vector<uint32_t> want{513, BKN_LIST_SELEMPTY, BKN_LIST_SELCHANGED};
  EXPECT_EQ(want, list.Codes(true));
  EXPECT_EQ(-1, list.Last(BKN_LIST_SELCHANGED)->data);
}

// The move starts from the row selected last: {2, 5} goes down to 6, but {5, 2} goes down to 3.
// The ends differ: Up on row 0 reports nothing, while Down on the last row selects it again and
// reports. With Shift the new row is appended and BKN_LIST_SELCHANGED does not come.
TEST(List, ArrowKeysMoveFromTheFarEndAwayFromTheAnchor) {
  struct Case {
    std::vector<int> selected;
    UINT key;
    bool shift;
    std::vector<int> want;
    bool told;  // BKN_LIST_SELCHANGED
  } cases[] = {
      {{2, 5}, VK_DOWN, false, {6}, true},  {{5, 2}, VK_DOWN, false, {3}, true},
      {{5, 2}, VK_UP, false, {1}, true},    {{0}, VK_UP, false, {0}, false},
      {{9}, VK_DOWN, false, {9}, true},     // cut to the last row, selected again
      {{2}, VK_DOWN, true, {2, 3}, false},  {{4}, VK_UP, true, {4, 3}, false},
      {{}, VK_DOWN, false, {}, false},
  };
  for (const Case& c : cases) {
    List list(10);
    for (int r : c.selected) list->SelectRow(r, TRUE);
    list.owner.records.clear();
    SetKeys(c.shift, false);
    list->OnKeyDown(c.key, 1, 0);
    EXPECT_EQ(c.want, list.Selection()) << c.key;
    EXPECT_EQ(c.told, list.Last(BKN_LIST_SELCHANGED) != nullptr) << c.key;
  }
}

// Ten rows are 200 high in a body of 100, so 100 is also the last offset at which the rows still
// fill the body.
TEST(List, DownScrollsTheNewRowToTheTop) {
  List list(10);
  list->SelectRow(4, TRUE);
  list->OnKeyDown(VK_DOWN, 1, 0);
  EXPECT_EQ(100, list->GetVScroll()->m_position);  // five rows of 20 above row 5
}

TEST(List, CtrlASelectsAllWithMultipleSelectionOnly) {
  {
    List list(3);
    SetKeys(false, true);
    // The code 97 is also the character 'a', so a handler that compared characters instead of
    // virtual keys would wrongly select here.
    list->OnKeyDown(97, 1, 0);  // the numeric pad's 1
    EXPECT_TRUE(list.Selection().empty());
    list->OnKeyDown('A', 1, 0);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), list.Selection());
    EXPECT_EQ(2, list.Last(BKN_LIST_SELCHANGED)->data);
  }
  {
    List list(0);
    SetKeys(false, true);
    list->OnKeyDown('A', 1, 0);
    ASSERT_NE(nullptr, list.Last(BKN_LIST_SELCHANGED));
    // An empty list still reports the change, with -1 in place of the last row.
    EXPECT_EQ(-1, list.Last(BKN_LIST_SELCHANGED)->data);
  }
  {
    List list(3, 0);
    SetKeys(false, true);
    list->OnKeyDown('A', 1, 0);
    EXPECT_TRUE(list.Selection().empty());
  }
}

// The target of MoveRow counts before the row is taken out: moving 2 to 6 puts it in front of old
// row 6, so it ends at 5, and old row 5 slips to 4. Moving 5 up to 1 ends at 1 and pushes row 2 to
// 3. The selection order survives both moves.
TEST(List, TheSelectionFollowsInsertedDeletedAndMovedRows) {
  struct Case {
    const char* name;
    std::vector<int> selected;
    std::function<void(CBkList*)> act;
    std::vector<int> want;
  } cases[] = {
      {"insert first", {1, 3}, [](CBkList* l) { EXPECT_EQ(0, l->InsertRow(-1)); }, {2, 4}},
      {"insert at the end", {1}, [](CBkList* l) { EXPECT_EQ(8, l->InsertRow(8)); }, {1}},
      {"delete a selected row", {1, 3, 6}, [](CBkList* l) { l->DeleteRow(3); }, {1, 5}},
      {"move down", {2, 5}, [](CBkList* l) { l->MoveRow(2, 6); }, {5, 4}},
      {"move up", {2, 5}, [](CBkList* l) { l->MoveRow(5, 1); }, {3, 1}},
      {"move and select", {2, 5}, [](CBkList* l) { l->MoveRowAndSelect(5, 0); }, {0}},
  };
  for (const Case& c : cases) {
    List list(8);
    for (int r : c.selected) list->SelectRow(r, TRUE);
    for (int r : c.selected) list->SetRowData(r, 100 + r);
    // The operator is called by name to get the plain CBkList pointer that the case functions
    // take.
    c.act(list.operator->());
    EXPECT_EQ(c.want, list.Selection()) << c.name;
    for (int r = 0; r < list->GetRowCount(); ++r)
      EXPECT_EQ(list->IsRowSelected(r), list->GetRow(r)->IsChecked()) << c.name << " row " << r;
  }
}

// The body holds a text but no list_row, so there is no template to make rows from, and adding or
// inserting gives -1. The other calls then name rows that do not exist and must fail without
// effect.
TEST(List, RowsFromTheTemplateOnlyAndOutOfRangeDoesNothing) {
  const char* noRows = R"(<list pos="0,0,-0,-0"><list_body pos="0,0,-0,-0" multselect="%d">
    <text/></list_body></list>)";
  List list(0, 0, noRows);
  EXPECT_EQ(-1, list->AddRow());
  EXPECT_EQ(-1, list->InsertRow(0));
  EXPECT_EQ(0, list->GetRowCount());
  EXPECT_FALSE(list->DeleteRow(0));
  EXPECT_FALSE(list->SetRowData(3, 1));
  EXPECT_EQ(nullptr, list->GetItem(0, 0, 0));
  EXPECT_FALSE(list->MoveRowAndSelect(0, 1));
}

TEST(List, TextsAndDataOfRowsAndTheirSearch) {
  List list(3);
  EXPECT_TRUE(list->SetItemText(1, 0, 0, L"second"));
  EXPECT_FALSE(list->SetItemText(1, 5, 0, L"x"));
  EXPECT_STREQ(L"second", list->GetItemText(1, 0, 0));
  list->SetRowData(2, 42);
  // The first argument decides how the second is read: with 0 it is a pointer to the text sought,
  // with 1 it is the row data itself.
  EXPECT_EQ(1, list->FindRow(0, reinterpret_cast<intptr_t>(L"second")));
  EXPECT_EQ(2, list->FindRow(1, 42));
  EXPECT_EQ(-1, list->FindRow(1, 43));
}

TEST(List, TheVerticalBarComesAndGoesWithTheContent) {
  List list(10);
  CBkScroll* bar = list->GetVScroll();
  EXPECT_TRUE(bar->IsVisibleEx(FALSE));
  // The range is the full height of the content, 10 rows of 20, not the 100 that lie outside the
  // view.
  EXPECT_EQ(200, bar->m_range);
  EXPECT_LT(list.Body()->Rect().right, 300);  // the bar's margin
  // At 400 high the 200 of content fits, so the bar goes and the body takes back the full width of
  // 300.
  list.Resize(300, 400);
  EXPECT_FALSE(bar->IsVisibleEx(FALSE));
  EXPECT_EQ(300, list.Body()->Rect().right);
  // The small size is restored first, so that it is the missing rows and not the room that hides
  // the bar.
  list.Resize(300, 100);
  list->DeleteAllRows();
  EXPECT_FALSE(bar->IsVisibleEx(FALSE));
}

TEST(List, WheelAndBarMoveTheBody) {
  List list(10);
  list->OnMouseWheel(0, 0x8000 | 120, 10, 10);
  EXPECT_EQ(10, list.Body()->GetOffsetY());
  EXPECT_EQ(10, list->GetVScroll()->m_position);
  // Stands in for a move of the bar: the bar is the sender and 60 the new position, which the body
  // takes as its offset.
  BkNotifyRecord moved{BKN_VSCROLL, 0, 0, list->GetVScroll(), 60, 0};
  list->OnNotify(&moved);
  EXPECT_EQ(60, list.Body()->GetOffsetY());
}

// Rows keep what their captions drew; wherever the list is scrolled, the rows that show are
// placed, hit and painted as rows whose captions are drawn every time.
TEST(List, RowsScrolledIntoViewArePlacedHitAndPaintedRight) {
  const int n = 600;
  // Both lists get the same rows and the same moves; they differ just in whether the captions are
  // cached. The direct one serves as the reference for the pixels.
  List kept(0), direct(0);
  for (List* l : {&kept, &direct}) {
    for (int i = 0; i < n; ++i) {
      int row = (*l)->AddRow();
      (*l)->SetItemText(row, 0, 0, (L"row " + std::to_wstring(i)).c_str());
      (*l)->SetItemText(row, 1, 0, i % 2 ? L"odd" : L"even");
      if (l == &direct)
        for (int c = 0; c < 2; ++c)
          if (auto* t = dynamic_cast<CBkText*>((*l)->GetItem(row, c, 0))) t->SetCachedCaption(false);
    }
  }
  // Without this check the test could pass by comparing two lists that both draw directly.
  ASSERT_TRUE(dynamic_cast<CBkText*>(kept->GetItem(0, 0, 0))->IsCaptionCached());
  // Both canvases start from the same white ground, so an unpainted pixel compares equal. The clip
  // region is reset at the end, as one left by painting would limit the next fill.
  auto paint = [](List& l, MemoryDc& canvas) {
    RECT all{0, 0, 300, 100};
    kit::CBrush white(::CreateSolidBrush(RGB(255, 255, 255)));
    ::FillRect(canvas.Dc(), &all, white.Get());
    HDC dc = canvas.Dc();
    l->Paint(&dc);
    ::SelectClipRgn(dc, nullptr);
  };
  struct Move {
    const char* name;
    void (*apply)(List& l);
    // The moves build on one another, so their order matters. Four wheel turns of 10 make 40, two
    // rows of 20, hence row 2. Down from row 304 brings 305 to the top.
    int firstRow;  // the row at the body's top afterwards
  } moves[] = {
      {"top", [](List&) {}, 0},
      {"wheel", [](List& l) { for (int i = 0; i < 4; ++i) l->OnMouseWheel(0, 0x8000 | 120, 10, 10); }, 2},
      {"thumb to the middle", [](List& l) {
         BkNotifyRecord r{BKN_VSCROLL, 0, 0, l->GetVScroll(), 300 * 20, 0};
         l->OnNotify(&r);
       }, 300},
      {"Down past the bottom, selected in red", [](List& l) {
         l->ClearSelection();
         l->SelectRow(304, TRUE);
         l->OnKeyDown(VK_DOWN, 1, 0);
       }, 305},
      {"thumb to the end", [](List& l) {
         BkNotifyRecord r{BKN_VSCROLL, 0, 0, l->GetVScroll(), (n - 5) * 20, 0};
         l->OnNotify(&r);
       }, n - 5},
      {"back to the top", [](List& l) {
         BkNotifyRecord r{BKN_VSCROLL, 0, 0, l->GetVScroll(), 0, 0};
         l->OnNotify(&r);
       }, 0},
  };
  MemoryDc a, b;
  a.Prepare(RECT{0, 0, 300, 100}, nullptr, false);
  b.Prepare(RECT{0, 0, 300, 100}, nullptr, false);
  for (const Move& m : moves) {
    for (List* l : {&kept, &direct}) m.apply(*l);
    // Taken after the move from the body and not the list, so the area compared leaves out the
    // scroll bar.
    const RECT body = kept.Body()->Rect();
    for (int row = m.firstRow; row < m.firstRow + 5; ++row) {
      RECT r{};
      kept->GetRowRect(&r, row);
      EXPECT_EQ(body.top + (row - m.firstRow) * 20, r.top) << m.name << " row " << row;
      EXPECT_EQ(row, kept->RowFromPoint(40, (r.top + r.bottom) / 2)) << m.name << " row " << row;
      EXPECT_TRUE(kept->IsRowFullyVisible(row)) << m.name << " row " << row;
    }
    // After the move to the end this asks for row 600, one past the last, which must also count as
    // not visible.
    EXPECT_FALSE(kept->IsRowFullyVisible(m.firstRow + 5)) << m.name;
    paint(kept, a);
    paint(direct, b);
    // The two counts work together: no differing pixels would also hold for two blank canvases, so
    // a minimum of non-white pixels is required. The mask drops the top byte, which is no part of
    // the colour.
    int differing = 0, inked = 0;
    for (int y = body.top; y < body.bottom; ++y)
      for (int x = body.left; x < body.right; ++x) {
        if ((a.PixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF) ++inked;
        if ((a.PixelAt(x, y) & 0xFFFFFF) != (b.PixelAt(x, y) & 0xFFFFFF)) ++differing;
      }
    EXPECT_GT(inked, 200) << m.name;
    EXPECT_EQ(0, differing) << m.name;
  }
}

TEST(List, RowsPast255KeepTheirNumberInRelayedData) {
  List list(300);
  CBkListRow* row = list->GetRow(299);
  // The row sends 2 in the upper half and 1 in the lower. The relayed value moves the 2 down to
  // the second byte and puts the row above it: 299 << 16 | 2 << 8 | 1 is 19595777. Row 299 needs
  // more than a byte, so it must have the upper bits.
  BkNotifyRecord hover{BKN_LIST_ITEMHOVER, 0, 0, row, 2 << 16 | 1, 0};
  list.Body()->OnNotify(&hover);
  const BkNotifyRecord* told = list.Last(BKN_LIST_ITEMHOVER);
  ASSERT_NE(nullptr, told);
  // The owner sees the list as the sender, although the record came from a row through the body.
  EXPECT_EQ(static_cast<IBkWnd*>(list.operator->()), told->sender);
  EXPECT_EQ(299 << 16 | 2 << 8 | 1, told->data);
}

TEST(List, DropOperationsRefuseNullOutputs) {
  List list(2);
  EXPECT_EQ(E_INVALIDARG, list->QueryAccept(5, 5, nullptr));
  EXPECT_EQ(E_INVALIDARG, list->DragOver(5, 5, nullptr));
  EXPECT_EQ(E_INVALIDARG, list->Drop(0, 5, 5, nullptr));
}

// The inner scope ends the first list, whose destructor recycles it. Without the reset, the next
// user of the pooled objects would start with row 1 selected and a column width of 80.
TEST(List, ARecycledBodyForgetsItsSelectionWidthsAndHoverButton) {
  {
    List list(3);
    list->SelectRow(1, TRUE);
    list->SetColumnWidth(0, 80);
  }
  List again(0);  // the same objects, through the free lists
  EXPECT_TRUE(again.Body()->Selection().empty());
  EXPECT_TRUE(again.Body()->ColumnWidths().empty());
  EXPECT_EQ(-1, again.Body()->GetHoverButtonId());
}

TEST(List, ColumnWidthsReachEveryRowsCell) {
  List list(3);
  list->SetColumnWidth(0, 60);
  CBkPanel* row = list->GetRow(2);
  // The first cell was 100 wide in the layout. The second starts where it ends, so the new width
  // must also move its left edge to 60.
  EXPECT_EQ(60, row->GetChildAt(0)->Rect().right - row->GetChildAt(0)->Rect().left);
  EXPECT_EQ(60, row->GetChildAt(1)->Rect().left);
  list->AddRow();  // a new row takes the stored width
  CBkPanel* added = list->GetRow(3);
  // Looks at the stored position value rather than the laid-out rectangle, so it shows that the
  // width was written into the new row's own cell.
  EXPECT_EQ(60, added->GetChildAt(0)->PosRecord().item[0].value);
}

}  // namespace
