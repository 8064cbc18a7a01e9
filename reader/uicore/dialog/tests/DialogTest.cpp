// The host dialog built from layout files and driven with messages: attributes and window
// styles, bad layouts, painting (back buffer, PrintWindow, layered DIB), sizes, hit tests,
// caption double clicks, mouse and keys.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "DialogTestSupport.h"
#include "TestHost.h"
#include "bk/KeyTable.h"
#include "dialog/BkTransRealLayer.h"

using dlgtest::ThemeFolder;

namespace {

// Four plain colours at known places let a test name its pixels: (10,10) is in the red cell,
// (120,10) in the blue one, (70,70) in the white ground between and below them. The four numbers
// of pos are left, top, right and bottom. Only the second cell accepts, so it alone can become the
// default that Enter goes to.
const char kTwoCells[] =
    "<div width=\"200\" height=\"100\" crbg=\"FFFFFF\" title=\"Two cells\">"
    "<ctl id=\"1\" pos=\"0,0,50,50\" crbg=\"FF0000\" taborder=\"1\"/>"
    "<ctl id=\"2\" pos=\"100,0,150,50\" crbg=\"0000FF\" taborder=\"2\" accept=\"1\"/>"
    "</div>";

// The test framework makes a new fixture for each test, so no layout or window state passes from
// one to the next. Members are destroyed in reverse order: the dialog goes first, while its theme
// folder still exists.
class Dialog : public ::testing::Test {
 protected:
  // The file must be written before the dialog reads it. A second call in one test overwrites the
  // same file and builds the same dialog again. A layout that can't be loaded gives null, so
  // callers check the result before using any child.
  HWND Make(const char* layout, HWND parent = nullptr) {
    m_theme.Write(L"test.xml", layout);
    return m_dialog.CreateFromXml(L"test.xml", parent);
  }
  CBkWnd* Child(int id) { return m_dialog.FindChildById(id); }
  ThemeFolder m_theme;
  CBkDialog m_dialog;
};

TEST_F(Dialog, BuildsItsWindowAndTreeFromTheLayout) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(w, m_dialog.GetRealHwnd());
  wchar_t name[32] = {};
  ::GetClassNameW(w, name, 32);
  EXPECT_STREQ(L"BkDialog", name);
  wchar_t title[32] = {};
  ::GetWindowTextW(w, title, 32);
  EXPECT_STREQ(L"Two cells", title);
  DWORD style = static_cast<DWORD>(::GetWindowLongW(w, GWL_STYLE)) & ~WS_VISIBLE;
  // Masking both sides asks that all of these bits be set and lets other style bits pass; the
  // sizing border has its own check, since it must be absent without the resizable attribute.
  EXPECT_EQ(0x820B0000u, style & 0x820B0000u);
  EXPECT_EQ(0u, style & WS_THICKFRAME);
  EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT client{};
  ::GetClientRect(w, &client);
  EXPECT_EQ(200, client.right);
  EXPECT_EQ(100, client.bottom);
  EXPECT_EQ(200, m_dialog.Rect().right);
  ASSERT_NE(nullptr, Child(2));
  EXPECT_EQ(w, Child(2)->GetHostHwnd());
  EXPECT_EQ(100, Child(2)->Rect().left);
  // The tool-tip window belongs to the dialog and every control reaches it.
  ASSERT_NE(nullptr, m_dialog.GetToolTip());
  ::GetClassNameW(m_dialog.GetToolTip(), name, 32);
  EXPECT_STREQ(L"tooltips_class32", name);
  EXPECT_EQ(w, ::GetWindow(m_dialog.GetToolTip(), GW_OWNER));
  ASSERT_NE(nullptr, Child(1)->GetToolTipWindow());
  EXPECT_EQ(m_dialog.GetToolTip(), *Child(1)->GetToolTipWindow());
  // Both controls with a tab-order value are in the tab order.
  ASSERT_NE(nullptr, m_dialog.GetTaborder());
  // The argument is the taborder value from the layout, not an index or a control id. That the
  // second control becomes current shows it was entered under the value 2.
  m_dialog.GetTaborder()->SetCurrentByOrder(2, 0);
  EXPECT_EQ(static_cast<IBkWnd*>(Child(2)), m_dialog.GetTaborder()->GetCurrent());
}

// The style each tip window is made with, seen before the tip control changes it.
DWORD g_tipCreateStyle = 0;

// The hook runs while CreateWindowExW is still working: wParam is the new window, whose class can
// already be asked for, and lParam leads to the creation arguments with the style as the caller
// gave it. Every call is passed on, because a nonzero answer here would stop the window from being
// made.
LRESULT CALLBACK RecordTipCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[32] = {};
    ::GetClassNameW(reinterpret_cast<HWND>(wParam), name, 32);
    if (std::wstring(name) == L"tooltips_class32")
      g_tipCreateStyle = static_cast<DWORD>(reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A tip window made overlapped has a caption until the tip control makes it a popup, and a
// window manager takes a captioned window, and its owner with it, as one to manage: the
// dialog's tip is a popup from its creation, empty until a tip shows at its text's size.
TEST_F(Dialog, ItsToolTipIsAPopupFromTheStartAndShowsAtItsTextsSize) {
  g_tipCreateStyle = 0;
  // The hook covers this thread only, so the recorded style needs no lock. It is taken off right
  // after Make and before the window is checked, so that a failing check doesn't leave it
  // installed for later tests.
  HHOOK hook = ::SetWindowsHookExW(WH_CBT, &RecordTipCreation, nullptr, ::GetCurrentThreadId());
  ASSERT_NE(nullptr, hook);
  HWND w = Make(kTwoCells);
  ::UnhookWindowsHookEx(hook);
  ASSERT_NE(nullptr, w);
  // The mask also holds the child and caption bits, so equality means a popup that is not a child
  // and has no part of a caption. Testing WS_POPUP alone would let a captioned popup through.
  EXPECT_EQ(static_cast<DWORD>(WS_POPUP), g_tipCreateStyle & (WS_POPUP | WS_CHILD | WS_CAPTION));
  HWND tip = m_dialog.GetToolTip();
  ASSERT_NE(nullptr, tip);
  RECT made{};
  ::GetWindowRect(tip, &made);
  EXPECT_TRUE(::IsRectEmpty(&made));
  EXPECT_FALSE(::IsWindowVisible(tip));

  wchar_t text[] = L"A tip";
  TTTOOLINFOW tool{};
  // This size leaves out the reserved last field. Older common controls refuse a structure of the
  // full size, and adding the tool would then fail.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // A tracking tool is shown and hidden by message, so the test waits for no hover delay and needs
  // no pointer. With TTF_ABSOLUTE the tip stands at the position sent to it. The tool has to be
  // added first, since activation finds it by its window and id.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = w;
  tool.uId = 7;
  tool.lpszText = text;
  ASSERT_TRUE(::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  ::SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(40, 30));
  ::SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  RECT shown{};
  ::GetWindowRect(tip, &shown);
  EXPECT_TRUE(::IsWindowVisible(tip));
  // The tip was empty when made, so the lower bounds show that it grew for its text, and the upper
  // bound that it did not take some large default size. The exact size depends on the font and is
  // left open.
  EXPECT_GT(shown.right - shown.left, 10);
  EXPECT_GT(shown.bottom - shown.top, 5);
  EXPECT_LT(shown.right - shown.left, ::GetSystemMetrics(SM_CXSCREEN) / 2);
  ::SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// Every bit in a "set" mask must be present and every bit in a "clear" mask absent. A mask of 0
// checks nothing, because both sides of the comparison are then 0.
struct AttributeCase {
  const char* attributes;
  DWORD styleSet, styleClear, exSet, exClear;
};

class DialogAttributes : public Dialog, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(DialogAttributes, ChooseTheWindowStyles) {
  // The attributes are pasted into the opening tag after a fixed size, so a row may hold several
  // of them or, as the first row does, none, which tests the defaults.
  std::string layout = std::string("<div width=\"80\" height=\"60\" ") + GetParam().attributes + "/>";
  HWND w = Make(layout.c_str());
  ASSERT_NE(nullptr, w);
  DWORD style = static_cast<DWORD>(::GetWindowLongW(w, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(::GetWindowLongW(w, GWL_EXSTYLE));
  EXPECT_EQ(GetParam().styleSet, style & GetParam().styleSet);
  EXPECT_EQ(0u, style & GetParam().styleClear);
  EXPECT_EQ(GetParam().exSet, ex & GetParam().exSet);
  EXPECT_EQ(0u, ex & GetParam().exClear);
}

// The rows for alpha hold its limit from both sides: 128 makes the window layered, while 256
// leaves it an ordinary one. The appwin row checks both extended styles, since the application
// window style has to replace the tool window style of the default row and not join it.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogAttributes,
    ::testing::Values(AttributeCase{"", WS_POPUP, WS_THICKFRAME, WS_EX_TOOLWINDOW, WS_EX_LAYERED},
                      AttributeCase{"resizable=\"1\"", WS_THICKFRAME, 0, 0, 0},
                      AttributeCase{"appwin=\"1\"", 0, 0, WS_EX_APPWINDOW, WS_EX_TOOLWINDOW},
                      AttributeCase{"alpha=\"128\"", 0, 0, WS_EX_LAYERED, 0},
                      AttributeCase{"alpha=\"256\"", 0, 0, 0, WS_EX_LAYERED}));

TEST_F(Dialog, ReadsItsOwnAttributes) {
  // The title is given as the UTF-8 bytes E4 B9 A6, which decode to the single character U+4E66,
  // so the check below fails if the bytes are read in the system's code page or widened one by
  // one.
  ASSERT_NE(nullptr, Make("<div width=\"80\" height=\"60\" min_width=\"40\" min_height=\"30\" "
                          "start_x=\"5\" start_y=\"6\" tabdefault=\"3\" focus-color=\"00FF00\" "
                          "title=\"\xe4\xb9\xa6\"/>"));
  EXPECT_EQ(40, m_dialog.GetMinWidth());
  EXPECT_EQ(30, m_dialog.GetMinHeight());
  EXPECT_EQ(5, m_dialog.GetStartX());
  EXPECT_EQ(6, m_dialog.GetStartY());
  EXPECT_EQ(3, m_dialog.GetTabDefault());
  EXPECT_EQ(RGB(0, 255, 0), m_dialog.GetFocusColor());
  // The colour has to reach the tab order as well as the dialog, as each keeps a value that can be
  // asked for.
  EXPECT_EQ(RGB(0, 255, 0), m_dialog.GetTaborder()->GetFocusColor());
  EXPECT_EQ(std::wstring(L"\x4e66"), m_dialog.GetTitle());
}

TEST_F(Dialog, WithoutASizeIsEmpty) {
  // The child has a size but the root has none: the window is still made, and it doesn't grow to
  // hold its children.
  HWND w = Make("<div crbg=\"FF0000\"><ctl id=\"1\" pos=\"0,0,10,10\"/></div>");
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(::IsRectEmpty(&m_dialog.Rect()));
  RECT window{};
  ::GetWindowRect(w, &window);
  EXPECT_TRUE(::IsRectEmpty(&window));
}

// The text is either a layout or the word "deep", a marker for which the test builds the layout
// itself. The name serves only for the test's name.
struct BadLayout {
  const char* name;
  const char* text;  // null: no file at all
};

class DialogBadLayouts : public Dialog, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(DialogBadLayouts, GiveNoWindowAndLeaveNothingBehind) {
  std::string deep;
  // The 80 nested elements stand inside the root, 81 levels in all. The text is well formed, so
  // only its depth can be the reason to refuse it.
  if (GetParam().text && std::string(GetParam().text) == "deep") {
    for (int i = 0; i < 80; ++i) deep += "<div>";
    for (int i = 0; i < 80; ++i) deep += "</div>";
    m_theme.Write(L"bad.xml", "<div width=\"50\" height=\"50\">" + deep + "</div>");
  } else if (GetParam().text) {
    m_theme.Write(L"bad.xml", GetParam().text);
  }
  bktest::CTestHost owner;
  ASSERT_NE(nullptr, owner.CreateHidden(100, 100));
  // A refused layout has to take back whatever was built before the error: afterwards the dialog
  // has no window, no tab order and no children.
  EXPECT_EQ(nullptr, m_dialog.CreateFromXml(L"bad.xml", owner.m_hWnd));
  EXPECT_EQ(nullptr, m_dialog.m_hWnd);
  EXPECT_EQ(nullptr, m_dialog.GetTaborder());
  EXPECT_EQ(0, m_dialog.GetChildCount());
  // A modal run of it answers 0 and gives the owner back enabled.
  EXPECT_EQ(0, m_dialog.RunModal(L"bad.xml", owner.m_hWnd));
  EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
  // The stack is one object for the whole process. An entry left by a failed modal run would
  // outlive this dialog and be seen by the tests that follow.
  EXPECT_TRUE(GetModalDialogStack().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, DialogBadLayouts,
                         ::testing::Values(BadLayout{"missing", nullptr},
                                           BadLayout{"not XML", "<div width=\"10\" <ctl"},
                                           BadLayout{"empty", ""},
                                           BadLayout{"too deep", "deep"}),
                         [](const ::testing::TestParamInfo<BadLayout>& i) {
                           // The framework allows only letters, digits and underscores in a
                           // parameter's name, so "not XML" becomes "not_XML". The results must
                           // also differ from one another.
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

TEST_F(Dialog, SendsNoRequestToTheParentWhileTheLayoutLoads) {
  bktest::CTestHost parent;
  ASSERT_NE(nullptr, parent.CreateHidden(100, 100));
  // "visible" and "pos" after loading would ask for repaints; the hidden then shown control
  // asks while the layout is read.
  HWND w = Make("<div width=\"120\" height=\"80\">"
                "<ctl id=\"1\" visible=\"0\" pos=\"0,0,10,10\"/><ctl id=\"2\" visible=\"1\"/>"
                "<div id=\"3\" pos=\"0,0,50,50\"><ctl id=\"4\" visible=\"1\"/></div></div>",
                parent.m_hWnd);
  ASSERT_NE(nullptr, w);
  // Messages are pumped before the records are read, so that a request posted during loading
  // counts as well as one sent directly.
  bktest::CTestHost::Pump();
  EXPECT_TRUE(parent.invalidated.empty());
  EXPECT_TRUE(parent.otherCodes.empty());
  EXPECT_EQ(0, parent.captureSets);
  // The dialog is a popup, so the window passed as its parent becomes its owner, and GW_OWNER is
  // the relation to ask for.
  EXPECT_EQ(parent.m_hWnd, ::GetWindow(w, GW_OWNER));
}

TEST_F(Dialog, PaintsItsTreeForPrintWindow) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  dlgtest::Shot shot = dlgtest::Capture(w);
  // The width is asserted before any pixel is read, so a failed capture ends the test here. The
  // last of the three points lies outside both cells and shows the root's own background.
  ASSERT_EQ(200, shot.width);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, shot.At(10, 10))) << std::hex << shot.At(10, 10);
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, shot.At(120, 10))) << std::hex << shot.At(120, 10);
  EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, shot.At(70, 70))) << std::hex << shot.At(70, 70);
}

// WM_PAINT is sent directly, so each paint has finished when the call returns and the back buffer
// can be read at once. The buffer keeps its pixels between paints, which is how a cell that
// changed without asking can be told from one that asked.
TEST_F(Dialog, RepaintsOnlyTheRequestedRectanglesIntoItsBackBuffer) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  ::SendMessageW(w, WM_PAINT, 0, 0);
  ASSERT_NE(nullptr, m_dialog.BackBuffer().Dc());
  EXPECT_EQ(0, m_dialog.IsBackBufferDirty());
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(10, 10)))) << std::hex << dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(10, 10));
  // Both change colour; only the second asks: the first keeps its old picture.
  Child(1)->Style().crbg = RGB(0, 255, 0);
  Child(2)->Style().crbg = RGB(255, 255, 0);
  Child(2)->Invalidate();
  // Changing a style marks nothing by itself; it is Invalidate that makes the buffer dirty, and
  // the next paint clears that again.
  EXPECT_EQ(1, m_dialog.IsBackBufferDirty());
  ::SendMessageW(w, WM_PAINT, 0, 0);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(10, 10)))) << std::hex << dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(10, 10));
  EXPECT_TRUE(dlgtest::Near(0xFFFF00u, dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(120, 10)))) << std::hex << dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(120, 10));
  // Requests before one paint add up.
  Child(1)->Style().crbg = RGB(0, 255, 255);
  Child(2)->Style().crbg = RGB(255, 0, 255);
  Child(1)->Invalidate();
  Child(2)->Invalidate();
  ::SendMessageW(w, WM_PAINT, 0, 0);
  EXPECT_TRUE(dlgtest::Near(0x00FFFFu, dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(10, 10)))) << std::hex << dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(10, 10));
  EXPECT_TRUE(dlgtest::Near(0xFF00FFu, dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(120, 10)))) << std::hex << dlgtest::Rgb(m_dialog.BackBuffer().PixelAt(120, 10));
}

// A plain child window over the dialog's client area.
HWND ChildWindow(HWND parent, int x, int y, int w, int h) {
  // STATIC is a class the system provides, so nothing has to be registered. The window must be
  // visible, because a hidden child is not clipped out of its parent.
  return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, nullptr,
                           nullptr, nullptr);
}

// This reads the back buffer and not the screen, so it shows what the last paint put there; a
// style changed since then doesn't appear.
DWORD BackPixel(const CBkDialog& dialog, int x, int y) {
  return dlgtest::Rgb(dialog.BackBuffer().PixelAt(x, y));
}

// A paint asked to come in two paints the rows above the split, and the rest in the paint it
// posts; a paint with nothing on one side of the split is whole.
TEST_F(Dialog, PaintsInTwoPartsWhenAskedWithTheRestInThePaintAfter) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  ::SendMessageW(w, WM_PAINT, 0, 0);
  Child(1)->Style().crbg = RGB(0, 255, 0);
  Child(2)->Style().crbg = RGB(255, 255, 0);
  // The split is a row of the dialog. Both cells fill rows 0 to 49, so 25 cuts through them: after
  // the first paint row 10 has the new colour, row 40 still has the old one, and the buffer stays
  // dirty for the second part.
  m_dialog.PaintInTwoParts(25);
  m_dialog.InvalidateArea(RECT{0, 0, 200, 100});
  ::SendMessageW(w, WM_PAINT, 0, 0);
  EXPECT_TRUE(dlgtest::Near(0x00FF00u, BackPixel(m_dialog, 10, 10)))
      << std::hex << BackPixel(m_dialog, 10, 10);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, BackPixel(m_dialog, 10, 40))) << "below the split: later";
  EXPECT_TRUE(m_dialog.IsBackBufferDirty());
  // The second part comes as a message in the queue, so it runs only when the queue is emptied.
  // The filter takes messages for this window alone.
  MSG msg;
  while (::PeekMessageW(&msg, w, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  EXPECT_FALSE(m_dialog.IsBackBufferDirty());
  EXPECT_TRUE(dlgtest::Near(0x00FF00u, BackPixel(m_dialog, 10, 40)))
      << std::hex << BackPixel(m_dialog, 10, 40);
  EXPECT_TRUE(dlgtest::Near(0xFFFF00u, BackPixel(m_dialog, 120, 40)))
      << std::hex << BackPixel(m_dialog, 120, 40);

  Child(1)->Style().crbg = RGB(0, 0, 255);
  // The first cell ends at row 50, so a split at 60 leaves nothing below it. One paint then does
  // all the work and the buffer is clean without any messages being dispatched.
  m_dialog.PaintInTwoParts(60);
  Child(1)->Invalidate();  // all of it above the split
  ::SendMessageW(w, WM_PAINT, 0, 0);
  EXPECT_FALSE(m_dialog.IsBackBufferDirty());
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, BackPixel(m_dialog, 10, 40)))
      << std::hex << BackPixel(m_dialog, 10, 40);
}

TEST_F(Dialog, LeavesWhatItsChildWindowsCoverToThemWhenItClipsThem) {
  for (bool clips : {true, false}) {
    // Each turn has its own dialog, because the style must be preset before the window is made.
    // The preset one lacks WS_CLIPCHILDREN, which is the only difference the test is after.
    CBkDialog dialog;
    if (!clips) dialog.SetPresetStyle(WS_POPUP | WS_SYSMENU);
    m_theme.Write(L"test.xml", kTwoCells);
    HWND w = dialog.CreateFromXml(L"test.xml", nullptr);
    ASSERT_NE(nullptr, w);
    // The child is 60 by 60, so it hides all of the first cell and none of the second, which
    // starts at x = 100 and serves as the control in both turns.
    HWND child = ChildWindow(w, 0, 0, 60, 60);
    ASSERT_NE(nullptr, child);
    ::SendMessageW(w, WM_PAINT, 0, 0);
    // Without clipping, the back buffer's copy reaches the child's area too: the tree paints it.
    EXPECT_EQ(!clips, dlgtest::Near(0xFF0000u, BackPixel(dialog, 10, 10))) << clips;
    EXPECT_TRUE(dlgtest::Near(0x0000FFu, BackPixel(dialog, 120, 10))) << clips;
    // A child that lets the dialog show through covers nothing.
    dialog.FindChildById(1)->Style().crbg = RGB(0, 255, 0);
    ::SetWindowLongW(child, GWL_EXSTYLE, WS_EX_TRANSPARENT);
    // The cell has turned green by now. In the turn without clipping the buffer already holds its
    // red, so only a new colour shows that this paint reached the cell.
    dialog.FindChildById(1)->Invalidate();
    ::SendMessageW(w, WM_PAINT, 0, 0);
    EXPECT_TRUE(dlgtest::Near(0x00FF00u, BackPixel(dialog, 10, 10))) << clips;
    ::DestroyWindow(child);
    ::DestroyWindow(w);
  }
}

TEST_F(Dialog, PaintsWhatAChildWindowUncoversAsTheTreeIsNow) {
  // Here the window is really shown, since the system marks the area a child uncovers only in a
  // visible window. UpdateWindow then paints what was marked, and no paint is forced by hand.
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  ::ShowWindow(w, SW_SHOWNOACTIVATE);
  HWND child = ChildWindow(w, 0, 0, 60, 60);
  ASSERT_NE(nullptr, child);
  ::UpdateWindow(w);
  // A change under the child is asked for but left to it.
  Child(1)->Style().crbg = RGB(0, 255, 0);
  Child(1)->Invalidate();
  ::UpdateWindow(w);
  EXPECT_FALSE(dlgtest::Near(0x00FF00u, BackPixel(m_dialog, 10, 10)));
  // Moved away, the child uncovers the first cell: its newest colour shows, not the old one.
  ::SetWindowPos(child, nullptr, 100, 0, 60, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  ::UpdateWindow(w);
  EXPECT_TRUE(dlgtest::Near(0x00FF00u, BackPixel(m_dialog, 10, 10))) << std::hex << BackPixel(m_dialog, 10, 10);
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, BackPixel(m_dialog, 120, 10)));
  // Destroyed, it uncovers the second cell the same way.
  Child(2)->Style().crbg = RGB(255, 255, 0);
  // The child now covers x = 100 to 160 and so the whole second cell. The request is made while it
  // is covered and the pixel stays blue; the yellow must appear once the child is gone, without a
  // second request.
  Child(2)->Invalidate();
  ::UpdateWindow(w);
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, BackPixel(m_dialog, 120, 10)));
  ::DestroyWindow(child);
  ::UpdateWindow(w);
  EXPECT_TRUE(dlgtest::Near(0xFFFF00u, BackPixel(m_dialog, 120, 10))) << std::hex << BackPixel(m_dialog, 120, 10);
  EXPECT_TRUE(dlgtest::Near(0x00FF00u, BackPixel(m_dialog, 10, 10)));
}

TEST_F(Dialog, OpaquePaintsLeaveNoGdiObjectsBehind) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  ::SendMessageW(w, WM_PAINT, 0, 0);
  // The count is taken after a first paint, so objects made once and kept, such as those of the
  // back buffer, are already in it.
  DWORD before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 50; ++i) {
    Child(1)->Invalidate();
    ::SendMessageW(w, WM_PAINT, 0, 0);
    dlgtest::Capture(w);
  }
  DWORD after = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (before == 0) GTEST_SKIP() << "this system does not count GDI objects";
  // One object lost in each turn would add 50, far above the margin of 2, which leaves room for a
  // few objects made once during the loop.
  EXPECT_LE(after, before + 2);
}

struct LayeredCall {
  HWND window = nullptr;
  SIZE size{};
  BLENDFUNCTION blend{};
  DWORD flags = 0;
  // It starts at 1 because the expected key is 0: a call that never came can't pass for one that
  // gave the right key.
  COLORREF key = 1;
  DWORD pixel10 = 0, pixel120 = 0;
  int calls = 0;
  bool lockHeld = false;
};
// The updater's signature has no room for a context pointer, so the record is a global, and the
// test resets it before use.
LayeredCall g_layered;

// This has the signature of UpdateLayeredWindow and takes its place during the test. It copies the
// size and blend values, as the pointers are only good during the call, and answers TRUE so that
// the paint sees a success.
BOOL WINAPI RecordLayered(HWND window, HDC, POINT*, SIZE* size, HDC source, POINT*, COLORREF key,
                          BLENDFUNCTION* blend, DWORD flags) {
  g_layered.window = window;
  g_layered.size = *size;
  g_layered.blend = *blend;
  g_layered.flags = flags;
  g_layered.key = key;
  ++g_layered.calls;
  // The picture is the DIB selected into the source DC.
  DIBSECTION dib{};
  HGDIOBJ bitmap = ::GetCurrentObject(source, OBJ_BITMAP);
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for another bitmap it returns a
  // smaller size, and the pixels are left at 0.
  if (::GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBits) {
    const DWORD* bits = static_cast<const DWORD*>(dib.dsBm.bmBits);
    int h = dib.dsBm.bmHeight, wd = dib.dsBm.bmWidth;
    // Rows are read bottom-up with one DWORD per pixel. In the 200 by 100 picture, (10,10) is in
    // row 100 - 1 - 10 = 89, at index 89 * 200 + 10 = 17810. The mask drops the alpha byte,
    // leaving the colour.
    auto at = [&](int x, int y) { return bits[(h - 1 - y) * wd + x] & 0xFFFFFF; };
    g_layered.pixel10 = at(10, 10);
    g_layered.pixel120 = at(120, 10);
  }
  // Painting holds the process-wide lock (another thread could not take it now).
  g_layered.lockHeld = !GetLayeredPaintLock().TryLock() ? false : true;
  if (g_layered.lockHeld) GetLayeredPaintLock().Unlock();
  return TRUE;
}

TEST_F(Dialog, LayeredPaintsHandTheWholeTreeToUpdateLayeredWindow) {
  g_layered = LayeredCall{};
  // The recorder goes in before the window is made, so the count of 1 checked below also says that
  // creation made no call of its own.
  BkLayeredUpdater old = SetLayeredUpdater(&RecordLayered);
  HWND w = Make("<div width=\"200\" height=\"100\" alpha=\"200\" crbg=\"FFFFFF\">"
                "<ctl id=\"1\" pos=\"0,0,50,50\" crbg=\"FF0000\"/>"
                "<ctl id=\"2\" pos=\"100,0,150,50\" crbg=\"0000FF\"/></div>");
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED);
  ::SendMessageW(w, WM_PAINT, 0, 0);
  // The earlier updater is put back before the record is checked. It may be null, which
  // GetLayeredUpdater takes as the system's own function.
  SetLayeredUpdater(old);
  ASSERT_EQ(1, g_layered.calls);
  EXPECT_EQ(w, g_layered.window);
  EXPECT_EQ(200, g_layered.size.cx);
  EXPECT_EQ(100, g_layered.size.cy);
  EXPECT_EQ(200, g_layered.blend.SourceConstantAlpha);
  EXPECT_EQ(AC_SRC_ALPHA, g_layered.blend.AlphaFormat);
  EXPECT_EQ(static_cast<DWORD>(ULW_ALPHA), g_layered.flags);
  EXPECT_EQ(0u, g_layered.key);
  EXPECT_TRUE(dlgtest::Near(0xFF0000u, g_layered.pixel10)) << std::hex << g_layered.pixel10;
  EXPECT_TRUE(dlgtest::Near(0x0000FFu, g_layered.pixel120)) << std::hex << g_layered.pixel120;
  // Recursive for the painting thread; the test only sees that taking it works.
  EXPECT_TRUE(g_layered.lockHeld);
}

// The point is in client coordinates of a dialog 200 wide and 100 high.
struct HitCase {
  int x, y;
  LRESULT code;
};

class DialogHitTest : public Dialog, public ::testing::WithParamInterface<HitCase> {};

TEST_P(DialogHitTest, FindsEdgesAndCorners) {
  HWND w = Make("<div width=\"200\" height=\"100\" resizable=\"1\"/>");
  ASSERT_NE(nullptr, w);
  ::SetWindowPos(w, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window was moved to (50,40) so that client and screen coordinates differ. The message
  // carries screen coordinates while HitTestEdges takes client ones, so a missing or doubled
  // conversion gives a wrong answer.
  POINT p{GetParam().x, GetParam().y};
  ::ClientToScreen(w, &p);
  EXPECT_EQ(GetParam().code, ::SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
  // The operation a main window calls answers the same.
  EXPECT_EQ(GetParam().code, m_dialog.HitTestEdges(POINT{GetParam().x, GetParam().y}));
}

// The far corner mirrors the near one: (194,94) is as far from the right and bottom edges as (6,6)
// is from the left and top. The point (10,10) is already client area, so the corner ends between 6
// and 10 along the diagonal.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogHitTest,
    ::testing::Values(HitCase{1, 50, HTLEFT}, HitCase{198, 50, HTRIGHT}, HitCase{100, 1, HTTOP},
                      HitCase{100, 98, HTBOTTOM}, HitCase{1, 1, HTTOPLEFT},
                      HitCase{198, 1, HTTOPRIGHT}, HitCase{1, 98, HTBOTTOMLEFT},
                      HitCase{198, 98, HTBOTTOMRIGHT}, HitCase{6, 6, HTTOPLEFT},
                      HitCase{194, 94, HTBOTTOMRIGHT},
                      // Near a side, far enough from the corner along it: a side hit, even in
                      // the corner square.
                      HitCase{1, 6, HTLEFT}, HitCase{6, 1, HTTOP}, HitCase{198, 93, HTRIGHT},
                      HitCase{100, 50, HTCLIENT}, HitCase{10, 10, HTCLIENT}));

TEST_F(Dialog, HitTestsOnlyWhenResizableAndNotMaximised) {
  HWND w = Make("<div width=\"200\" height=\"100\"/>");
  ASSERT_NE(nullptr, w);
  // The same point gives HTTOPLEFT in a resizable dialog of this size, so the answer here comes
  // from the missing attribute alone.
  POINT p{1, 1};
  ::ClientToScreen(w, &p);
  EXPECT_EQ(HTCLIENT, ::SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
}

struct SizingCase {
  WPARAM edge;
  RECT proposed, expected;
};

class DialogSizing : public Dialog, public ::testing::WithParamInterface<SizingCase> {};

TEST_P(DialogSizing, KeepsTheMinimumSizeOnTheDraggedSide) {
  ASSERT_NE(nullptr, Make("<div width=\"400\" height=\"300\" resizable=\"1\" min_width=\"400\" "
                          "min_height=\"300\"/>"));
  RECT r = GetParam().proposed;
  // WM_SIZING passes its rectangle by pointer and the handler corrects it in place, so the test
  // works on a copy of the parameter.
  EXPECT_EQ(0, ::SendMessageW(m_dialog.m_hWnd, WM_SIZING, GetParam().edge, reinterpret_cast<LPARAM>(&r)));
  EXPECT_TRUE(::EqualRect(&r, &GetParam().expected))
      << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// A corner corrects both of its sides and leaves the opposite ones. For the top right,
// {0,50,300,300} is 300 by 250: the right edge goes to 0 + 400 and the top to 300 - 300 = 0. The
// last row is above the minimum and must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, DialogSizing,
    ::testing::Values(
        // The left edge dragged further right: the right edge stays, the width stays 400.
        SizingCase{WMSZ_LEFT, {150, 0, 500, 300}, {100, 0, 500, 300}},
        SizingCase{WMSZ_RIGHT, {100, 0, 350, 300}, {100, 0, 500, 300}},
        SizingCase{WMSZ_TOP, {0, 80, 400, 300}, {0, 0, 400, 300}},
        SizingCase{WMSZ_BOTTOM, {0, 0, 400, 250}, {0, 0, 400, 300}},
        SizingCase{WMSZ_TOPLEFT, {50, 50, 400, 300}, {0, 0, 400, 300}},
        SizingCase{WMSZ_BOTTOMRIGHT, {0, 0, 300, 200}, {0, 0, 400, 300}},
        SizingCase{WMSZ_TOPRIGHT, {0, 50, 300, 300}, {0, 0, 400, 300}},
        SizingCase{WMSZ_BOTTOMLEFT, {50, 0, 400, 200}, {0, 0, 400, 300}},
        SizingCase{WMSZ_RIGHT, {0, 0, 600, 400}, {0, 0, 600, 400}}));

TEST_F(Dialog, GivesTheMinimumAndTheWorkAreaToTheSystem) {
  // The minimum differs from the starting size, so 400 by 300 can't be mistaken for it below.
  ASSERT_NE(nullptr, Make("<div width=\"400\" height=\"300\" min_width=\"250\" min_height=\"150\"/>"));
  MINMAXINFO info{};
  ::SendMessageW(m_dialog.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(250, info.ptMinTrackSize.x);
  EXPECT_EQ(150, info.ptMinTrackSize.y);
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.right - work.left, info.ptMaxSize.x);
  EXPECT_EQ(work.bottom - work.top, info.ptMaxTrackSize.y);
  EXPECT_EQ(0, info.ptMaxPosition.x);
}

TEST_F(Dialog, CaptionDoubleClicksToggleMaximiseOnlyWhenResizable) {
  for (int resizable = 0; resizable < 2; ++resizable) {
    std::string layout = "<div width=\"200\" height=\"100\" resizable=\"" +
                         std::to_string(resizable) + "\"/>";
    HWND w = Make(layout.c_str());
    ASSERT_NE(nullptr, w);
    m_dialog.ShowDialog(TRUE);
    ::SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    // The queue is emptied before the style is read, so that a change of state that arrives as a
    // posted message has taken effect.
    dlgtest::Pump();
    bool maximised = (::GetWindowLongW(w, GWL_STYLE) & WS_MAXIMIZE) != 0;
    EXPECT_EQ(resizable == 1, maximised) << resizable;
    ::SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    dlgtest::Pump();
    EXPECT_FALSE(::GetWindowLongW(w, GWL_STYLE) & WS_MAXIMIZE) << resizable;
    if (resizable) {
      RECT client{};
      ::GetClientRect(w, &client);
      // Restoring must give back the size from the layout, not merely clear the maximised bit.
      EXPECT_EQ(200, client.right);
    }
  }
}

TEST_F(Dialog, APressKeepsItsControlUntilTheReleaseOutsideTheWindow) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  auto* cell = static_cast<bktest::CTestControl*>(Child(1));
  ::SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(1, cell->downs);
  // The dialog and the system each keep a capture: the dialog's names the control, the system's
  // brings the window messages from outside it. Both must be set by the press and given up by the
  // release.
  EXPECT_EQ(static_cast<CBkWnd*>(cell), m_dialog.GetCaptureControl());
  EXPECT_EQ(w, ::GetCapture());
  ::SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-40), static_cast<WORD>(-30)));
  // The release was at (-40,-30), packed as the 16-bit values 65496 and 65506, over no control at
  // all. It can reach the cell only through the capture.
  EXPECT_EQ(1, cell->ups);
  EXPECT_NE(w, ::GetCapture());
  EXPECT_EQ(nullptr, m_dialog.GetCaptureControl());
}

// A control that keeps what the wheel brings.
class CWheelControl : public bktest::CTestControl {
 public:
  const char* GetClass() override { return "wheel"; }
  int OnMouseWheel(UINT flags, int delta, int x, int y) override {
    lastDelta = delta;
    lastX = x;
    lastY = y;
    (void)flags;
    return 0;
  }
  // The starting values differ from those the test expects, so a wheel message that never arrives
  // makes it fail.
  int lastDelta = 0, lastX = -1, lastY = -1;
};

TEST_F(Dialog, WheelGoesToTheControlUnderThePointerWithTheUnsignedHighWord) {
  // The pool is shared by the whole process, so the tag is registered only if an earlier run has
  // not done it. This must come before the layout is loaded, because the element is created by its
  // tag.
  if (!CBkObjectPool::Instance().HasTag("wheel"))
    CBkObjectPool::Instance().Register(new bktest::CTestCreator<CWheelControl>("wheel"));
  HWND w = Make("<div width=\"200\" height=\"100\"><wheel id=\"1\" pos=\"20,20,80,80\"/></div>");
  ASSERT_NE(nullptr, w);
  auto* wheel = static_cast<CWheelControl*>(Child(1));
  // Unlike the button messages, WM_MOUSEWHEEL carries screen coordinates. The control must receive
  // the dialog's client coordinates, (30,40), and not (10,20), which would be relative to its own
  // corner.
  POINT p{30, 40};
  ::ClientToScreen(w, &p);
  ::SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(p.x, p.y));
  // Toward the user: bit 15 set, not a negative number.
  EXPECT_EQ(0x10000 - 120, wheel->lastDelta);
  EXPECT_EQ(30, wheel->lastX);
  EXPECT_EQ(40, wheel->lastY);
}

TEST_F(Dialog, TabMovesThroughTheTabOrderAndShiftGoesBack) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  IBkTaborder* order = m_dialog.GetTaborder();
  ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
  EXPECT_EQ(static_cast<IBkWnd*>(Child(1)), order->GetCurrent());
  EXPECT_EQ(Child(1), m_dialog.GetFocusChild());
  ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
  EXPECT_EQ(static_cast<IBkWnd*>(Child(2)), order->GetCurrent());
  EXPECT_FALSE(Child(1)->HasFocus());
  EXPECT_TRUE(Child(2)->HasFocus());
  // Shift as the keyboard state says.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // The high bit of a key's entry means that it is held down. It is cleared again after the Tab,
  // or later keys in this thread would still see Shift pressed.
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(static_cast<IBkWnd*>(Child(1)), order->GetCurrent());
  // A disabled window ignores keys.
  ::EnableWindow(w, FALSE);
  ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
  // With Shift up again, a Tab that was handled would have moved on to the second control.
  EXPECT_EQ(static_cast<IBkWnd*>(Child(1)), order->GetCurrent());
}

TEST_F(Dialog, EnterGoesToTheDefaultAcceptControl) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  bktest::CTestOwner owner;
  Child(2)->SetNotify(&owner);
  Child(1)->SetFocus();  // the first accept control becomes the default
  ASSERT_EQ(static_cast<IBkWnd*>(Child(2)), m_dialog.GetTaborder()->GetDefault());
  ::SendMessageW(w, WM_KEYDOWN, VK_RETURN, 1);
  // The focus is on the first cell, which doesn't accept, so Enter passes to the default. Only the
  // second cell reports to this owner, and the key must reach it exactly once.
  ASSERT_EQ(1u, owner.records.size());
  EXPECT_EQ(BKN_KEYDOWN, owner.records[0].code);
  EXPECT_EQ(static_cast<IBkWnd*>(Child(2)), owner.records[0].sender);
}

TEST_F(Dialog, APressOutsideTheFocusChildKillsItsFocusButKeepsIt) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  Child(1)->SetFocus();
  ASSERT_TRUE(Child(1)->HasFocus());
  ::SendMessageW(w, WM_RBUTTONDOWN, 0, MAKELPARAM(180, 80));
  // The point (180,80) is in neither cell. Having the focus and being the dialog's focus child are
  // separate states: the press ends the first and leaves the second.
  EXPECT_FALSE(Child(1)->HasFocus());
  EXPECT_EQ(Child(1), m_dialog.GetFocusChild());
}

}  // namespace
