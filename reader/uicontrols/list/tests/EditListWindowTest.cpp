// The edit list in a real host dialog under Xvfb, driven by real keyboard and mouse input: the
// native editor opened on a row, and each way of ending the edit with what the owner hears, in
// order, and where the focus goes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "ctl/BkEditList.h"
#include "ctl/ControlCreators.h"
#include "ctl/ThemeResources.h"
#include "dialog/BkDialog.h"
#include "glint/TinyXml.h"

namespace {

// The list is 200 by 100 and its rows are 20 high, so the five rows that SetUp adds fill it
// exactly and need no scrolling. The field with id 20 lies below the list, from y 150 to 174, and
// gives the focus another place to go.
const char* kLayout = R"(<div width="320" height="200" crbg="FFFFFF">
  <edit_list id="10" pos="10,10,210,110" crbg="F0F0F0">
    <list_body pos="0,0,-0,-0" crtextsel="FFFFFF" crtextnormal="000000">
      <list_row width="full" height="20"><div width="full" height="full"><text pos="2,0,-0,-0"/></div></list_row>
    </list_body>
  </edit_list>
  <edit id="20" pos="10,150,210,174"/>
</div>)";

// A record reduced to what the tests compare. The text is copied while the notification runs, so a
// later change to the record cannot alter what was heard.
struct Heard {
  uint32_t code;
  int row;
  std::wstring text;
  bool operator==(const Heard& o) const { return code == o.code && row == o.row && text == o.text; }
};

// gtest prints a failed comparison through this operator. The code comes out in hex, so 513 reads
// as 201. The wide text is narrowed character by character, which suits the ASCII texts used here.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
  return out << std::hex << h.code << std::dec << " row " << h.row << " \""
             << std::string(h.text.begin(), h.text.end()) << "\"";
}

// Keeps the edit records, presses and selection changes; gives every edit the text "old".
class COwner : public INotify {
 public:
  // The first branch relies on the edit codes lying together, from BKN_EDITLIST_BEGINEDIT up to
  // BKN_EDITLIST_CANCELEDIT. For them data carries a pointer to the edit record, while for 513 and
  // BKN_LIST_SELCHANGED it is the row itself.
  int OnNotify(const BkNotifyRecord* r) override {
    if (r->code >= BKN_EDITLIST_BEGINEDIT && r->code <= BKN_EDITLIST_CANCELEDIT) {
      auto* edit = reinterpret_cast<BkEditListRecord*>(r->data);
      heard.push_back(Heard{r->code, edit->row, edit->text});
      // The record is stored before the text is replaced, so a heard BEGINEDIT shows the text that
      // came in and not "old".
      if (r->code == BKN_EDITLIST_BEGINEDIT) edit->text = L"old";
    } else if (r->code == 513 || r->code == BKN_LIST_SELCHANGED) {
      heard.push_back(Heard{r->code, static_cast<int>(r->data), L""});
    }
    return 1;
  }
  std::vector<Heard> heard;
};

// Pumps before testing the condition, and tests it before looking at the clock, so the condition
// is checked at least once, even with a time of 0. A condition that stays false turns the call
// into a pump of fixed length.
bool PumpUntil(const std::function<bool()>& done, int ms = 2000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    dlgtest::Pump();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Injected keys go to whatever window has the foreground and the focus, so a test must see the
// editor focused first. Shift is not sent, so Key('X') types a small "x".
void Key(WORD vk) {
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, in, sizeof(INPUT));
}

// The button events carry no position and act where the cursor is, so the cursor has to be moved
// first. The point is taken by value, and its conversion to screen coordinates does not reach the
// caller.
void ClickAt(HWND window, POINT client) {
  ::ClientToScreen(window, &client);
  ::SetCursorPos(client.x, client.y);
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, in, sizeof(INPUT));
}

// Reads at most 255 characters and the terminator; a longer text would be cut.
std::wstring TextOf(HWND w) {
  wchar_t buffer[256] = {};
  ::GetWindowTextW(w, buffer, 256);
  return buffer;
}

class EditListWindowTest : public ::testing::Test {
 public:
  // The creators and the theme directory come first, because the dialog is built by file name from
  // that directory and its elements are made by tag. A fatal assertion here skips the test body,
  // but gtest still runs TearDown.
  void SetUp() override {
    RegisterControlCreators(CBkObjectPool::Instance());
    m_folder.Write(L"editlist.xml", kLayout);
    SetThemeDirectory(m_folder.Path());
    window = dialog.CreateFromXml(L"editlist.xml", nullptr);
    ASSERT_NE(nullptr, window);
    list = dynamic_cast<CBkEditList*>(dialog.FindChildById(10));
    ASSERT_NE(nullptr, list);
    other = dialog.FindChildById(20)->GetRealHwnd();
    list->SetNotify(&owner);
    for (int i = 0; i < 5; ++i) {
      list->AddRow();
      list->SetItemText(i, 0, 0, (L"row " + std::to_wstring(i)).c_str());
    }
    ::SetWindowPos(window, HWND_TOP, 300, 200, 0, 0, SWP_NOSIZE);
    dialog.ShowDialog(TRUE);
    Activate();
  }
  // Also called before a repeated attempt, to take the foreground back. The pump lets the
  // activation and focus messages be handled before input is sent.
  void Activate() {
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
    ::SetFocus(window);
    dlgtest::Pump();
  }
  void TearDown() override {
    // The window is null when SetUp failed early. It is destroyed here while the owner still
    // exists: members go in reverse order, so the owner would be gone before the dialog.
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
    dlgtest::Pump();
    SetThemeDirectory(L"");
  }
  // Gives a point in the client coordinates of the dialog, 40 in from the row's left edge and
  // halfway down. Row 4 spans y 90 to 110, which gives y 100.
  POINT RowPoint(int row) {
    RECT r{};
    list->GetRowRect(&r, row);
    return POINT{r.left + 40, (r.top + r.bottom) / 2};
  }

  glinttest::TempFolder m_folder;
  CBkDialog dialog;
  HWND window = nullptr;
  HWND other = nullptr;
  CBkEditList* list = nullptr;
  COwner owner;
};

TEST_F(EditListWindowTest, TheRealEditorOpensOverTheRowWithTheOwnersTextSelected) {
  list->BeginEdit(2);
  HWND editor = list->GetEditor()->GetRealHwnd();
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(window, ::GetParent(editor));
  EXPECT_TRUE(::IsWindowVisible(editor));
  EXPECT_EQ(editor, ::GetFocus());
  EXPECT_EQ(L"old", TextOf(editor));
  // Both start with values that differ from the expected 0 and 3, so a message that wrote nothing
  // would fail the test.
  DWORD start = 1, end = 0;
  ::SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(0u, start);
  EXPECT_EQ(3u, end);
  RECT row{}, placed{};
  list->GetRowRect(&row, 2);
  ::GetWindowRect(editor, &placed);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
  // The editor is inset by 1 at the left, top and right and by 2 at the bottom. Row 2 spans y 50
  // to 70, so the editor spans 51 to 68 and is 17 high.
  const RECT want{row.left + 1, row.top + 1, row.right - 1, row.bottom - 2};
  EXPECT_TRUE(::EqualRect(&want, &placed));
  // With this answer the dialog manager leaves keys such as Enter and Esc to the editor, which
  // needs them to commit and cancel.
  EXPECT_EQ(static_cast<LRESULT>(DLGC_WANTALLKEYS), ::SendMessageW(editor, WM_GETDLGCODE, 0, 0));
}

TEST_F(EditListWindowTest, AListLoadedWithoutHostGetsItsEditorWindowWithItsHost) {
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse("<edit_list pos=\"0,0,100,100\"><list_body pos=\"0,0,-0,-0\"/></edit_list>"));
  auto* loose = dynamic_cast<CBkEditList*>(CBkObjectPool::Instance().CreateByTag("edit_list"));
  ASSERT_NE(nullptr, loose);
  ASSERT_TRUE(loose->Load(doc.RootElement()));
  ASSERT_NE(nullptr, loose->GetEditor());
  // Loading makes the editor object, but a native child window needs a parent, which the list gets
  // from AttachHost.
  EXPECT_EQ(nullptr, loose->GetEditor()->GetRealHwnd());
  loose->AttachHost(window, nullptr);
  HWND editor = loose->GetEditor()->GetRealHwnd();
  ASSERT_NE(nullptr, editor);
  EXPECT_EQ(window, ::GetParent(editor));
  EXPECT_FALSE(::IsWindowVisible(editor));
  // Released, the list gives its editor back and the window goes.
  loose->Release();
  EXPECT_EQ(nullptr, loose->GetEditor());
  EXPECT_FALSE(::IsWindow(editor));
  CBkObjectPool::Instance().Recycle(loose);
}

TEST_F(EditListWindowTest, ASecondEditCommitsTheTypedTextOfTheFirst) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt) Activate();
    list->BeginEdit(2);
    HWND editor = list->GetEditor()->GetRealHwnd();
    // The key must not be sent before the editor has the focus, or it would go to another window.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == editor; }));
    Key('X');
    // The edit opens with "old" selected, so the typed character replaces it: the text becomes "x"
    // and not "oldx".
    bool typed = PumpUntil([&] { return TextOf(editor) == L"x"; });
    // A missing character is excused only when another window holds the foreground and an attempt
    // remains; otherwise the assertion below fails. Cancel closes the open edit so the next
    // attempt can begin anew.
    if (!typed && ::GetForegroundWindow() != window && attempt < 2) {
      list->GetEditor()->Cancel();
      continue;
    }
    ASSERT_TRUE(typed);
    // Drops the BEGINEDIT of row 2, and whatever an abandoned attempt left, so the comparison
    // covers the second BeginEdit alone.
    owner.heard.clear();
    list->BeginEdit(3);
    std::vector<Heard> want{{BKN_EDITLIST_ENDEDIT, 2, L"x"}, {BKN_EDITLIST_BEGINEDIT, 3, L""}};
    EXPECT_EQ(want, owner.heard);
    EXPECT_EQ(3, list->GetEditedRow());
    // The handle taken during the first edit is checked again: the same native window serves row
    // 3, moved and filled anew.
    EXPECT_EQ(editor, ::GetFocus());
    EXPECT_EQ(L"old", TextOf(editor));
    RECT row{}, placed{};
    list->GetRowRect(&row, 3);
    ::GetWindowRect(editor, &placed);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(row.top + 1, placed.top);
    return;
  }
}

TEST_F(EditListWindowTest, EachWayOfEndingAnEditTellsTheOwnerInOrder) {
  enum class Focus { List, Other };
  // Each case starts with row 2 in edit and its BEGINEDIT already dropped. The act gets the
  // fixture so that it can reach the window, the rows and the other field.
  struct Case {
    const char* name;
    std::function<void(EditListWindowTest&)> act;
    std::vector<Heard> want;  // after BEGINEDIT
    Focus focus;
  } cases[] = {
      {"Enter commits the typed text",
       [](EditListWindowTest&) {
         Key('X');
         Key(VK_RETURN);
       },
       {{BKN_EDITLIST_ENDEDIT, 2, L"x"}}, Focus::List},
      {"Enter with the text unchanged", [](EditListWindowTest&) { Key(VK_RETURN); },
       {{BKN_EDITLIST_ENDEDIT, 2, L"old"}}, Focus::List},
      {"Esc cancels",
       [](EditListWindowTest&) {
         Key('X');
         Key(VK_ESCAPE);
       },
       {{BKN_EDITLIST_CANCELEDIT, 2, L"x"}}, Focus::List},
      {"a click on another row ends the edit before the selection changes",
       [](EditListWindowTest& t) { ClickAt(t.window, t.RowPoint(4)); },
       {{BKN_EDITLIST_ENDEDIT, 2, L"old"}, {513, 4, L""}, {BKN_LIST_SELCHANGED, 4, L""}},
       Focus::List},
      {"the focus going to another field commits and stays there",
       [](EditListWindowTest& t) {
         RECT r;
         ::GetWindowRect(t.other, &r);
         ::MapWindowPoints(nullptr, t.window, reinterpret_cast<POINT*>(&r), 2);
         ClickAt(t.window, POINT{r.left + 20, (r.top + r.bottom) / 2});
       },
       {{BKN_EDITLIST_ENDEDIT, 2, L"old"}}, Focus::Other},
  };
  for (const Case& c : cases) {
    // Another program's window may take the foreground while a case runs (keys and clicks then
    // go elsewhere): such a run is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt) Activate();
      // The click case leaves row 4 selected. Clearing it makes the cases independent of their
      // order.
      list->ClearSelection();
      list->BeginEdit(2);
      HWND editor = list->GetEditor()->GetRealHwnd();
      ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == editor; })) << c.name;
      owner.heard.clear();
      c.act(*this);
      // Waits for both the expected number of records and the end of the edit, since the last
      // record may arrive while the edited row is still set.
      bool ended = PumpUntil([&] {
        return owner.heard.size() >= c.want.size() && list->GetEditedRow() == -1;
      });
      // A surplus record that arrives late then lands in the list and breaks the comparison below.
      PumpUntil([] { return false; }, 50);  // nothing more comes
      if (::GetForegroundWindow() != window && attempt < 2) {
        // Ends an edit that the lost input left open. What this reports is cleared before the next
        // attempt acts. The third attempt is judged whoever has the foreground.
        list->GetEditor()->Commit();
        continue;
      }
      EXPECT_TRUE(ended) << c.name;
      EXPECT_EQ(c.want, owner.heard) << c.name;
      EXPECT_FALSE(::IsWindowVisible(editor)) << c.name;
      // The list's focus shows as native focus on the dialog window, so that alone does not tell
      // which control has it; HasFocus settles that below.
      EXPECT_EQ(c.focus == Focus::List ? window : other, ::GetFocus()) << c.name;
      if (c.focus == Focus::List) {
        EXPECT_TRUE(list->HasFocus()) << c.name;
      }
      break;
    }
  }
}

}  // namespace
