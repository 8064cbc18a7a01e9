// The edit list with a null host and a recording owner: where the editor goes, what the owner
// may answer when an edit opens, and every way an edit ends with what the owner hears, in order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ctl/BkEditList.h"
#include "ctl/BkScroll.h"
#include "ctl/ControlCreators.h"
#include "glint/TinyXml.h"

namespace {

// Rows of 20 in a body of 100: five rows show.
const char* kEditList = R"(<edit_list pos="0,0,-0,-0" editclass="edit.plain" %s>
  <list_body pos="0,0,-0,-0" multselect="1" crtextsel="FF0000" crtextnormal="000000">
    <list_row width="full" height="20"><div width="full" height="full"><text pos="0,0,-0,-0"/></div></list_row>
  </list_body>
</edit_list>)";

// One notification reduced to what the tests compare; gtest uses operator== for that and
// operator<< to print a mismatch.
struct Heard {
  uint32_t code;
  int row;
  std::wstring text;
  bool operator==(const Heard& o) const { return code == o.code && row == o.row && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << std::hex << h.code << std::dec << " row " << h.row << " \""
             << std::string(h.text.begin(), h.text.end()) << "\"";
}

// Keeps the edit records (and the list's own codes with their data as row); answers BEGINEDIT
// as told.
class CEditOwner : public INotify {
 public:
  int OnNotify(const BkNotifyRecord* r) override {
    // Left out, so that the expected sequences need not list them.
    if (r->code == BKN_LIST_SELTOGGLED || r->code == BKN_LIST_SELEMPTY) return 1;
    // data points to a record only for the edit codes; for the others it is a number and this
    // pointer must not be read.
    auto* edit = reinterpret_cast<BkEditListRecord*>(r->data);
    bool isEdit = r->code >= BKN_EDITLIST_BEGINEDIT && r->code <= BKN_EDITLIST_CANCELEDIT;
    if (!isEdit) {
      heard.push_back(Heard{r->code, static_cast<int>(r->data), L""});
      return 1;
    }
    // Kept before the answer is written, so the row heard is the one asked for: with otherRow 3,
    // an edit asked for row 2 is still heard as row 2.
    heard.push_back(Heard{r->code, edit->row, edit->text});
    if (r->code == BKN_EDITLIST_BEGINEDIT) {
      edit->cancel = refuse;
      edit->text = firstText;
      if (otherRow >= -1) edit->row = otherRow;
    }
    return 1;
  }
  std::vector<Heard> heard;
  int refuse = 0;
  std::wstring firstText = L"name";
  int otherRow = -2;  // -2: the row is left as it is
};

// An edit list of 300 by 100 loaded from kEditList with a number of rows, ready for the test to
// act on. The destructor releases the list while owner still exists, then puts it back in the
// pool.
class EditList {
 public:
  explicit EditList(int rows, const char* attributes = "") {
    RegisterControlCreators(CBkObjectPool::Instance());
    char xml[2048];
    std::snprintf(xml, sizeof(xml), kEditList, attributes);
    Glint::TinyXml doc;
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(doc.Parse(xml));
    m_list = dynamic_cast<CBkEditList*>(CBkObjectPool::Instance().CreateByTag("edit_list"));
    EXPECT_NE(nullptr, m_list);
    EXPECT_TRUE(m_list->Load(doc.RootElement()));
    m_list->SetNotify(&owner);
    WINDOWPOS wp{};
    wp.cx = 300;
    wp.cy = 100;
    m_list->Move(&wp);
    for (int i = 0; i < rows; ++i) m_list->AddRow();
    // Whatever adding the rows reported is dropped, so heard starts with the test's own actions.
    owner.heard.clear();
  }
  ~EditList() {
    m_list->Release();
    CBkObjectPool::Instance().Recycle(m_list);
  }
  EditList(const EditList&) = delete;
  EditList& operator=(const EditList&) = delete;
  CBkEditList* operator->() const { return m_list; }
  RECT Row(int row) const {
    RECT r{};
    m_list->GetRowRect(&r, row);
    return r;
  }
  void Click(int row, bool right = false) {
    const RECT r = Row(row);
    // Row 3 of an unscrolled body spans 60 to 80 and is pressed at y 70. A negative row stands for
    // empty space: y 95 lies below the rows only while there are four or fewer.
    POINT p = row >= 0 ? POINT{r.left + 50, (r.top + r.bottom) / 2} : POINT{50, 95};
    if (right) {
      m_list->OnRButtonDown(MK_RBUTTON, p.x, p.y);
      m_list->OnRButtonUp(0, p.x, p.y, 1);
    } else {
      m_list->OnLButtonDown(MK_LBUTTON, p.x, p.y);
      m_list->OnLButtonUp(0, p.x, p.y, 1);
    }
  }
  std::vector<int> Selection() const {
    std::vector<int> s;
    m_list->GetSelection(s);
    return s;
  }
  // The edit codes heard, in order.
  std::vector<uint32_t> EditCodes() const {
    std::vector<uint32_t> codes;
    for (const Heard& h : owner.heard)
      if (h.code >= BKN_EDITLIST_BEGINEDIT && h.code <= BKN_EDITLIST_CANCELEDIT) codes.push_back(h.code);
    return codes;
  }
  CEditOwner owner;

 private:
  CBkEditList* m_list = nullptr;
};

// The row asked for decides where the editor goes and how far the body scrolls, while the row the
// owner records decides what GetEditedRow returns.
TEST(EditList, BeginEditPlacesTheEditorOverTheRowAsTheOwnerAnswers) {
  struct Case {
    const char* name;
    int row;
    int refuse;
    int otherRow;     // what the owner records instead, -2 for nothing
    int editedRow;    // -1: no edit open
    int rowAtTop;     // the row the body shows first afterwards
  } cases[] = {
      {"a shown row", 2, 0, -2, 2, 0},
      {"a row below the shown part is scrolled to the top", 8, 0, -2, 8, 8},
      {"refused by the owner", 2, 1, -2, -1, 0},
      {"the owner records another row", 2, 0, 3, 3, 0},
      {"the owner records no row", 2, 0, -1, -1, 0},
  };
  for (const Case& c : cases) {
    EditList list(20);
    list.owner.refuse = c.refuse;
    list.owner.otherRow = c.otherRow;
    list->BeginEdit(c.row);
    ASSERT_FALSE(list.owner.heard.empty()) << c.name;
    EXPECT_EQ((Heard{BKN_EDITLIST_BEGINEDIT, c.row, L""}), list.owner.heard[0]) << c.name;
    // A refused edit sends no end or cancel afterwards.
    EXPECT_EQ(1u, list.owner.heard.size()) << c.name;
    EXPECT_EQ(c.editedRow, list->GetEditedRow()) << c.name;
    // 20 rows fill 400, of which 100 show, so row 8 can reach the top at offset 160.
    EXPECT_EQ(20 * c.rowAtTop, list->GetBody()->GetOffsetY()) << c.name;
    EXPECT_EQ(list->GetBody()->Rect().top, list.Row(c.rowAtTop).top) << c.name;
    auto* editor = list->GetEditor();
    ASSERT_NE(nullptr, editor) << c.name;
    EXPECT_EQ(c.editedRow != -1, editor->IsVisibleEx(FALSE) != 0) << c.name;
    if (c.editedRow == -1) continue;
    // Inside the row less its last line, by the default position 1,1,-1,-1.
    const RECT r = list.Row(c.row);
    // Row 2 spans 40 to 60 from the body's top: less its last line that is 59, and the default
    // position takes one more from each side, giving 41 to 58. The row is c.row even where the
    // owner recorded another.
    const RECT want{r.left + 1, r.top + 1, r.right - 1, r.bottom - 2};
    EXPECT_TRUE(::EqualRect(&want, &editor->Rect())) << c.name;
    EXPECT_EQ(L"name", editor->CurrentText()) << c.name;
  }
}

TEST(EditList, ARowWithoutRectangleIsEditedOverRowZeroWithTheBodyAtItsTop) {
  struct Case {
    const char* name;
    int row;
  } cases[] = {{"past the last row", 50}, {"no row", -1}};
  for (const Case& c : cases) {
    EditList list(20);
    // The body starts scrolled, 15 rows of 20 giving 300, so that the return to the top shows.
    list->EnsureVisible(15);
    ASSERT_EQ(300, list->GetBody()->GetOffsetY()) << c.name;
    list.owner.otherRow = 0;
    list->BeginEdit(c.row);
    EXPECT_EQ(0, list->GetVScroll()->m_position) << c.name;
    EXPECT_EQ(0, list->GetBody()->GetOffsetY()) << c.name;
    EXPECT_EQ(list->GetBody()->Rect().top, list.Row(0).top) << c.name;
    const RECT r = list.Row(0);
    // The edit rectangle gives up just the row's last line; the inset of the default position
    // applies to the editor within it.
    const RECT want{r.left, r.top, r.right, r.bottom - 1};
    EXPECT_TRUE(::EqualRect(&want, &list->GetEditRect())) << c.name;
    EXPECT_EQ(0, list->GetEditedRow()) << c.name;
  }
}

// Each case opens an edit on row 1, leaves it in its own way and compares the whole list of
// records, so a second end record or one that comes late fails the case.
TEST(EditList, EveryWayOutOfAnEditTellsTheOwnerOnceAndFirst) {
  using Act = std::function<void(EditList&)>;
  struct Case {
    const char* name;
    Act act;
    std::vector<Heard> want;  // after BEGINEDIT
  } cases[] = {
      {"commit (Enter)", [](EditList& l) { l->GetEditor()->Commit(); },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}}},
      {"commit with a new text",
       [](EditList& l) {
         l->GetEditor()->SetText(L"renamed");
         l->GetEditor()->Commit();
       },
       {{BKN_EDITLIST_ENDEDIT, 1, L"renamed"}}},
      {"cancel (Esc)",
       [](EditList& l) {
         // A cancel reports the typed text too, not the one the edit began with.
         l->GetEditor()->SetText(L"typed");
         l->GetEditor()->Cancel();
       },
       {{BKN_EDITLIST_CANCELEDIT, 1, L"typed"}}},
      {"a click on another row",
       [](EditList& l) { l.Click(3); },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}, {513, 3, L""}, {BKN_LIST_SELCHANGED, 3, L""}}},
      {"a right click",
       [](EditList& l) { l.Click(2, true); },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}, {BKN_LIST_SELCHANGED, 2, L""}, {517, 2, L""}}},
      {"a selection change relayed",
       [](EditList& l) {
         // Sent as if by the body: the list has to end the edit before passing the change on.
         BkNotifyRecord r{BKN_LIST_SELCHANGED, 0, 0, l->GetBody(), 4, 0};
         l->OnNotify(&r);
       },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}, {BKN_LIST_SELCHANGED, 4, L""}}},
      {"the list loses the focus", [](EditList& l) { l->KillFocus(); },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}}},
      {"the list is hidden", [](EditList& l) { l->SetVisible(FALSE, FALSE); },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}}},
      {"another edit opens",
       [](EditList& l) { l->BeginEdit(4); },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}, {BKN_EDITLIST_BEGINEDIT, 4, L""}}},
      {"a second commit", [](EditList& l) {
         l->GetEditor()->Commit();
         // After the first commit GetEditedRow is -1, so both later calls return before telling
         // the owner.
         l->GetEditor()->Commit();
         l->GetEditor()->Cancel();
       },
       {{BKN_EDITLIST_ENDEDIT, 1, L"name"}}},
  };
  for (const Case& c : cases) {
    EditList list(8);
    list->BeginEdit(1);
    ASSERT_EQ(1, list->GetEditedRow()) << c.name;
    list.owner.heard.clear();
    c.act(list);
    EXPECT_EQ(c.want, list.owner.heard) << c.name;
    // Only the case that opens another edit ends with BEGINEDIT; it leaves the editor shown on row
    // 4.
    const bool reopened = c.want.back().code == BKN_EDITLIST_BEGINEDIT;
    EXPECT_EQ(reopened ? 4 : -1, list->GetEditedRow()) << c.name;
    EXPECT_EQ(reopened, list->GetEditor()->IsVisibleEx(FALSE) != 0) << c.name;
  }
}

TEST(EditList, AClickThatEndsAnEditOnEmptySpaceKeepsTheSelectionThatOnceOnly) {
  EditList list(3);
  list->SelectRow(1, TRUE);
  list->BeginEdit(1);
  // Three rows end at 60, so the click at y 95 meets no row. It is spent on ending the edit, and
  // the next one clears the selection.
  list.Click(-1);
  EXPECT_EQ((std::vector<int>{1}), list.Selection());
  EXPECT_EQ((std::vector<uint32_t>{BKN_EDITLIST_BEGINEDIT, BKN_EDITLIST_ENDEDIT}), list.EditCodes());
  list.Click(-1);
  EXPECT_TRUE(list.Selection().empty());
}

TEST(EditList, AttributesLoadAndARecycledListStartsAfresh) {
  {
    EditList list(2, "editpos=\"0,0,-0,-0\" VScrollTimeLapse=\"5\"");
    EXPECT_EQ("edit.plain", list->GetEditClass());
    EXPECT_EQ("0,0,-0,-0", list->GetEditPos());
    EXPECT_EQ(E_FAIL, list->SetAttribute("editPos", "1", 0));
    list->BeginEdit(0);
    const RECT r = list.Row(0);
    // With editpos at 0,0,-0,-0 the editor fills the edit rectangle, so just the row's last line
    // is missing.
    const RECT want{r.left, r.top, r.right, r.bottom - 1};
    EXPECT_TRUE(::EqualRect(&want, &list->GetEditor()->Rect()));
  }
  // The same object, recycled and loaded again: the default position and a new editor.
  EditList list(2);
  EXPECT_EQ("1,1,-1,-1", list->GetEditPos());
  ASSERT_NE(nullptr, list->GetEditor());
  EXPECT_EQ(-1, list->GetEditedRow());
  EXPECT_FALSE(list->GetEditor()->IsVisibleEx(FALSE));
}

TEST(EditList, WithoutAnEditorBeginEditOnlyAsksTheOwner) {
  EditList list(4);
  list->Release();  // the editor goes with the children
  ASSERT_EQ(nullptr, list->GetEditor());
  // The owner would accept, but there is no editor to place, so no edit opens and nothing has to
  // end.
  list->BeginEdit(1);
  EXPECT_EQ((std::vector<uint32_t>{BKN_EDITLIST_BEGINEDIT}), list.EditCodes());
  EXPECT_EQ(-1, list->GetEditedRow());
}

TEST(EditList, AnEmptyListOpensItsEditorAtTheTopOfTheBody) {
  EditList list(0);
  // No row gives a rectangle here; the owner's row 0 is what makes the edit count as open, so that
  // the commit is reported.
  list.owner.otherRow = 0;
  list->BeginEdit(0);
  EXPECT_EQ(list->GetBody()->Rect().top, list->GetEditRect().top);
  EXPECT_EQ(0, list->GetEditedRow());
  list->GetEditor()->Commit();
  EXPECT_EQ((std::vector<uint32_t>{BKN_EDITLIST_BEGINEDIT, BKN_EDITLIST_ENDEDIT}), list.EditCodes());
}

// One list has no children, the other a row outside any body and an unknown tag; neither gets a
// body. The fixture cannot serve, as its markup has one.
TEST(EditList, AListWithoutBodyOrHeadStillOpensAndClosesEdits) {
  const char* layouts[] = {"<edit_list pos=\"0,0,-0,-0\"/>",
                           "<edit_list pos=\"0,0,-0,-0\"><list_row/><nothing/></edit_list>"};
  for (const char* xml : layouts) {
    RegisterControlCreators(CBkObjectPool::Instance());
    Glint::TinyXml doc;
    ASSERT_TRUE(doc.Parse(xml));
    auto* list = dynamic_cast<CBkEditList*>(CBkObjectPool::Instance().CreateByTag("edit_list"));
    ASSERT_NE(nullptr, list);
    CEditOwner owner;
    ASSERT_TRUE(list->Load(doc.RootElement()));
    list->SetNotify(&owner);
    EXPECT_EQ(nullptr, list->GetBody()) << xml;
    EXPECT_EQ(-1, list->AddRow()) << xml;
    list->BeginEdit(0);
    EXPECT_EQ(0, list->GetEditedRow()) << xml;
    // The click ends the edit and, with no body to hit, adds no record of its own: BEGINEDIT and
    // ENDEDIT make two.
    list->OnLButtonDown(MK_LBUTTON, 5, 5);
    list->OnLButtonUp(0, 5, 5, 1);
    ASSERT_EQ(2u, owner.heard.size()) << xml;
    EXPECT_EQ((Heard{BKN_EDITLIST_ENDEDIT, 0, L"name"}), owner.heard[1]) << xml;
    list->Release();
    CBkObjectPool::Instance().Recycle(list);
  }
}

}  // namespace
