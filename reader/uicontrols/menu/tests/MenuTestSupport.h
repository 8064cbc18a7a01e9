#pragma once
// What the menu tests share: the controls' test theme started for each test, menus built from
// its layouts or from a text, a recording owner, the cursor the menus read, a pumped wait.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "TestSupport.h"
#include "ctl/BkMenu.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "glint/TinyXml.h"

namespace menutest {

// The cursor the menus see while a test runs (screen coordinates).
inline POINT& Cursor() {
  static POINT p{-1000, -1000};
  return p;
}
inline POINT TestCursor() { return Cursor(); }

// Runs the thread's messages (timers included) for that long, or until `done` answers true.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done && done()) return true;
    DWORD spent = ::GetTickCount() - start;
    if (spent >= ms) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
  }
}
inline void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

// The controls' test theme (folder form) with the control layer started; menus built by a
// test are dropped before the layer goes.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring root = glinttest::ProgramFolder() + L"\\ctltheme\\folder";
    ASSERT_TRUE(Glint::LoadGlintTheme(root, L"default"));
    ASSERT_EQ(1, StartControlLayer(root + L"\\default"));
    ASSERT_NE(nullptr, m_parent.CreateHidden(50, 50));
    m_oldCursor = SetMenuCursorSource(&TestCursor);
    Cursor() = POINT{-1000, -1000};
  }
  void TearDown() override {
    SetMenuCursorSource(m_oldCursor);
    m_menus.clear();
    ShutdownControlLayer();
    SetThemeDirectory(std::wstring());
  }
  // A menu of the theme's layouts, owned by the test, the recording owner as its owner.
  CBkMenu* FromFile(const wchar_t* file) {
    m_menus.push_back(std::make_unique<CBkMenu>());
    CBkMenu* menu = m_menus.back().get();
    menu->SetNotify(&owner);
    menu->CreateFromXml(file, m_parent.m_hWnd);
    return menu;
  }
  // A menu from a layout text, built from its root element as sub-menus are.
  CBkMenu* FromText(const std::string& layout) {
    m_menus.push_back(std::make_unique<CBkMenu>());
    CBkMenu* menu = m_menus.back().get();
    menu->SetNotify(&owner);
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse(layout.c_str())) << layout;
    menu->CreateFromElement(doc.RootElement(), m_parent.m_hWnd);
    return menu;
  }
  CBkMenuItem* Item(CBkMenu* menu, int id) { return CBkMenu::FindMenuItem(menu, id, 0); }
  // The middle of an item in its host's client coordinates, and on the screen.
  static POINT Middle(CBkWnd* c) {
    const RECT& r = c->Rect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static POINT OnScreen(CBkWnd* c) {
    POINT p = Middle(c);
    ::ClientToScreen(c->GetHostHwnd(), &p);
    return p;
  }
  // The pointer moves there: the cursor first, then the move for the window holding the
  // capture, else the window under the pointer.
  static void MoveTo(HWND window, POINT client) {
    POINT screen = client;
    ::ClientToScreen(window, &screen);
    Cursor() = screen;
    HWND target = ::GetCapture() ? ::GetCapture() : window;
    POINT at = screen;
    ::ScreenToClient(target, &at);
    ::SendMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    // The holder let the capture go: the next move is the window's under the pointer.
    if (target != window && ::GetCapture() != target)
      ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
  }
  static void Click(HWND window, POINT client) {
    MoveTo(window, client);
    LPARAM at = MAKELPARAM(client.x, client.y);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);
  }
  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const BkNotifyRecord& r : owner.records) codes.push_back(r.code);
    return codes;
  }

  glinttest::GlintSession m_session;
  bktest::CTestHost m_parent;
  bktest::CTestOwner owner;
  std::vector<std::unique_ptr<CBkMenu>> m_menus;
  BkMenuCursorSource m_oldCursor = nullptr;
};

}  // namespace menutest
