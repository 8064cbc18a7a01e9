// The floating window's message filter in a running message loop: Tab and Enter typed into a
// real child window that does not want them reach the window, which moves along its tab order
// and hands Enter to the focused and the default control; a child that wants them keeps them.
#include <gtest/gtest.h>

#include <vector>

#include "DialogTestSupport.h"
#include "TestHost.h"
#include "ctl/BkFloatingWindow.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"

using dlgtest::ThemeFolder;

namespace {

// A native child whose answer to WM_GETDLGCODE is kept in its user data.
LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_GETDLGCODE) return ::GetWindowLongPtrW(hwnd, GWLP_USERDATA);
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeChild(HWND parent, LRESULT dlgCode) {
  static ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &ChildProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FloatingFilterChild";
    return ::RegisterClassW(&wc);
  }();
  if (!atom) return nullptr;
  HWND child = ::CreateWindowExW(0, L"FloatingFilterChild", L"", WS_CHILD | WS_VISIBLE, 150, 60,
                                 40, 20, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ::SetWindowLongPtrW(child, GWLP_USERDATA, dlgCode);
  return child;
}

const char kThree[] =
    "<div width=\"200\" height=\"100\" crbg=\"FFFFFF\">"
    "<ctl id=\"1\" pos=\"0,0,40,40\" taborder=\"1\"/>"
    "<ctl id=\"2\" pos=\"50,0,90,40\" taborder=\"2\" accept=\"1\"/>"
    "<ctl id=\"3\" pos=\"100,0,140,40\" taborder=\"3\"/>"
    "</div>";

// A loop of the thread's own with the window built while it runs, so that the window's filter
// is in it; the keys are posted to the child and the loop runs until the queue is empty.
class FloatingFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wl::UiModule().AddMessageLoop(&m_loop));
    ASSERT_NE(nullptr, m_parent.CreateHidden(100, 100));
    m_theme.Write(L"float.xml", kThree);
    ASSERT_NE(nullptr, m_window.CreateFromXml(L"float.xml", m_parent.m_hWnd));
    for (int id : {1, 2, 3}) m_window.FindChildById(id)->SetNotify(&m_owner);
  }
  void TearDown() override {
    m_window.Destroy();
    wl::UiModule().RemoveMessageLoop();
  }
  void Type(HWND child, UINT key) {
    ::PostMessageW(child, WM_KEYDOWN, key, 1);
    ::PostMessageW(child, WM_KEYUP, key, 0xC0000001);
    m_loop.RunUntil([] {
      MSG msg;
      return !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    });
  }
  IBkWnd* Current() { return m_window.GetTaborder()->GetCurrent(); }
  IBkWnd* Control(int id) { return m_window.FindChildById(id); }
  // The ids of the controls that got a key since the last call.
  std::vector<int> KeyedIds() {
    std::vector<int> ids;
    for (const BkNotifyRecord& r : m_owner.records)
      if (r.code == BKN_KEYDOWN) ids.push_back(r.sender->GetID());
    m_owner.records.clear();
    return ids;
  }

  ThemeFolder m_theme;
  wl::CMsgLoop m_loop;
  bktest::CTestHost m_parent;
  CBkFloatingWindow m_window;
  bktest::CTestOwner m_owner;
};

TEST_F(FloatingFilter, TabAndEnterFromANativeChildMoveAndAccept) {
  HWND child = MakeChild(m_window.m_hWnd, 0);
  ASSERT_NE(nullptr, child);
  struct Step {
    UINT key;
    int current;             // id of the current control after the key
    std::vector<int> keyed;  // the controls that got the key, in order
  } steps[] = {
      {VK_TAB, 1, {}},
      {VK_RETURN, 1, {1, 2}},  // the focused control, then the default (accepting) one
      {VK_TAB, 2, {}},
      {VK_RETURN, 2, {2}},     // the default is focused: once
      {VK_TAB, 3, {}},
      {VK_TAB, 1, {}},         // wraps
  };
  for (const Step& s : steps) {
    Type(child, s.key);
    EXPECT_EQ(Control(s.current), Current()) << s.key << " to " << s.current;
    EXPECT_EQ(s.keyed, KeyedIds()) << s.key << " to " << s.current;
  }
  ::DestroyWindow(child);
}

TEST_F(FloatingFilter, AChildThatWantsTheKeysKeepsThem) {
  HWND child = MakeChild(m_window.m_hWnd, DLGC_WANTALLKEYS);
  ASSERT_NE(nullptr, child);
  Type(child, VK_TAB);
  Type(child, VK_RETURN);
  EXPECT_EQ(nullptr, Current());
  EXPECT_TRUE(KeyedIds().empty());
  ::DestroyWindow(child);
}

}  // namespace
