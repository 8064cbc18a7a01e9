// Hosted controls over real native windows in a shown host, driven with messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Doubles.h"
#include "HostedTestHost.h"
#include "WindowShot.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkEdit.h"
#include "ctl/BkHotKeyCtrl.h"
#include "ctl/BkHotkey.h"
#include "ctl/BkRealCtrl.h"
#include "ctl/BkWndCombobox.h"
#include "kit/Gdi.h"
#include "kit/Global.h"

namespace {

using hostedtest::CHeldKeys;
using hostedtest::LoadInto;
using hostedtest::TextOf;

// Gives each test a new shown host and an owner that records the notifications. The controls are
// locals of the test bodies, so they are destroyed before the host and the owner whose pointers
// they were given.
class HostedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.CreateHost(400, 300, 60, 60);
    // A failed assertion here keeps the test body from running without a window. The focus then
    // starts on the host, outside the controls, so a later SetFocus on a control is a real change
    // of focus.
    ASSERT_TRUE(host.GetHwnd());
    ::SetForegroundWindow(host.GetHwnd());
    ::SetFocus(host.GetHwnd());
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const BkNotifyRecord& r : owner.records) codes.push_back(r.code);
    return codes;
  }
  // Searches everything recorded since the last clear, not just the latest step. A test that asks
  // about one step must clear the records before it, or an earlier notification answers for it.
  bool Heard(uint32_t code) const {
    std::vector<uint32_t> c = Codes();
    return std::find(c.begin(), c.end(), code) != c.end();
  }
  // The text colour and brush colour the edit answers a colour request with, through the host.
  COLORREF AskedTextColor(HWND edit, COLORREF* background = nullptr) {
    // The host reflects the request to the edit, which sets its colours on this device context.
    // Both colours are read back from the context; the brush returned by the message is not looked
    // at.
    kit::CMemoryDC dc(::CreateCompatibleDC(nullptr));
    ::SendMessageW(host.GetHwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.Get()),
                   reinterpret_cast<LPARAM>(edit));
    if (background) *background = ::GetBkColor(dc.Get());
    return ::GetTextColor(dc.Get());
  }
  // Counts direct children only, hidden ones included. The field inside an editable combo box is a
  // child of the combo box and does not add to the number.
  int ChildWindows() {
    int n = 0;
    for (HWND c = ::GetWindow(host.GetHwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
  }
  hostedtest::CReflectingHost host;
  bktest::CTestOwner owner;
};

TEST_F(HostedWindowTest, TheHintShowsOnlyWhileEmptyAndUnfocused) {
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                "<edit pos=\"10,10,200,34\" default_text=\"search\"/>");
  ASSERT_TRUE(edit && edit->GetRealHwnd());
  HWND w = edit->GetRealHwnd();
  EXPECT_TRUE(edit->HintShown());
  // The hint is real text in the native window, so reading the window gives the hint. HintShown is
  // what tells it from typed text.
  EXPECT_EQ(L"search", TextOf(w));
  COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
  EXPECT_EQ(grey, AskedTextColor(w));

  ::SetFocus(w);
  EXPECT_FALSE(edit->HintShown());
  // Focus takes the hint out of the window before a key arrives; otherwise the typed x would be
  // added to the word "search".
  EXPECT_EQ(L"", TextOf(w));
  EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), AskedTextColor(w));
  EXPECT_TRUE(Heard(WM_SETFOCUS));
  EXPECT_FALSE(Heard(BKN_EDIT_CHANGE));  // taking the hint away is no change

  ::SendMessageW(w, WM_CHAR, 'x', 0);
  EXPECT_EQ(L"x", TextOf(w));
  EXPECT_TRUE(Heard(BKN_EDIT_CHANGE));
  ::SetFocus(host.GetHwnd());
  EXPECT_FALSE(edit->HintShown());  // not empty: no hint
  EXPECT_EQ(L"x", TextOf(w));

  ::SetFocus(w);
  ::SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  // Typing and emptying the field have left records behind; from here they hold just what the loss
  // of focus reports.
  owner.records.clear();
  ::SetFocus(host.GetHwnd());
  EXPECT_TRUE(edit->HintShown());
  EXPECT_EQ(L"search", TextOf(w));
  ASSERT_TRUE(Heard(WM_KILLFOCUS));
  // The focus-loss record carries the window that receives the focus. It is also the last record,
  // so putting the hint back reports nothing after it.
  EXPECT_EQ(reinterpret_cast<intptr_t>(host.GetHwnd()), owner.records.back().data);
  EXPECT_STREQ(L"search", edit->GetEditText());  // the hint, while it shows
}

TEST_F(HostedWindowTest, AnInitialTextIsNeitherCoveredNorErased) {
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                "<edit pos=\"10,10,200,34\" default_text=\"hint\">Hello</edit>");
  ASSERT_TRUE(edit && edit->GetRealHwnd());
  HWND w = edit->GetRealHwnd();
  // The element's own text wins over default_text at load, and the focus change below must not
  // mistake it for a hint and erase it.
  EXPECT_FALSE(edit->HintShown());
  EXPECT_EQ(L"Hello", TextOf(w));
  ::SetFocus(w);
  EXPECT_EQ(L"Hello", TextOf(w));
  EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), AskedTextColor(w));
  // Neither the text set at load nor the focus change counts as an edit by the user.
  EXPECT_FALSE(Heard(BKN_EDIT_CHANGE));

  // A read-only field keeps what it shows, the hint included.
  auto fixed = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                 "<edit pos=\"10,40,200,64\" readonly=\"1\" default_text=\"n/a\"/>");
  ASSERT_TRUE(fixed && fixed->GetRealHwnd());
  ::SetFocus(fixed->GetRealHwnd());
  EXPECT_EQ(L"n/a", TextOf(fixed->GetRealHwnd()));
  // Focus does not change the state: a read-only field stays ReadOnly, while an editable one would
  // have lost its hint at this point.
  EXPECT_EQ(EditState::ReadOnly, fixed->CurrentState());
}

TEST_F(HostedWindowTest, EnterEscAndCtrlA) {
  struct Case {
    const char* xml;
    bool reportsEnter;
  };
  // Enter is reported just by the single-line field that does not want it for itself. A multi-line
  // field and one with the want-return attributes do not report it.
  Case cases[] = {
      {"<edit pos=\"10,10,200,34\"/>", true},
      {"<edit pos=\"10,10,200,80\" multiline=\"1\"/>", false},
      {"<edit pos=\"10,10,200,34\" wantreturn=\"1\" want_return=\"1\"/>", false},
  };
  for (const Case& c : cases) {
    // Without this the Enter reported by the first case would still be found in the two that
    // expect none.
    owner.records.clear();
    auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner, c.xml);
    ASSERT_TRUE(edit && edit->GetRealHwnd()) << c.xml;
    HWND w = edit->GetRealHwnd();
    ::SetFocus(w);
    ::SendMessageW(w, WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(w, WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(c.reportsEnter, Heard(BKN_EDIT_RETURN)) << c.xml;
    // The release of the key is passed to the owner in all three cases, also where Enter itself is
    // not reported.
    EXPECT_TRUE(Heard(WM_KEYUP)) << c.xml;
    ::SendMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Heard(BKN_EDIT_ESCAPE)) << c.xml;
  }
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                "<edit pos=\"10,10,200,34\" want_return=\"1\">some words</edit>");
  HWND w = edit->GetRealHwnd();
  ::SetFocus(w);
  ::SendMessageW(w, EM_SETSEL, 3, 3);
  {
    // A key message carries no modifiers, so the control has to read them from the thread's key
    // state. SendMessage to a window of the same thread runs the handler at once, while Ctrl is
    // still held; the scope then restores the state.
    CHeldKeys ctrl{VK_CONTROL};
    ::SendMessageW(w, WM_KEYDOWN, 'A', 0);
  }
  // The start value 9 is neither of the expected ends, so a query that filled in nothing would
  // fail. "some words" has ten characters, so selecting all gives 0 to 10.
  DWORD s = 9, e = 9;
  ::SendMessageW(w, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  EXPECT_EQ(0u, s);
  EXPECT_EQ(10u, e);
  // The dialog code: Enter is asked for, Tab and Esc are left to the host.
  MSG enter{w, WM_KEYDOWN, VK_RETURN, 0}, tab{w, WM_KEYDOWN, VK_TAB, 0};
  EXPECT_EQ(kHostedWantAllKeys, static_cast<UINT>(::SendMessageW(
                                    w, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter))));
  // Zero means that the native edit's own flags are not added either; the answer comes from the
  // control's rule alone.
  EXPECT_EQ(0u, static_cast<UINT>(::SendMessageW(w, WM_GETDLGCODE, VK_TAB,
                                                 reinterpret_cast<LPARAM>(&tab))));
}

TEST_F(HostedWindowTest, TheByteBudgetHoldsForTypedPastedAndInsertedText) {
  auto edit = LoadInto<CBkEdit>(
      host.GetHwnd(), &owner,
      "<edit pos=\"10,10,200,34\" widechar-maxlength=\"1\" maxlength=\"6\"/>");
  ASSERT_TRUE(edit && edit->GetRealHwnd());
  HWND w = edit->GetRealHwnd();
  ::SetFocus(w);
  const wchar_t zh = L'\u4e2d';
  // Each of these characters costs two bytes, so three fill the budget of 6 and the fourth is
  // dropped.
  for (int i = 0; i < 4; ++i) ::SendMessageW(w, WM_CHAR, zh, 0);
  EXPECT_EQ(std::wstring(3, zh), TextOf(w));
  ::SendMessageW(w, EM_SETSEL, 0, 1);  // a selected character does not count
  ::SendMessageW(w, WM_CHAR, 'a', 0);
  // Replacing one wide character leaves 4 bytes, and the a makes 5. The b then reaches 6 and the
  // c, which would make 7, is refused.
  EXPECT_EQ(std::wstring(L"a") + std::wstring(2, zh), TextOf(w));
  ::SendMessageW(w, WM_CHAR, 'b', 0);
  EXPECT_EQ(std::wstring(L"ab") + std::wstring(2, zh), TextOf(w));
  ::SendMessageW(w, WM_CHAR, 'c', 0);
  EXPECT_EQ(std::wstring(L"ab") + std::wstring(2, zh), TextOf(w));

  // Pasted text: what fits is kept.
  ::SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"a"));
  ::SendMessageW(w, EM_SETSEL, 1, 1);
  // The field holds one byte. Two wide characters bring it to 5 and the z to 6, so the last wide
  // character stays out.
  std::wstring clip = std::wstring(2, zh) + L"z" + std::wstring(1, zh);
  {
    // The clipboard is opened with a window because EmptyClipboard makes that window the owner,
    // and setting data fails without one. The scope closes it again before WM_PASTE, since the
    // edit has to open it for itself.
    kit::COpenClipboard clipboard(host.GetHwnd());
    ASSERT_TRUE(clipboard.Opened());
    ::EmptyClipboard();
    // Clipboard memory must be movable, and Unicode text on it ends with a null character, hence
    // the one extra element.
    kit::CGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, (clip.size() + 1) * sizeof(wchar_t)));
    {
      // The inner scope ends the lock before the block is handed over, as SetClipboardData needs
      // unlocked memory.
      kit::CGlobalLock lock(block.Get());
      std::copy(clip.c_str(), clip.c_str() + clip.size() + 1, static_cast<wchar_t*>(lock.Get()));
    }
    // After success the system owns the block, so the wrapper must let go of it or it would be
    // freed twice. After a failure it stays with the wrapper.
    if (::SetClipboardData(CF_UNICODETEXT, block.Get())) block.Release();
  }
  ::SendMessageW(w, WM_PASTE, 0, 0);
  EXPECT_EQ(std::wstring(L"a") + std::wstring(2, zh) + L"z", TextOf(w));
  ::SendMessageW(w, EM_SETSEL, 0, -1);
  ::SendMessageW(w, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"1234567"));
  // The whole text is selected, so all 6 bytes are free again and six of the seven digits go in.
  // The limit thus also holds for text inserted by a message.
  EXPECT_EQ(L"123456", TextOf(w));

  // No budget for a limit of 0 or less: the field takes what it is given.
  for (const char* xml : {"<edit pos=\"10,40,200,64\" maxlength=\"0\"/>",
                          "<edit pos=\"10,40,200,64\" maxlength=\"-3\" widechar-maxlength=\"1\"/>"}) {
    auto open = LoadInto<CBkEdit>(host.GetHwnd(), &owner, xml);
    ASSERT_TRUE(open && open->GetRealHwnd()) << xml;
    // Eight wide characters would be 16 bytes; a limit of 0 taken literally would let none of them
    // in.
    for (int i = 0; i < 8; ++i) ::SendMessageW(open->GetRealHwnd(), WM_CHAR, zh, 0);
    EXPECT_EQ(std::wstring(8, zh), TextOf(open->GetRealHwnd())) << xml;
  }
}

TEST_F(HostedWindowTest, FocusSelectAllTakesTheFirstClickOnly) {
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                "<edit pos=\"10,10,200,34\" focus-sel-all=\"1\">abcdef</edit>");
  HWND w = edit->GetRealHwnd();
  // Sends a full click and then reads the selection, because the release of the button could still
  // change what the press selected.
  auto click = [&](int x) {
    ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
    DWORD s = 0, e = 0;
    ::SendMessageW(w, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return std::make_pair(s, e);
  };
  // The host has the focus, so this click is the one that brings it to the edit, and all six
  // characters are selected. The second click finds the edit focused and places the caret as
  // usual.
  EXPECT_EQ(std::make_pair(DWORD(0), DWORD(6)), click(20));
  auto second = click(20);
  EXPECT_EQ(second.first, second.second);  // a caret, no selection
}

TEST_F(HostedWindowTest, ColoursFollowTheState) {
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner, "<edit pos=\"10,10,200,34\">t</edit>");
  HWND w = edit->GetRealHwnd();
  COLORREF bg = 0;
  EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), AskedTextColor(w, &bg));
  EXPECT_EQ(::GetSysColor(COLOR_WINDOW), bg);
  edit->SetDisable(TRUE);
  EXPECT_FALSE(::IsWindowEnabled(w));
  EXPECT_EQ(EditState::Disabled, edit->CurrentState());
  // A disabled native edit asks for its colours with the static control's message, so this request
  // is sent directly instead of through AskedTextColor.
  kit::CMemoryDC dc(::CreateCompatibleDC(nullptr));
  ::SendMessageW(host.GetHwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.Get()),
                 reinterpret_cast<LPARAM>(w));
  EXPECT_EQ(::GetSysColor(COLOR_GRAYTEXT), ::GetTextColor(dc.Get()));
  edit->SetDisable(FALSE);
  EXPECT_TRUE(::IsWindowEnabled(w));

  // The margins come from the non-client ring: one pixel without style margins.
  RECT window, client;
  ::GetWindowRect(w, &window);
  ::GetClientRect(w, &client);
  // A client rectangle starts at 0, so its right side is its width: the window's width less one
  // pixel on each side. With shadow the ring is two pixels wide, which takes off 4.
  EXPECT_EQ(window.right - window.left - 2, client.right);
  auto shadow = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                  "<edit pos=\"10,40,200,64\" shadow=\"1\"/>");
  ::GetWindowRect(shadow->GetRealHwnd(), &window);
  ::GetClientRect(shadow->GetRealHwnd(), &client);
  EXPECT_EQ(window.right - window.left - 4, client.right);
}

// A single line sits in the middle of a field taller than the line, as in the platform's
// edits (the native edit draws at the top of its client area); a multi-line edit keeps its
// text at the top, and a field no taller than its line keeps its margins.
TEST_F(HostedWindowTest, ASingleLineSitsInTheMiddleOfItsField) {
  struct Case {
    const char* xml;
    bool centred;
  } cases[] = {
      {"<edit pos=\"10,10,200,34\">中文 Abc</edit>", true},
      {"<edit pos=\"10,10,200,36\" shadow=\"1\">中文 Abc</edit>", true},
      {"<edit pos=\"10,10,200,60\" readonly=\"1\">中文 Abc</edit>", true},
      {"<edit pos=\"10,10,200,21\">中文 Abc</edit>", false},
      {"<edit pos=\"10,10,200,80\" multiline=\"1\">中文 Abc</edit>", false},
  };
  for (const Case& c : cases) {
    auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner, c.xml);
    ASSERT_TRUE(edit && edit->GetRealHwnd()) << c.xml;
    HWND w = edit->GetRealHwnd();
    RECT window{}, client{};
    ::GetWindowRect(w, &window);
    ::GetClientRect(w, &client);
    ::MapWindowPoints(w, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int above = client.top - window.top, below = window.bottom - client.bottom;
    if (c.centred) {
      // An odd remainder cannot be halved: 5 spare pixels become 2 and 3. More than 2 above also
      // rules out the plain margins, which are 1 or, with shadow, 2.
      EXPECT_LE(std::abs(above - below), 1) << c.xml;
      EXPECT_GT(above, 2) << c.xml;
    } else {
      EXPECT_LE(above, 2) << c.xml;
    }
    // The strokes in the window's picture (PrintWindow, as the dialogs' pictures are taken):
    // their middle row is the field's middle when centred.
    const testshot::Picture shot = testshot::CaptureWindow(w);
    // -1 stands for no dark row found yet; first is set once and last moves down with each further
    // dark row.
    int first = -1, last = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x) {
        const DWORD p = shot.At(x, y);
        // A pixel counts as ink when its brightest channel is below half, so the pale edges of
        // smoothed letters are left out. One such pixel is enough for the row.
        if (std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) < 0x80) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    // Without this check a picture with no text would give a middle of -1 and a misleading failure
    // below.
    ASSERT_GE(first, 0) << c.xml;
    const int middle = (first + last) / 2, fieldMiddle = shot.height / 2;
    // The ink need not fill its line evenly, so a few pixels are allowed: rows 8 to 19 give a
    // middle of 13, which passes in a field 24 high, whose middle is 12. The upper-half check is
    // kept to tall fields, where top and middle are clearly apart.
    if (c.centred)
      EXPECT_LE(std::abs(middle - fieldMiddle), 3) << c.xml << ": ink " << first << "-" << last;
    else if (shot.height > 40)
      EXPECT_LT(last, fieldMiddle) << c.xml;
    edit->Release();
  }
}

TEST_F(HostedWindowTest, AnEditSkinGivesTheColoursOfEachState) {
  auto* skin = new CBkSkinEdit;
  // The hover colours equal the normal ones, so the expected values hold wherever the mouse
  // pointer happens to be.
  const char* attributes[][2] = {{"bg", "102030"},          {"bghover", "102030"},
                                 {"text", "708090"},        {"texthover", "708090"},
                                 {"textdefault", "A0B0C0"}, {"bgdisable", "112233"},
                                 {"textdisable", "445566"}, {"bgreadonly", "778899"}};
  for (auto& a : attributes) skin->SetAttribute(a[0], a[1], 1);
  // The skin and the style that names it are registered before the edit loads, since the edit
  // reaches the skin through its class. Nothing here removes them afterwards, so both names have
  // to stay unique among the tests.
  GetSkinPool().Insert("edit.hostedtest", skin);
  BkStylePool::Instance().GetOrAdd("edit.hostedstyle").skin = "edit.hostedtest";
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                "<edit class=\"edit.hostedstyle\" pos=\"10,10,200,34\" "
                                "default_text=\"hint\"/>");
  ASSERT_TRUE(edit && edit->GetRealHwnd());
  HWND w = edit->GetRealHwnd();
  COLORREF bg = 0;
  EXPECT_EQ(ParseHexColor("A0B0C0"), AskedTextColor(w, &bg));  // the hint's colour
  EXPECT_EQ(ParseHexColor("102030"), bg);
  ::SetFocus(w);
  EXPECT_EQ(ParseHexColor("708090"), AskedTextColor(w, &bg));
  ::SendMessageW(w, WM_CHAR, 'x', 0);  // a text of its own: no hint when the focus goes
  edit->SetDisable(TRUE);
  // The request is still the one for an enabled edit, yet the disabled colours come back: the
  // control goes by its own state and not by the kind of message.
  EXPECT_EQ(ParseHexColor("445566"), AskedTextColor(w, &bg));
  EXPECT_EQ(ParseHexColor("112233"), bg);
  edit->SetDisable(FALSE);
  ::SendMessageW(w, EM_SETREADONLY, TRUE, 0);
  // Just the background is compared, because the skin above sets no text colour for the read-only
  // state.
  AskedTextColor(w, &bg);
  EXPECT_EQ(ParseHexColor("778899"), bg);
}

TEST_F(HostedWindowTest, RealControlsMakeOneWindowOrNone) {
  auto made = LoadInto<CBkRealCtrl>(host.GetHwnd(), &owner,
                                    "<realctrl ctrl=\"STATIC\" id=\"7\" style=\"1\" pos=\"5,5,105,25\"/>");
  ASSERT_TRUE(made && made->GetRealHwnd());
  HWND w = made->GetRealHwnd();
  LONG style = ::GetWindowLongW(w, GWL_STYLE);
  // The layout gives style 1, which is SS_CENTER for a static control; the child and visible bits
  // are added by the control.
  EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE | SS_CENTER), style & (WS_CHILD | WS_VISIBLE | 0xF));
  EXPECT_EQ(7, ::GetDlgCtrlID(w));
  WINDOWPOS pos{nullptr, nullptr, 20, 30, 50, 40, 0};
  made->Move(&pos);
  RECT r;
  ::GetWindowRect(w, &r);
  ::MapWindowPoints(nullptr, host.GetHwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(20, r.left);  // the window follows the control's rectangle
  EXPECT_EQ(30, r.top);
  // The far corner is compared with the control's own rectangle, so the test holds the two
  // together without fixing the size.
  EXPECT_EQ(made->Rect().right, r.right);
  EXPECT_EQ(made->Rect().bottom, r.bottom);
  made->SetVisible(FALSE, TRUE);
  EXPECT_FALSE(::IsWindowVisible(w));
  made->SetVisible(TRUE, TRUE);
  made->SetEffectActive(1);
  // The effect hides the native window without touching the control's visibility, which is why
  // ending it is enough to show the window again.
  EXPECT_FALSE(::IsWindowVisible(w));  // hidden while an effect runs
  made->SetEffectActive(0);
  EXPECT_TRUE(::IsWindowVisible(w));
  made->Release();
  EXPECT_FALSE(::IsWindow(w));
  // Release destroys the window while the control object lives on, so the stored handle must be
  // cleared with it.
  EXPECT_EQ(nullptr, made->GetRealHwnd());

  auto unknown = LoadInto<CBkRealCtrl>(host.GetHwnd(), &owner,
                                       "<realctrl ctrl=\"NoSuchWindowClass\" pos=\"1,1,9,9\"/>");
  ASSERT_TRUE(unknown);  // the layout goes on
  EXPECT_EQ(nullptr, unknown->GetRealHwnd());
  // The first control's window is gone and the unknown class made none, which gives the counts
  // below a start of zero.
  EXPECT_EQ(0, ChildWindows());

  // An edit or a combo box is its own window: a "ctrl" class adds none.
  auto edit = LoadInto<CBkEdit>(host.GetHwnd(), &owner,
                                "<edit ctrl=\"STATIC\" pos=\"5,5,105,25\"/>");
  EXPECT_EQ(1, ChildWindows());
  auto combo = LoadInto<CBkWndCombobox>(host.GetHwnd(), &owner,
                                        "<combobox ctrl=\"STATIC\" pos=\"5,40,105,60\"/>");
  EXPECT_EQ(2, ChildWindows());
}

TEST_F(HostedWindowTest, TheCaptureFieldTakesKeysAndSwallowsTheRest) {
  auto field = LoadInto<CBkHotKeyCtrl>(host.GetHwnd(), &owner,
                                       "<hotkeyctrl pos=\"10,10,200,34\"/>");
  ASSERT_TRUE(field && field->GetRealHwnd());
  HWND w = field->GetRealHwnd();
  // Fixed names keep the expected texts independent of the keyboard layout; other keys are named
  // by the character of their code.
  field->SetKeyNameFunc([](UINT vk, bool) {
    return vk == VK_CONTROL ? std::wstring(L"Ctrl") : vk == VK_SHIFT ? L"Shift" : std::wstring(1, wchar_t(vk));
  });
  ::SetFocus(w);
  {
    CHeldKeys held{VK_CONTROL, VK_SHIFT};
    ::SendMessageW(w, WM_KEYDOWN, 'K', 0);
  }
  EXPECT_EQ(L"Ctrl + Shift + K", TextOf(w));
  EXPECT_TRUE(Heard(BKN_EDIT_CHANGE));
  {
    CHeldKeys held{VK_CONTROL};
    ::SendMessageW(w, WM_KEYDOWN, 'O', 0);
  }
  // Ctrl+O is reserved, so the capture is dropped. The window then shows a text for the empty
  // state, where GetHotKeyText gives an empty string.
  EXPECT_EQ(L"\u65e0", TextOf(w));
  {
    CHeldKeys held{VK_MENU};
    ::SendMessageW(w, WM_SYSKEYDOWN, VK_F4, 0);
  }
  EXPECT_EQ(L"\u65e0", TextOf(w));
  // Default handling of Alt+F4 asks the top-level window to close, so the field has to keep the
  // key to itself although it refuses it.
  EXPECT_EQ(0, host.closes);
  field->SetHotKey('J', kHotKeyCtrl);
  EXPECT_EQ(L"Ctrl + J", TextOf(w));

  // Characters, clicks of any button, the context menu and paste change nothing.
  kit::COpenClipboard clipboard(host.GetHwnd());
  UINT swallowed[] = {WM_CHAR, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_MBUTTONDOWN,
                      WM_CONTEXTMENU, WM_PASTE, WM_CUT, WM_CLEAR};
  for (UINT m : swallowed) {
    // The result 1 marks the message as handled by the field. The x matters to WM_CHAR, and the
    // unchanged text shows that it was not typed.
    EXPECT_EQ(1, ::SendMessageW(w, m, 'x', 0)) << m;
    EXPECT_EQ(L"Ctrl + J", TextOf(w)) << m;
  }
  MSG tab{w, WM_KEYDOWN, VK_TAB, 0};
  // Tab is claimed here without an attribute, unlike in the edit, so a dialog leaves it to the
  // field instead of moving the focus.
  EXPECT_EQ(static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS),
            ::SendMessageW(w, WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab)));
}

TEST_F(HostedWindowTest, TheHotKeyBoxReportsAtFocusLoss) {
  auto box = LoadInto<CBkHotkey>(host.GetHwnd(), &owner, "<hotkey pos=\"10,10,200,34\"/>");
  ASSERT_TRUE(box && box->GetRealHwnd());
  HWND w = box->GetRealHwnd();
  ::SetFocus(w);
  ::SendMessageW(w, HKM_SETHOTKEY, MAKEWORD('Q', HOTKEYF_CONTROL), 0);
  // Setting the combination is silent; the box reports once the focus leaves, with the key in the
  // low byte and the modifiers in the high one.
  EXPECT_FALSE(Heard(BKN_HOTKEY_CHANGE));
  ::SetFocus(host.GetHwnd());
  ASSERT_TRUE(Heard(BKN_HOTKEY_CHANGE));
  EXPECT_EQ(MAKEWORD('Q', HOTKEYF_CONTROL), owner.records.back().data);
}

TEST_F(HostedWindowTest, ComboBoxNotifications) {
  auto combo = LoadInto<CBkWndCombobox>(
      host.GetHwnd(), &owner,
      "<combobox pos=\"10,10,200,34\" editable=\"1\" want_return=\"1\" id=\"3\"/>");
  ASSERT_TRUE(combo && combo->GetRealHwnd());
  HWND w = combo->GetRealHwnd();
  for (const wchar_t* item : {L"one", L"two", L"three"})
    ::SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  HWND field = combo->GetEditWindow();
  ASSERT_TRUE(field);
  // The typing field is a window inside the combo box, so the keys below are sent to it and not to
  // the combo box.
  EXPECT_EQ(w, ::GetParent(field));

  ::SetFocus(field);
  ::SendMessageW(field, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(Heard(BKN_COMBO_EDITRETURN));
  ::SendMessageW(field, WM_CHAR, 'x', 0);
  ASSERT_TRUE(Heard(BKN_COMBO_EDITCHANGE));
  // Typed text belongs to no list item, so the change carries -1 in place of an index.
  EXPECT_EQ(-1, owner.records.back().data);
  owner.records.clear();
  ::SendMessageW(w, WM_KEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(Heard(BKN_COMBO_SELCHANGED));
  int index = static_cast<int>(::SendMessageW(w, CB_GETCURSEL, 0, 0));
  // An empty selection would read as CB_ERR, which is -1. Each selection record must then carry
  // the index that the combo box really ended on.
  EXPECT_GE(index, 0);
  for (const BkNotifyRecord& r : owner.records)
    if (r.code == BKN_COMBO_SELCHANGED) EXPECT_EQ(index, r.data);

  // Without want_return Enter says nothing; a list has no field to serve.
  auto plain = LoadInto<CBkWndCombobox>(host.GetHwnd(), &owner,
                                        "<combobox pos=\"10,50,200,74\" editable=\"1\"/>");
  // The Enter reported by the first combo box is still recorded and would be found by the check
  // below.
  owner.records.clear();
  ::SendMessageW(plain->GetEditWindow(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(Heard(BKN_COMBO_EDITRETURN));
  auto list = LoadInto<CBkWndCombobox>(host.GetHwnd(), &owner,
                                       "<combobox pos=\"10,90,200,114\"/>");
  ASSERT_TRUE(list && list->GetRealHwnd());
  EXPECT_EQ(nullptr, list->GetEditWindow());
  // The two lowest style bits hold the kind of combo box; without the editable attribute it is the
  // drop-down list, which has no typing field.
  EXPECT_EQ(static_cast<LONG>(CBS_DROPDOWNLIST),
            ::GetWindowLongW(list->GetRealHwnd(), GWL_STYLE) & 3);
}

}  // namespace
