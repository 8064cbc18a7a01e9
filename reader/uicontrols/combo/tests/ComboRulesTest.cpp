// The combo box in a hidden host (its edit part needs a window) with a recording owner: attributes, the parts' geometry, what a
// choice shows and reports (by the application and from the drop-down's list), what the parts'
// reports become, opening and sizing the drop-down, giving it back, and layouts that lack parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/KeyTable.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkCombobox.h"
#include "ctl/BkCreator.h"
#include "ctl/BkEdit.h"
#include "ctl/BkList.h"
#include "ctl/BkText.h"
#include "ctl/ControlCreators.h"
#include "glint/TinyXml.h"

namespace {

// Rows of 20 pixels with one text cell; the drop-down is 120 x 150 by its layout.
const char kDropDown[] = R"(<combobox_dropdown width="120" height="150" max-height="%d">
    <list pos="0,0,-0,-0">
      <list_body pos="0,0,-0,-0" multselect="1">
        <list_row width="full" height="20"><div width="full" height="full"><text pos="0,0,-0,-0"/></div></list_row>
      </list_body>
    </list>
  </combobox_dropdown>)";

// A root that records which child it was asked to make its focus child.
class CFocusRoot : public CBkDiv {
 public:
  // Records the control without passing it on, so after the box's own SetFocusChild runs, the
  // record holds the box, not the part that asked.
  CBkWnd* SetFocusChild(CBkWnd* control) override {
    focusChild = control;
    return control;
  }
  CBkWnd* focusChild = nullptr;
};

struct Options {
  const char* attributes = "";  // of the combo box
  bool dropDown = true;         // with a "combobox_dropdown" element
  // Written into the layout as max-height. OpenDropDown needs at least 1 to apply the limit, so 0
  // leaves the popup at the size of its layout.
  int maxHeight = 0;
  int rows = 5;
  bool registerCreators = true;  // false: the test registered the ones it wants
};

// One box in a loaded tree, ready to use. The steps depend on their order: creators before the
// load, the host window before the parts are created, the move after the load so that the
// rectangles are laid out, and the rows last because they need the list. With `combo->` a test
// reaches the box, with `combo.` this helper.
class Combo {
 public:
  explicit Combo(const Options& o = Options()) {
    if (o.registerCreators) RegisterControlCreators(CBkObjectPool::Instance());
    // Stays empty without a drop-down element. The box then has no child elements to read and
    // builds its popup through BuildWithoutLayout.
    char drop[2048] = "";
    if (o.dropDown) std::snprintf(drop, sizeof(drop), kDropDown, o.maxHeight);
    // The box is 100 x 24 at (10,20) in the host, so its popup corner is the client point (10,44).
    std::string xml = std::string("<div pos=\"0,0,-0,-0\"><combobox_ex id=\"1\" pos=\"10,20,110,44\" ") +
                      o.attributes + ">" + drop + "</combobox_ex></div>";
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(xml.c_str()));
    EXPECT_NE(nullptr, m_host.CreateHidden(300, 200));
    m_host.SetRoot(&m_root);
    // Must come before Load: the box passes its host handle to each part's OnCreated while
    // loading, and the edit part makes its native window there.
    m_root.SetHostHwnd(m_host.m_hWnd);
    EXPECT_TRUE(m_root.Load(doc.RootElement()));
    WINDOWPOS wp{nullptr, nullptr, 0, 0, 300, 200, 0};
    m_root.Move(&wp);
    m_combo = dynamic_cast<CBkCombobox*>(m_root.FindChildById(1));
    EXPECT_NE(nullptr, m_combo);
    // EXPECT_NE does not leave the constructor, so without this return a missing box would be
    // dereferenced below. Tests that may meet that case check Get() first.
    if (!m_combo) return;
    // Set after the load, so the records start without anything the box might report while it is
    // being built.
    m_combo->SetNotify(&owner);
    if (CBkList* list = m_combo->GetList()) {
      for (int i = 0; i < o.rows; ++i) {
        // A list without a row layout answers -1 here and stays empty, so Options::rows has no
        // effect on it.
        int row = list->AddRow();
        list->SetItemText(row, 0, 0, (L"item " + std::to_wstring(i)).c_str());
      }
    }
  }
  // The body runs before any member is destroyed, so the box gives back its parts and popup while
  // the host window and the owner still exist. Pointers to the box taken earlier are stale as
  // handles to a live control from here on.
  ~Combo() { m_root.Release(); }
  // A copy would share m_combo, which points into the tree of the first object's m_root and
  // reports to the first object's owner.
  Combo(const Combo&) = delete;
  Combo& operator=(const Combo&) = delete;

  CBkCombobox* operator->() const { return m_combo; }
  CBkCombobox* Get() const { return m_combo; }
  CBkComboboxDropDown* Drop() const { return m_combo->GetDropDown(); }
  CBkList* List() const { return m_combo->GetList(); }
  HWND Popup() const { return Drop() ? Drop()->GetRealHwnd() : nullptr; }
  bool Open() const { return Drop() && Drop()->IsOpen(); }
  // Empty both when no row is selected and when there is no list. A test that must tell these
  // apart has to check List() as well.
  std::vector<int> Selection() const {
    std::vector<int> s;
    if (List()) List()->GetSelection(s);
    return s;
  }
  // The codes the owner heard, in order.
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const BkNotifyRecord& r : owner.records) codes.push_back(r.code);
    return codes;
  }
  // A left click on a row of the open list, as the list's body gets it.
  void ClickRow(int row) {
    // Calls the list's body directly, so the result does not depend on the real pointer or on
    // mouse capture. Needs a list with a body.
    CBkListBody* body = List()->GetBody();
    RECT r{};
    List()->GetRowRect(&r, row);
    // A row is hit at its middle: row 2 of the 20-pixel rows spans 40 to 60, giving y = 50. For a
    // negative row, y = 140 lies below five rows, which end at 100, yet inside the 150-pixel
    // popup.
    POINT p = row >= 0 ? POINT{r.left + 5, (r.top + r.bottom) / 2} : POINT{5, 140};
    body->OnLButtonDown(MK_LBUTTON, p.x, p.y);
    body->OnLButtonUp(0, p.x, p.y, 1);
  }
  // Where the popup opens: the box's bottom-left corner on the screen.
  POINT Corner() const {
    POINT p{m_combo->Rect().left, m_combo->Rect().bottom};
    ::ClientToScreen(m_host.m_hWnd, &p);
    return p;
  }

  // Declared first and therefore destroyed last, after the root and the host, so the box's pointer
  // to it stays valid for as long as the box is in the tree.
  bktest::CTestOwner owner;
  bktest::CTestHost m_host;
  CFocusRoot m_root;

 private:
  // Borrowed: the box belongs to the tree under m_root and goes back to the pool when the root is
  // released.
  CBkCombobox* m_combo = nullptr;
};

// Subtracts the box's origin to turn host coordinates into box coordinates: a button at
// 88,23,108,41 less (10,20) is 78,3,98,21.
RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy}; }
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The button is measured from the right edge and the edit and text parts end where it begins. With
// margins 2 and 3 and a width of 20, the button runs from 100 - 22 = 78 to 98 and from 3 to 24 - 3
// = 21. The case without attributes fixes the default width at 100 - 76 = 24.
TEST(Combo, PartsSitAtTheirMarginsBesideTheButton) {
  struct Case {
    const char* attributes;
    RECT button;  // within the 100 x 24 box
    RECT part;
  } cases[] = {
      {"margin_x=\"2\" margin_y=\"3\" dropdownbtn_width=\"20\"", {78, 3, 98, 21}, {2, 3, 78, 21}},
      {"", {76, 0, 100, 24}, {0, 0, 76, 24}},
      {"type=\"dropdown\" dropdownbtn_width=\"40\" margin_y=\"1\"", {60, 1, 100, 23}, {0, 1, 60, 23}},
  };
  for (const Case& c : cases) {
    Options o;
    o.attributes = c.attributes;
    Combo combo(o);
    ASSERT_NE(nullptr, combo.Get());
    ASSERT_NE(nullptr, combo->GetDropDownButton());
    // Button, edit and text are created for both types; the type decides just which of the last
    // two is visible.
    EXPECT_EQ(3, combo->GetChildCount()) << c.attributes;  // the drop-down is no child
    RECT button = Offset(combo->GetDropDownButton()->Rect(), 10, 20);
    RECT edit = Offset(combo->GetEditPart()->Rect(), 10, 20);
    RECT text = Offset(combo->GetTextPart()->Rect(), 10, 20);
    EXPECT_TRUE(Same(c.button, button)) << c.attributes << ": " << Show(button);
    EXPECT_TRUE(Same(c.part, edit)) << c.attributes << ": " << Show(edit);
    EXPECT_TRUE(Same(c.part, text)) << c.attributes << ": " << Show(text);
    for (CBkWnd* part : {static_cast<CBkWnd*>(combo->GetDropDownButton()),
                         static_cast<CBkWnd*>(combo->GetEditPart()),
                         static_cast<CBkWnd*>(combo->GetTextPart())})
      EXPECT_EQ(combo.Get(), part->GetParentWnd()) << c.attributes;
  }
}

// CreateChildren applies the visibility once the attributes are known. "push" is accepted by the
// image button first, so the box's own type keeps its default.
TEST(Combo, TheTypeShowsTheEditOrTheTextPart) {
  struct Case {
    const char* attributes;
    int type;
    bool edit, text;
  } cases[] = {
      {"", CBkCombobox::kDropDownList, false, true},
      {"type=\"dropdownlist\"", CBkCombobox::kDropDownList, false, true},
      {"type=\"dropdown\"", CBkCombobox::kDropDown, true, false},
      // The image button's own values leave the combo box list-only.
      {"type=\"push\"", CBkCombobox::kDropDownList, false, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.attributes = c.attributes;
    Combo combo(o);
    EXPECT_EQ(c.type, combo->GetComboType()) << c.attributes;
    EXPECT_EQ(c.edit, combo->GetEditPart()->IsVisible() != FALSE) << c.attributes;
    EXPECT_EQ(c.text, combo->GetTextPart()->IsVisible() != FALSE) << c.attributes;
  }
}

TEST(Combo, AttributesAreTakenOrRefused) {
  struct Case {
    const char* name;
    const char* value;
    HRESULT want;
  } cases[] = {
      {"type", "dropdownlist", 1},   {"type", "dropdown", 1},     {"type", "switch", 1},
      {"type", "combo", E_FAIL},     {"type", "", E_FAIL},        {"margin_x", "4", 1},
      {"margin_y", "5", 1},          {"dropdownbtn_width", "30", 1}, {"dropdown_height", "80", 1},
      {"skin_dropdownbtn", "b", 1},  {"class_edit", "e", 1},      {"class_text", "t", 1},
      {"colour", "red", E_FAIL},
  };
  // One box takes all the rows in turn, so the getters below see the last accepted value of each
  // name. "switch" lands in the image button's type and "dropdown" in the combo type: the two are
  // separate settings under one attribute name.
  CBkCombobox combo;
  for (const Case& c : cases) EXPECT_EQ(c.want, combo.SetAttribute(c.name, c.value, 1)) << c.name << "=" << c.value;
  EXPECT_EQ(CBkCombobox::kDropDown, combo.GetComboType());  // the refused values changed nothing
  EXPECT_EQ(CBkImageBtnWnd::kSwitch, combo.GetType());
  EXPECT_EQ(4, combo.GetMarginX());
  EXPECT_EQ(5, combo.GetMarginY());
  EXPECT_EQ(30, combo.GetButtonWidth());
  EXPECT_EQ("b", combo.GetButtonSkinName());
  EXPECT_EQ("e", combo.GetEditClass());
  EXPECT_EQ("t", combo.GetTextClass());
  // This box was never loaded, so Reset has no children or popup to give back and just restores
  // the defaults.
  combo.Reset();
  EXPECT_EQ(CBkCombobox::kDropDownList, combo.GetComboType());
  EXPECT_EQ(CBkImageBtnWnd::kNormal, combo.GetType());
  EXPECT_EQ(0, combo.GetMarginX() + combo.GetMarginY());
  EXPECT_EQ(CBkCombobox::kDefaultButtonWidth, combo.GetButtonWidth());
  EXPECT_TRUE(combo.GetButtonSkinName().empty() && combo.GetEditClass().empty() && combo.GetTextClass().empty());

  CBkComboboxDropDown drop;
  EXPECT_EQ(1, drop.SetAttribute("max-height", "150", 1));
  EXPECT_EQ(1, drop.SetAttribute("alpha", "200", 1));
  // Refused by the floating window and then by the drop-down itself. "alpha" is taken by the
  // former, "max-height" by the latter.
  EXPECT_EQ(E_FAIL, drop.SetAttribute("rows", "3", 1));
  EXPECT_EQ(150, drop.GetMaxHeight());
  drop.Reset();
  EXPECT_EQ(0, drop.GetMaxHeight());
  EXPECT_EQ(256, drop.GetAlpha());
}

TEST(Combo, ThePartsTakeTheNamedSkinAndStyles) {
  auto* skin = new bktest::CTestSkin(RGB(1, 2, 3));
  // The skin and the styles have to be in their pools before the box is built, because the parts
  // look them up by name during the load.
  GetSkinPool().Insert("combo.button", skin);
  BkStylePool::Instance().GetOrAdd("combo.edit").crtext = RGB(0, 0, 255);
  BkStylePool::Instance().GetOrAdd("combo.text").crtext = RGB(255, 0, 0);
  Options o;
  o.attributes = R"(skin_dropdownbtn="combo.button" class_edit="combo.edit" class_text="combo.text")";
  Combo combo(o);
  EXPECT_EQ(skin, combo->GetDropDownButton()->GetSkin());
  EXPECT_EQ(RGB(0, 0, 255), combo->GetEditPart()->Style().crtext);
  EXPECT_EQ(RGB(255, 0, 0), combo->GetTextPart()->Style().crtext);
  // An unknown skin name leaves the button bare.
  Options missing;
  missing.attributes = R"(skin_dropdownbtn="no.such.skin")";
  Combo bare(missing);
  EXPECT_EQ(nullptr, bare->GetDropDownButton()->GetSkin());
}

// Rows run from 0 to 4, so 5, 9 and -1 name no item. Each type writes to its own part alone: the
// edit stays empty in the list-only cases and the caption stays "before" in the others.
TEST(Combo, SetCurSelShowsTheItemSelectsOnlyItsRowAndTellsTheOwner) {
  struct Case {
    const char* attributes;
    int index;
    int result;
    std::wstring edit, text;  // what the parts show after the call
    std::vector<int> selection;
  } cases[] = {
      {"", 3, 1, L"", L"item 3", {3}},
      {"type=\"dropdown\"", 1, 1, L"item 1", L"before", {1}},
      // No item: nothing is selected, the field is emptied, the caption stays, the owner hears.
      {"", 5, 0, L"", L"before", {}},
      {"", -1, 0, L"", L"before", {}},
      {"type=\"dropdown\"", 9, 0, L"", L"before", {}},
  };
  for (const Case& c : cases) {
    Options o;
    o.attributes = c.attributes;
    Combo combo(o);
    combo->GetTextPart()->SetText(L"before");
    // The layout allows multiple selection, so rows 0 and 2 are both selected now. SelectRow alone
    // would add to them; the expected single row depends on SetCurSel clearing the selection
    // first.
    combo.List()->SelectRow(0, TRUE);
    combo.List()->SelectRow(2, TRUE);
    combo.owner.records.clear();
    EXPECT_EQ(c.result, combo->SetCurSel(c.index)) << c.attributes << " " << c.index;
    EXPECT_EQ(c.edit, combo->GetEditPart()->GetEditText()) << c.attributes << " " << c.index;
    EXPECT_EQ(c.text, combo->GetTextPart()->Caption()) << c.attributes << " " << c.index;
    EXPECT_EQ(c.selection, combo.Selection()) << c.attributes << " " << c.index;
    // Exactly one report, which also shows that the row selected inside SetCurSel does not come
    // back through the drop-down as a second choice.
    ASSERT_EQ(std::vector<uint32_t>{BKN_COMBO_SELCHANGED}, combo.Codes()) << c.index;
    const BkNotifyRecord& r = combo.owner.records[0];
    // The index is passed on as given, even when it names no item, so an owner has to check it
    // before using it.
    EXPECT_EQ(c.index, r.data);
    EXPECT_EQ(static_cast<IBkWnd*>(combo.Get()), r.sender);
    EXPECT_EQ(0, r.x + r.y + r.data2);
  }
}

TEST(Combo, AMissingItemTextNeverReachesThePart) {
  // Rows whose first element is no text give no item text.
  const char layout[] = R"(<div pos="0,0,-0,-0"><combobox_ex id="1" pos="0,0,100,24">
      <combobox_dropdown width="100" height="60"><list pos="0,0,-0,-0"><list_body pos="0,0,-0,-0">
        <list_row width="full" height="20"><div width="full" height="full"><img pos="0,0,-0,-0"/></div></list_row>
      </list_body></list></combobox_dropdown></combobox_ex></div>)";
  RegisterControlCreators(CBkObjectPool::Instance());
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse(layout));
  CBkDiv root;
  ASSERT_TRUE(root.Load(doc.RootElement()));
  auto* combo = dynamic_cast<CBkCombobox*>(root.FindChildById(1));
  ASSERT_NE(nullptr, combo);
  ASSERT_EQ(0, combo->GetList()->AddRow());
  combo->GetTextPart()->SetText(L"kept");
  // The row exists and is selected, hence 1, although GetItemText finds no text. The result speaks
  // of the row, not of the caption.
  EXPECT_EQ(1, combo->SetCurSel(0));
  EXPECT_EQ(L"kept", combo->GetTextPart()->Caption());
  EXPECT_EQ((std::vector<int>{0}), [&] {
    std::vector<int> s;
    combo->GetList()->GetSelection(s);
    return s;
  }());
  root.Release();
}

// Follows the whole path of a click: the list reports to the drop-down, which hides itself and
// sends the index to the box, whose SetCurSel sets the caption, selects the row and tells the
// owner.
TEST(Combo, AChoiceInThePopupClosesItAndIsTheBoxsChoice) {
  Combo combo;
  combo->OpenDropDown();
  ASSERT_TRUE(combo.Open());
  combo.ClickRow(2);
  EXPECT_FALSE(combo.Open());
  EXPECT_EQ(L"item 2", combo->GetTextPart()->Caption());
  EXPECT_EQ(std::vector<int>{2}, combo.Selection());
  // The box's press and click reach nobody here: only the choice is heard.
  ASSERT_EQ(std::vector<uint32_t>{BKN_COMBO_SELCHANGED}, combo.Codes());
  EXPECT_EQ(2, combo.owner.records[0].data);
}

TEST(Combo, ThePopupsEmptySpaceOrAnIndexWithoutItemChoosesNothing) {
  {
    Combo combo;
    combo->SetCurSel(1);
    combo.owner.records.clear();
    combo->OpenDropDown();
    // The drop-down hides before it checks the index, so a click on empty space still closes the
    // popup while the box keeps item 1.
    combo.ClickRow(-1);  // below the five rows
    EXPECT_FALSE(combo.Open());
    EXPECT_TRUE(combo.owner.records.empty());
    EXPECT_EQ(L"item 1", combo->GetTextPart()->Caption());
  }
  // What the drop-down could report for a row that is gone.
  for (intptr_t index : {intptr_t{-1}, intptr_t{5}, intptr_t{1000}}) {
    Combo combo;
    combo->SetCurSel(1);
    combo.owner.records.clear();
    // Sent straight to the box with the drop-down as sender, which bypasses the drop-down's own
    // check. The box has to refuse it by itself: with five rows, 5 is the first index past the
    // end.
    BkNotifyRecord r{BKN_COMBO_SELCHANGED, 0, 0, static_cast<IBkWnd*>(combo.Drop()), index, 0};
    combo->OnNotify(&r);
    EXPECT_TRUE(combo.owner.records.empty()) << index;
    EXPECT_EQ(std::vector<int>{1}, combo.Selection()) << index;
    EXPECT_EQ(L"item 1", combo->GetTextPart()->Caption()) << index;
  }
}

// 514 is WM_LBUTTONUP and 513 WM_LBUTTONDOWN: the button opens the popup on release, not on press.
// Edit reports pass in the editable type alone, and Escape has no combo code, so it is dropped.
TEST(Combo, ThePartsReportsBecomeTheBoxsOrAreDropped) {
  enum From { kEdit, kText, kButton };
  struct Case {
    const char* attributes;
    From from;
    uint32_t code;
    uint32_t heard;  // 0: nothing
    bool opens;
  } cases[] = {
      {"type=\"dropdown\"", kEdit, BKN_EDIT_RETURN, BKN_COMBO_EDITRETURN, false},
      {"type=\"dropdown\"", kEdit, BKN_EDIT_CHANGE, BKN_COMBO_EDITCHANGE, false},
      {"type=\"dropdown\"", kEdit, BKN_EDIT_ESCAPE, 0, false},
      {"", kEdit, BKN_EDIT_RETURN, 0, false},
      {"", kText, 514, 0, false},
      {"", kButton, 513, 0, false},
      {"", kButton, 514, 0, true},
      {"type=\"dropdown\"", kButton, 514, 0, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.attributes = c.attributes;
    Combo combo(o);
    IBkWnd* sender = c.from == kEdit   ? static_cast<IBkWnd*>(combo->GetEditPart())
                     : c.from == kText ? static_cast<IBkWnd*>(combo->GetTextPart())
                                       : static_cast<IBkWnd*>(combo->GetDropDownButton());
    // The four values differ from each other so that a lost or swapped field would show. The box
    // copies the record and replaces just the code and the sender.
    BkNotifyRecord r{c.code, 3, 4, sender, 7, 8};
    EXPECT_EQ(1, combo->OnNotify(&r));
    if (c.heard) {
      ASSERT_EQ(1u, combo.owner.records.size()) << c.code;
      const BkNotifyRecord& got = combo.owner.records[0];
      EXPECT_EQ(c.heard, got.code);
      EXPECT_EQ(static_cast<IBkWnd*>(combo.Get()), got.sender);
      EXPECT_TRUE(got.x == 3 && got.y == 4 && got.data == 7 && got.data2 == 8);
    } else {
      EXPECT_TRUE(combo.owner.records.empty()) << c.attributes << " " << c.code;
    }
    EXPECT_EQ(c.opens, combo.Open()) << c.attributes << " " << c.code;
  }
}

TEST(Combo, DownOpensAndTheFocusChildGetsTheKeys) {
  Options o;
  o.attributes = "type=\"dropdown\"";
  Combo combo(o);
  combo->OnKeyDown(VK_DOWN, 1, 0);
  EXPECT_TRUE(combo.Open());
  // Closed again so that the last check can tell whether Enter opened it.
  combo.Drop()->Hide();
  // The edit part asks for the focus: the box becomes its parent's focus child and passes
  // the keys on; the edit's Enter reaches the owner as the box's.
  combo->SetFocusChild(combo->GetEditPart());
  EXPECT_EQ(combo.Get(), combo.m_root.focusChild);
  combo->OnKeyDown(VK_RETURN, 1, 0);
  EXPECT_EQ(std::vector<uint32_t>{BKN_COMBO_EDITRETURN}, combo.Codes());
  EXPECT_FALSE(combo.Open());
}

// With a limit the height is the smaller of limit and rows: 15 x 20 = 300 is cut to 200, while 5 x
// 20 = 100 fits. Without one the layout's 150 stays, however many rows there are. The width is the
// layout's 120 in each case.
TEST(Combo, ThePopupIsPlacedUnderTheBoxAndSizedByItsRows) {
  struct Case {
    int maxHeight;
    int rows;
    int height;
  } cases[] = {
      {200, 15, 200},  // 300 pixels of rows, cut to max-height
      {200, 5, 100},
      {0, 15, 150},    // its layout size
      {0, 0, 150},
  };
  for (const Case& c : cases) {
    Options o;
    o.maxHeight = c.maxHeight;
    o.rows = c.rows;
    Combo combo(o);
    combo->OpenDropDown(false);
    ASSERT_TRUE(combo.Open());
    RECT r{};
    ::GetWindowRect(combo.Popup(), &r);
    EXPECT_EQ(combo.Corner().x, r.left) << c.maxHeight << " " << c.rows;
    // Holds while the popup's lower edge stays on the monitor; a host placed too low would make it
    // open above the box.
    EXPECT_EQ(combo.Corner().y, r.top) << c.maxHeight << " " << c.rows;
    EXPECT_EQ(120, r.right - r.left) << c.maxHeight << " " << c.rows;
    EXPECT_EQ(c.height, r.bottom - r.top) << c.maxHeight << " " << c.rows;
  }
}

TEST(Combo, ThePopupsMessagesCloseItOrClearTheHighlight) {
  struct Case {
    UINT msg;
    WPARAM wParam;
    bool open;
    std::vector<int> selection;
  } cases[] = {
      {WM_KEYDOWN, VK_RETURN, false, {1}},
      {WM_KILLFOCUS, 0, false, {1}},
      {WM_MOUSEMOVE, 0, true, {}},
      {WM_KEYDOWN, VK_SHIFT, true, {1}},
  };
  // The same lParam serves all cases: a point for the mouse move, a repeat count and flags for the
  // keys. The move clears the selection because its screen point differs from the pointer position
  // noted when the popup was shown; a pointer resting exactly there would leave row 1 selected.
  for (const Case& c : cases) {
    Combo combo;
    combo->SetCurSel(1);
    // Without the keyboard: another program taking the foreground must not close it here.
    combo->OpenDropDown(false);
    combo.owner.records.clear();
    ::SendMessageW(combo.Popup(), c.msg, c.wParam, MAKELPARAM(5, 5));
    EXPECT_EQ(c.open, combo.Open()) << c.msg;
    EXPECT_EQ(c.selection, combo.Selection()) << c.msg;
    EXPECT_TRUE(combo.owner.records.empty()) << c.msg;
  }
}

// The popup hands the key to its focus child, the list, which moves from row 1 to row 2. That
// selection change is a choice like a click, so it closes the popup and is reported once.
TEST(Combo, ADownInThePopupChoosesTheNextRow) {
  Combo combo;
  combo->SetCurSel(1);
  combo->OpenDropDown();
  combo.owner.records.clear();
  ::SendMessageW(combo.Popup(), WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_FALSE(combo.Open());
  EXPECT_EQ(L"item 2", combo->GetTextPart()->Caption());
  ASSERT_EQ(std::vector<uint32_t>{BKN_COMBO_SELCHANGED}, combo.Codes());
  EXPECT_EQ(2, combo.owner.records[0].data);
}

TEST(Combo, ThePopupOpensAboveABoxAtTheBottomOfTheScreen) {
  Combo combo;
  // The height of the primary monitor, taskbar included. OpenDropDown compares with the full
  // monitor rectangle too, so both use the same edge.
  const int screenBottom = ::GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    int hostTop;   // the box's bottom lies 44 pixels lower
    bool above;
  } cases[] = {{screenBottom - 100, true}, {screenBottom - 200, false}};
  // The popup is 150 tall. At 100 above the edge the box's bottom has 56 pixels left, so it opens
  // above; at 200 it has 156 and opens below.
  for (const Case& c : cases) {
    ::SetWindowPos(combo.m_host.m_hWnd, nullptr, 40, c.hostTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    combo->OpenDropDown(false);
    RECT r{};
    ::GetWindowRect(combo.Popup(), &r);
    const int boxTop = combo.Corner().y - 24;
    EXPECT_EQ(c.above ? boxTop - 150 : combo.Corner().y, r.top) << c.hostTop;
    combo.Drop()->Hide();
  }
}

TEST(Combo, ABoxThatStopsShowingClosesItsPopup) {
  // The popup is a window of its own and no child of the box, so it closes through the box's
  // OnShowChanged, which has to run for a hidden parent as well.
  for (bool parent : {false, true}) {
    Combo combo;
    combo->OpenDropDown(false);
    ASSERT_TRUE(combo.Open());
    if (parent)
      combo.m_root.SetVisible(FALSE, TRUE);
    else
      combo->SetVisible(FALSE, TRUE);
    EXPECT_FALSE(combo.Open()) << parent;
  }
}

TEST(Combo, APopupOpenedForDisplayLeavesTheKeyboardWhereItIs) {
  Combo combo;
  ::SetFocus(nullptr);
  combo->OpenDropDown(false);
  EXPECT_TRUE(combo.Open());
  EXPECT_NE(combo.Popup(), ::GetFocus());
  // A second call on a popup that is already open still moves the keyboard to it.
  combo->OpenDropDown();
  EXPECT_EQ(combo.Popup(), ::GetFocus());
}

TEST(Combo, WithoutADropDownElementTheBoxStillOpensOne) {
  Options o;
  o.dropDown = false;
  Combo combo(o);
  ASSERT_NE(nullptr, combo.Drop());
  ASSERT_NE(nullptr, combo.Popup());
  ASSERT_NE(nullptr, combo.List());
  EXPECT_EQ(0, combo.List()->GetRowCount());  // a list no layout describes has no rows
  EXPECT_EQ(-1, combo.List()->AddRow());
  combo->OpenDropDown();
  ASSERT_TRUE(combo.Open());
  RECT r{};
  ::GetWindowRect(combo.Popup(), &r);
  EXPECT_EQ(combo.Corner().x, r.left);
  EXPECT_EQ(combo.Corner().y, r.top);
  EXPECT_EQ(100, r.right - r.left);  // as wide as the box
  // No row can be selected, hence 0, but the drop-down exists, so the owner is told all the same.
  EXPECT_EQ(0, combo->SetCurSel(0));
  EXPECT_EQ(std::vector<uint32_t>{BKN_COMBO_SELCHANGED}, combo.Codes());
}

TEST(Combo, TheDropDownGoesBackWithItsBoxAndItsWindowIsDestroyed) {
  CBkComboboxDropDown* drop = nullptr;
  HWND popup = nullptr;
  CBkWnd* box = nullptr;
  {
    Combo combo;
    // These pointers outlive the box on purpose. They can be used below because the pool keeps
    // recycled objects instead of deleting them.
    drop = combo.Drop();
    popup = combo.Popup();
    box = combo.Get();
    ASSERT_TRUE(::IsWindow(popup));
    combo->OpenDropDown();
  }  // the root releases the box
  EXPECT_FALSE(::IsWindow(popup));
  // Both were recycled: asked for again, the same objects come back, as new ones.
  CBkWnd* again = CBkObjectPool::Instance().CreateByTag("combobox_dropdown");
  EXPECT_EQ(static_cast<CBkWnd*>(drop), again);
  EXPECT_EQ(nullptr, drop->GetList());
  EXPECT_EQ(nullptr, drop->GetRealHwnd());
  EXPECT_EQ(0, drop->GetChildCount());
  // Returned so that the next box can be built from the pool's objects, drop-down included.
  CBkObjectPool::Instance().Recycle(again);
  {
    Combo reused;
    EXPECT_EQ(box, reused.Get());
    EXPECT_EQ(3, reused->GetChildCount());
    EXPECT_EQ(5, reused.List()->GetRowCount());
    reused->SetCurSel(4);
    EXPECT_EQ(L"item 4", reused->GetTextPart()->Caption());
  }
}

TEST(Combo, ADeletedBoxTakesItsDropDownAlong) {
  RegisterControlCreators(CBkObjectPool::Instance());
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse("<combobox_ex pos=\"0,0,100,24\"/>"));
  // Made with new and not by the pool, so the test owns it. Deleting it without Release exercises
  // the destructor, which deletes the drop-down rather than recycling it.
  auto* combo = new CBkCombobox;
  ASSERT_TRUE(combo->Load(doc.RootElement()));
  // Key and window handle are noted now, because after the delete the drop-down can be looked for
  // just through them.
  int key = combo->GetDropDown()->GetKey();
  HWND popup = combo->GetDropDown()->GetRealHwnd();
  delete combo;
  EXPECT_EQ(nullptr, FindBkWndByKey(key));
  EXPECT_FALSE(::IsWindow(popup));
}

// Without a drop-down SetCurSel returns 0 before reporting. Without the visible parts the list
// still selects the row, hence 1. Without a list nothing is selected, but the report goes out.
TEST(Combo, WithoutCreatorsForItsPartsTheBoxLacksThemAndNeverFails) {
  struct Case {
    std::vector<std::string> missing;
    int result;  // of SetCurSel(0)
  } cases[] = {{{"combobox_dropdown"}, 0}, {{"imgbtn", "edit", "text"}, 1}, {{"list"}, 0}};
  CBkObjectPool& pool = CBkObjectPool::Instance();
  for (const Case& c : cases) {
    // Drops the creators registered by earlier tests; otherwise the tags left out below would
    // still be found.
    pool.Clear();
    size_t count = 0;
    const BkCreatorRow* rows = GetControlCreatorRows(&count);
    for (size_t i = 0; i < count; ++i)
      if (std::find(c.missing.begin(), c.missing.end(), rows[i].tag) == c.missing.end())
        RegisterCreator(pool, rows[i].make(rows[i].tag));
    {
      Options o;
      o.registerCreators = false;
      Combo combo(o);
      ASSERT_NE(nullptr, combo.Get());
      combo->OnKeyDown(VK_DOWN, 1, 0);
      combo->OpenDropDown();
      // Where the button is missing its pointer is null, and so is the sender. The box compares a
      // sender just with parts it has, so such a record matches none.
      BkNotifyRecord click{514, 0, 0, static_cast<IBkWnd*>(combo->GetDropDownButton()), 0, 0};
      combo->OnNotify(&click);
      EXPECT_EQ(c.result, combo->SetCurSel(0));
      if (!combo.Drop()) {
        EXPECT_TRUE(combo.owner.records.empty());  // without a drop-down nothing is sent
      } else if (!combo.List()) {
        EXPECT_EQ(std::vector<uint32_t>{BKN_COMBO_SELCHANGED}, combo.Codes());
      }
    }
  }
  // The pool is shared by the whole process, so the full set of creators is put back for the tests
  // that follow.
  pool.Clear();
  RegisterControlCreators(pool);
}

// The max-height of -3 is below 1 and counts as no limit, so the popup keeps its 100 x 50 layout.
TEST(Combo, BadDropDownLayoutsLeaveAWorkingBox) {
  const char* const lists[] = {
      "<list pos=\"0,0,-0,-0\"/>",                                     // no body
      "<list><list_body><nothing/></list_body></list>",              // a row tag of no class
      "<list><list_body><combobox_ex/></list_body></list>",          // the wrong class
      "<div/><list><list_body/></list><list><list_body/></list>",    // two lists, a stray div
  };
  for (const char* list : lists) {
    RegisterControlCreators(CBkObjectPool::Instance());
    std::string xml = std::string("<div><combobox_ex id=\"1\" pos=\"0,0,100,24\"><combobox_dropdown "
                                  "width=\"100\" height=\"50\" max-height=\"-3\">") +
                      list + "</combobox_dropdown></combobox_ex></div>";
    Glint::TinyXml doc;
    ASSERT_TRUE(doc.Parse(xml.c_str()));
    CBkDiv root;
    ASSERT_TRUE(root.Load(doc.RootElement())) << list;
    auto* combo = dynamic_cast<CBkCombobox*>(root.FindChildById(1));
    ASSERT_NE(nullptr, combo) << list;
    ASSERT_NE(nullptr, combo->GetList()) << list;
    // A second list element is loaded into the same list and the stray div is skipped, so one
    // child remains in each case.
    EXPECT_EQ(1, combo->GetDropDown()->GetChildCount()) << list;
    combo->GetList()->AddRow();
    combo->OpenDropDown();
    EXPECT_TRUE(combo->GetDropDown()->IsOpen()) << list;
    // This call and the key press carry no expectation on their results: some of these layouts
    // give no row, and the box just has to come through.
    combo->SetCurSel(0);
    combo->OnKeyDown(VK_DOWN, 1, 0);
    root.Release();
  }
}

}  // namespace
