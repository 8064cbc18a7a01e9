// The floating window's life: the native popup made by the root, building from an element or
// a layout file, showing and hiding, focus loss.
#include "ctl/BkFloatingWindow.h"

#include <windows.h>

#include "bk/KeyTable.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "glint/TinyXml.h"
#include "kit/Guard.h"
#include "winlayer/UiModule.h"

namespace {

constexpr DWORD kFloatingStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

CBkFloatingWindow::CBkFloatingWindow() {
  // Every press takes the mouse, and the window lets go before the release reaches the tree.
  m_captureEveryPress = true;
}

CBkFloatingWindow::~CBkFloatingWindow() {
  kit::GuardedRun([this] { Destroy(); });
}

void CBkFloatingWindow::OnFinalMessage(HWND) { OnFloatingFinalMessage(); }

// The root is created before its children, so every child gets the new window as host. The
// window does not enter its own tab order.
void CBkFloatingWindow::OnCreated(HWND host) {
  if (!m_hWnd) {
    m_parent = host ? host : m_parent;
    RECT loaded = m_rect;
    m_rect = RECT{};
    wl::CWindowObject::Create(m_parent, &loaded, m_title.c_str(), kFloatingStyle,
                              WS_EX_NOACTIVATE);
    if (!m_hWnd) {
      ::OutputDebugStringW(L"floating window: the native window could not be created\n");
      return;
    }
  }
  MakeToolTip(false);
  CBkPanel::SetHostHwnd(m_hWnd);
  MakeLayer();
}

int CBkFloatingWindow::Move(WINDOWPOS* pos) {
  if (!pos) return 0;
  PlaceRoot(RECT{pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy});
  return 0;
}

void CBkFloatingWindow::Destroy() {
  DestroyHost();
  // Only WM_NCDESTROY takes the filter out: one built without a window (a sub-menu never
  // shown) would stay in the loop and be asked after this object is gone.
  if (m_filterLoop && m_filterLoop == wl::UiModule().GetMessageLoop()) {
    while (m_filterLoop->RemoveMessageFilter(this)) {
    }
  }
  m_filterLoop = nullptr;
}

HWND CBkFloatingWindow::FinishCreation(bool loaded) {
  if (!loaded) return m_hWnd;
  FinishBuild();
  OnLayoutCreated();
  return m_hWnd;
}

HWND CBkFloatingWindow::CreateFromElement(Glint::IXmlElement* element, HWND parent) {
  HWND result = nullptr;
  bool ok = kit::GuardedRun([&] {
    Destroy();
    m_parent = parent;
    // No host until the window's own handle exists: nothing may reach the parent meanwhile.
    CBkPanel::SetHostHwnd(nullptr);
    EnsureTaborder();
    bool loaded = element && Load(element) != 0;
    result = FinishCreation(loaded);
  });
  return ok ? result : m_hWnd;
}

HWND CBkFloatingWindow::CreateFromXml(const wchar_t* file, HWND parent) {
  HWND result = CreateFloatingFromXml(this, file, parent);
  // The core's steps add the filter without telling us; remember the loop to take it out.
  if (result && !m_filterLoop) m_filterLoop = wl::UiModule().GetMessageLoop();
  return result;
}

int CBkFloatingWindow::Show(bool show) {
  if (!m_hWnd) return 0;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, show ? kShowFlags : kHideFlags);
  ShowLayer(show);
  // A hidden window only moves the current entry: focusing it would hand the keyboard to a
  // window nobody sees.
  if (m_tabOrder && m_tabDefault > 0) m_tabOrder->SetCurrentByOrder(m_tabDefault, show ? 1 : 0);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return OnShow(show);
}

int CBkFloatingWindow::Hide() {
  if (!m_hWnd) return 0;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kHideFlags);
  ShowLayer(false);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return OnShow(false);
}

void CBkFloatingWindow::EnableWindow(BOOL enable, CBkFloatingWindow* window) {
  if (window) window->EnableHost(enable);
}

void CBkFloatingWindow::Close() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CBkFloatingWindow::OnKillFocusMessage() {
  if (m_hideOnFocusLoss) Hide();
}

void CBkFloatingWindow::Dismiss() {
  OnKillFocusMessage();
  Show(false);
}
