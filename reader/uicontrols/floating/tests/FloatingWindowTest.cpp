// The floating window built from layout files and driven with messages under Xvfb: creation,
// bad layouts, attributes, painting (PrintWindow of opaque windows, the layered seam),
// keys, showing and hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "TestHost.h"
#include "ctl/BkFloatingWindow.h"
#include "ctl/BkTaborder.h"
#include "glint/TinyXml.h"
#include "dialog/HostServices.h"

using dlgtest::ThemeFolder;

namespace {

// Windows are built from a layout text saved as float.xml, owned by a hidden host window, and then
// driven by calls and sent messages whose results are read back from the window. A counting
// subclass tells whether a build, a show or a hide reached its hook. Two tables reuse the same
// fixture, one for bad layouts and one for alpha values, where a recorder stands in for the
// layered update and leaves what it saw in a global. Because messages are sent and not posted,
// their handler has run before the next line checks.
const char kTwoCells[] =
    "<div width=\"200\" height=\"100\" crbg=\"FFFFFF\" title=\"Two\" focus-color=\"00FF00\">"
    "<ctl id=\"1\" pos=\"0,0,50,50\" crbg=\"FF0000\" taborder=\"1\"/>"
    "<ctl id=\"2\" pos=\"100,0,150,50\" crbg=\"0000FF\" taborder=\"2\" accept=\"1\"/>"
    "</div>";

// Counts its show hooks.
class CCountingFloating : public CBkFloatingWindow {
 public:
  // The 7 is a marker: tests expect it back from Show, which proves that the hook's answer is
  // passed on. Where no window was built they expect 0 instead.
  int OnShow(bool shown) override {
    shown ? ++shows : ++hides;
    return 7;
  }
  void OnLayoutCreated() override { ++created; }
  int shows = 0, hides = 0, created = 0;
};

class Floating : public ::testing::Test {
 protected:
  // May be called again in one test: the file is overwritten and the same window object is built
  // anew.
  HWND Make(const char* layout) {
    m_theme.Write(L"float.xml", layout);
    return m_window.CreateFromXml(L"float.xml", m_parent.m_hWnd);
  }
  void SetUp() override { ASSERT_NE(nullptr, m_parent.CreateHidden(100, 100)); }
  CBkWnd* Child(int id) { return m_window.FindChildById(id); }
  // Members are destroyed in reverse order, so the window goes before its owner and before the
  // theme folder it was loaded from.
  ThemeFolder m_theme;
  bktest::CTestHost m_parent;
  CCountingFloating m_window;
};

TEST_F(Floating, IsBuiltHiddenAsANonActivatingPopupFromItsLayout) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  EXPECT_FALSE(::IsWindowVisible(w));
  EXPECT_EQ(m_parent.m_hWnd, ::GetWindow(w, GW_OWNER));
  LONG style = ::GetWindowLongW(w, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_BORDER | WS_SYSMENU | WS_THICKFRAME));
  EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  RECT client{};
  ::GetClientRect(w, &client);
  // The layout's width and height are those of the client area, 200 by 100.
  EXPECT_EQ(200, client.right);
  EXPECT_EQ(100, client.bottom);
  EXPECT_EQ(1, m_window.created);
  EXPECT_EQ(L"Two", m_window.GetTitle());
  ASSERT_NE(nullptr, m_window.GetTaborder());
  EXPECT_EQ(RGB(0, 0xFF, 0), m_window.GetTaborder()->GetFocusColor());
  EXPECT_EQ(w, Child(1)->GetHostHwnd());
  EXPECT_TRUE(m_window.IsClass("floating"));
  EXPECT_STREQ("floating", m_window.GetClass());
  // Built again: the old window goes first.
  HWND again = Make(kTwoCells);
  EXPECT_NE(nullptr, again);
  // Only the handle of the first window is dead; the C++ object is the same, so its created count
  // runs on to 2.
  EXPECT_FALSE(::IsWindow(w));
  EXPECT_EQ(2, m_window.created);
}

struct BadLayout {
  const char* name;
  const char* text;  // null: no file at all
};

class FloatingBadLayouts : public Floating, public ::testing::WithParamInterface<BadLayout> {};

TEST_P(FloatingBadLayouts, NeverCrashAndCallNoHook) {
  HWND w = nullptr;
  if (GetParam().text)
    w = Make(GetParam().text);
  else
    w = m_window.CreateFromXml(L"missing.xml", m_parent.m_hWnd);
  EXPECT_EQ(0, m_window.created);
  EXPECT_EQ(nullptr, w);
  // Show gives 0 and not the hook's 7, since there is no window to show. The calls after it have
  // no result to check: they must merely return when nothing was built.
  EXPECT_EQ(0, m_window.Show(true));
  m_window.Hide();
  m_window.Close();
  m_window.Dismiss();
}

INSTANTIATE_TEST_SUITE_P(Table, FloatingBadLayouts,
                         ::testing::Values(BadLayout{"Missing", nullptr},
                                           BadLayout{"Empty", ""},
                                           BadLayout{"Unparsable", "<div width=\"10\""},
                                           BadLayout{"NoBody", "<?xml version=\"1.0\"?>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Floating, WithoutAnElementMakesNoWindow) {
  EXPECT_EQ(nullptr, m_window.CreateFromElement(nullptr, m_parent.m_hWnd));
  EXPECT_EQ(0, m_window.Show(true));
  EXPECT_EQ(0, m_window.Hide());
}

struct AlphaCase {
  const char* alpha;
  bool layered;
};

class FloatingAlpha : public Floating, public ::testing::WithParamInterface<AlphaCase> {};

// What the layered seam saw.
struct LayeredCall {
  // Kept in a global because the updater is a plain function without a context argument; the alpha
  // test resets it before each case, so counts do not carry over.
  int calls = 0;
  BYTE alpha = 0;
  SIZE size{};
  DWORD pixel10 = 0;
  bool lockHeld = false;
} g_layered;

BOOL WINAPI RecordLayered(HWND, HDC, POINT*, SIZE* size, HDC source, POINT*, COLORREF,
                          BLENDFUNCTION* blend, DWORD) {
  ++g_layered.calls;
  g_layered.alpha = blend->SourceConstantAlpha;
  g_layered.size = *size;
  // The point 10,10 lies inside the control at 0,0,50,50, so the picture handed over must be red
  // there.
  g_layered.pixel10 = ::GetPixel(source, 10, 10);
  g_layered.lockHeld = GetLayeredPaintLock().TryLock() != FALSE;
  if (g_layered.lockHeld) GetLayeredPaintLock().Unlock();
  return TRUE;
}

TEST_P(FloatingAlpha, PaintsLayeredOnlyBelow256) {
  g_layered = LayeredCall{};
  BkLayeredUpdater old = SetLayeredUpdater(&RecordLayered);
  std::string layout = std::string("<div width=\"200\" height=\"100\" crbg=\"FFFFFF\" alpha=\"") +
                       GetParam().alpha + "\"><ctl id=\"1\" pos=\"0,0,50,50\" crbg=\"FF0000\"/></div>";
  HWND w = Make(layout.c_str());
  ASSERT_NE(nullptr, w);
  ::SendMessageW(w, WM_PAINT, 0, 0);
  SetLayeredUpdater(old);
  if (GetParam().layered) {
    ASSERT_EQ(1, g_layered.calls);
    EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    // The layered cases lie between 0 and 255, so the cast to a byte loses nothing: \"128\" must
    // arrive as 128.
    EXPECT_EQ(static_cast<BYTE>(atoi(GetParam().alpha)), g_layered.alpha);
    EXPECT_EQ(200, g_layered.size.cx);
    EXPECT_EQ(100, g_layered.size.cy);
    EXPECT_TRUE(dlgtest::Near(0xFF0000u, dlgtest::RgbOf(g_layered.pixel10)))
        << std::hex << g_layered.pixel10;
    EXPECT_TRUE(g_layered.lockHeld);
  } else {
    EXPECT_EQ(0, g_layered.calls);
    EXPECT_FALSE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    // The opaque window's picture, as PrintWindow takes it.
    dlgtest::Shot shot = dlgtest::Capture(w);
    EXPECT_TRUE(dlgtest::Near(0xFF0000u, shot.At(10, 10))) << std::hex << shot.At(10, 10);
    // The point 120,80 is outside the control, so the white background of the window shows.
    EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, shot.At(120, 80))) << std::hex << shot.At(120, 80);
  }
}

// The values 0 to 255 make the window layered, even 0, which is fully transparent. The first value
// above that range, a far larger one and a negative one all leave it opaque.
INSTANTIATE_TEST_SUITE_P(Table, FloatingAlpha,
                         ::testing::Values(AlphaCase{"255", true}, AlphaCase{"0", true},
                                           AlphaCase{"128", true}, AlphaCase{"256", false},
                                           AlphaCase{"1000", false}, AlphaCase{"-5", false}),
                         [](const auto& info) {
                           // Test names may not hold a minus sign, so \"-5\" becomes Minus5, while
                           // \"255\" becomes Alpha255.
                           std::string name = info.param.alpha;
                           return name[0] == '-' ? "Minus" + name.substr(1) : "Alpha" + name;
                         });

TEST_F(Floating, IgnoresCloseAndMinimiseFromTheSystemMenu) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  // A result of 0 says that the command was handled; the checks below show that nothing was done
  // for it.
  EXPECT_EQ(0, ::SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0));
  EXPECT_EQ(0, ::SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0));
  EXPECT_TRUE(::IsWindow(w));
  EXPECT_FALSE(::IsIconic(w));
}

TEST_F(Floating, TabMovesThroughTheOrderAndWraps) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  IBkTaborder* order = m_window.GetTaborder();
  ASSERT_NE(nullptr, order);
  // With no current control the first Tab enters at 1, the second goes on to 2, and the third
  // wraps back to 1.
  const int want[] = {1, 2, 1};
  for (int id : want) {
    ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(static_cast<IBkWnd*>(Child(id)), order->GetCurrent()) << id;
  }
}

TEST_F(Floating, HidingWithATabDefaultMovesTheEntryWithoutFocusing) {
  std::string layout = kTwoCells;
  // The first five characters are the tag name with its bracket and the space, so the attribute
  // lands in front of width.
  layout.insert(5, "tabdefault=\"2\" ");
  HWND w = Make(layout.c_str());
  ASSERT_NE(nullptr, w);
  // The window was not shown before, yet hiding it still runs the hook and moves the current entry
  // to the default control.
  EXPECT_EQ(7, m_window.Show(false));
  EXPECT_EQ(static_cast<IBkWnd*>(Child(2)), m_window.GetTaborder()->GetCurrent());
  // Being current in the tab order and having the focus are separate states: here the first
  // changes without the second.
  EXPECT_NE(Child(2), m_window.GetFocusChild());
  EXPECT_EQ(1, m_window.hides);
  EXPECT_EQ(0, m_window.shows);
}

// Disabled or enabled with its layered companion, whose native controls must follow it.
TEST_F(Floating, EnablesAndDisablesItsCompanionWithIt) {
  std::string layout = kTwoCells;
  layout.insert(5, "layer-trans=\"1\" ");
  HWND w = Make(layout.c_str());
  ASSERT_NE(nullptr, w);
  HWND layer = m_window.GetLayerHwnd();
  ASSERT_NE(nullptr, layer);
  // The call names only the main window; the companion has to be reached through it. The
  // layer-trans attribute is what gives this window a companion.
  CBkFloatingWindow::EnableWindow(FALSE, &m_window);
  EXPECT_FALSE(::IsWindowEnabled(w));
  EXPECT_FALSE(::IsWindowEnabled(layer));
  CBkFloatingWindow::EnableWindow(TRUE, &m_window);
  EXPECT_TRUE(::IsWindowEnabled(w));
  EXPECT_TRUE(::IsWindowEnabled(layer));
  CBkFloatingWindow::EnableWindow(FALSE, nullptr);  // nothing to do
}

// A control given back to its creator, or deleted, is in no tab order any more.
TEST_F(Floating, ControlsGivenBackOrDeletedLeaveTheTabOrder) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  auto* order = dynamic_cast<CBkTaborder*>(m_window.GetTaborder());
  ASSERT_NE(nullptr, order);
  CBkWnd* first = Child(1);
  CBkWnd* second = Child(2);
  ASSERT_EQ(2u, order->Order().size());
  order->SetDefault(second);
  auto* extra = new bktest::CTestControl();
  extra->SetTabOrder(3);
  extra->SetAccept(1);
  // This control does not come from a layout, so the test links both sides by hand: the control
  // gets its order, and the order gets the control.
  extra->SetTaborderObject(order);
  order->Add(extra);
  order->SetCurrent(extra, 0);
  ASSERT_EQ(3u, order->Order().size());
  // Deleted while it is the current control and also in the accept list, so three places have to
  // let go of it: the order shrinks from three to two, the accept list keeps the second control,
  // and the current entry becomes null.
  delete extra;
  EXPECT_EQ((std::vector<IBkWnd*>{first, second}), order->Order());
  EXPECT_EQ((std::vector<IBkWnd*>{second}), order->AcceptList());
  EXPECT_EQ(nullptr, order->GetCurrent());
  // Giving a control back takes three steps: out of its parent, released, then recycled by the
  // pool, which must report one object. It was the default, so that has to be cleared as well.
  m_window.DetachChild(second);
  second->Release();
  ASSERT_EQ(1, CBkObjectPool::Instance().Recycle(second));
  EXPECT_EQ((std::vector<IBkWnd*>{first}), order->Order());
  EXPECT_TRUE(order->AcceptList().empty());
  EXPECT_EQ(nullptr, order->GetDefault());
  ::SendMessageW(w, WM_KEYDOWN, VK_TAB, 1);
  // The order still works after the removals: with no current control, Tab goes to the one control
  // left.
  EXPECT_EQ(static_cast<IBkWnd*>(first), order->GetCurrent());
}

// A window whose native window never came (its tree loaded all the same).
class CWindowlessFloating : public CBkFloatingWindow {
 public:
  // The base class does not get to handle the new native window, so CreateFromElement answers null
  // although the controls were loaded.
  void OnCreated(HWND) override {}
};

// Its tree is given back when it is destroyed: no control keeps the tab order that goes.
TEST_F(Floating, DestroyLeavesNoControlPointingAtItsTabOrder) {
  Glint::TinyXml doc;
  ASSERT_TRUE(doc.Parse(kTwoCells));
  CWindowlessFloating window;
  EXPECT_EQ(nullptr, window.CreateFromElement(doc.RootElement(), m_parent.m_hWnd));
  // The pointer is kept across Destroy, because the control itself is asked afterwards which tab
  // order it still refers to.
  CBkWnd* first = window.FindChildById(1);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, first->GetTaborderObject());
  window.Destroy();
  EXPECT_EQ(0, window.GetChildCount());
  EXPECT_EQ(nullptr, first->GetTaborderObject());  // reset by its creator
  EXPECT_EQ(nullptr, window.GetTaborder());
}

// Showing and hiding a real window is slow under Wine: one test does it all.
TEST_F(Floating, ShowsOnceAndHidesOnFocusLoss) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(7, m_window.Show(true));
  dlgtest::Pump();
  EXPECT_TRUE(::IsWindowVisible(w));
  EXPECT_EQ(1, m_window.shows);
  // Not asked to: focus loss leaves it.
  ::SendMessageW(w, WM_KILLFOCUS, 0, 0);
  // The message is sent by hand, so the result does not depend on which window really has the
  // focus.
  EXPECT_TRUE(::IsWindowVisible(w));
  // Setting the option hides nothing by itself; it counts from the next focus loss on.
  m_window.SetHideOnFocusLoss(1);
  ::SendMessageW(w, WM_KILLFOCUS, 0, 0);
  dlgtest::Pump();
  EXPECT_FALSE(::IsWindowVisible(w));
  EXPECT_EQ(1, m_window.shows);
  EXPECT_EQ(1, m_window.hides);
}

// A press on it does not take the activation or the keyboard from the window that has them (as
// the system treats WS_EX_NOACTIVATE); once it is the active window, its controls take the focus.
TEST_F(Floating, APressLeavesTheActivationAndTheFocusWhereTheyAre) {
  HWND w = Make(kTwoCells);
  ASSERT_NE(nullptr, w);
  m_window.Show(true);
  // The other window belongs to this same thread, as it must: the active window and the focus that
  // are set and read here are kept per thread.
  HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50,
                                 nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, other);
  ::SetActiveWindow(other);
  ::SetFocus(other);
  dlgtest::Pump();
  ASSERT_EQ(other, ::GetActiveWindow());
  // The arguments are those of a left press in the client area. This answer refuses activation but
  // does not discard the press, which still goes to the window.
  EXPECT_EQ(MA_NOACTIVATE, ::SendMessageW(w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(w),
                                          MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
  // While another window is active, focusing a control must leave the native focus alone.
  Child(1)->SetFocus();
  EXPECT_EQ(other, ::GetActiveWindow());
  EXPECT_EQ(other, ::GetFocus());
  ::SetActiveWindow(w);
  Child(2)->SetFocus();
  // The control shares its host's native window, so the keyboard focus goes to the floating
  // window's own handle.
  EXPECT_EQ(w, ::GetFocus());
  ::DestroyWindow(other);
}

}  // namespace
