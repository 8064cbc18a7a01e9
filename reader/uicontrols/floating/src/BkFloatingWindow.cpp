// The floating window's life: attributes, the native window made by the root, building from
// an element or a layout file, showing and hiding, focus.
#include "ctl/BkFloatingWindow.h"

#include <windows.h>
#include <commctrl.h>

#include "bk/KeyTable.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "glint/TinyXml.h"
#include "kit/Guard.h"
#include "winlayer/UiModule.h"

namespace {

constexpr DWORD kFloatingStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

std::wstring AnsiToWide(const char* text) {
  std::wstring out;
  if (!text || !*text) return out;
  int n = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return out;
  out.resize(static_cast<size_t>(n));
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

}  // namespace

CBkFloatingWindow::CBkFloatingWindow() {
  // The root's pressed child is the window's focus child: presses do not change it.
  m_trackPressed = 0;
}

CBkFloatingWindow::~CBkFloatingWindow() {
  kit::GuardedRun([this] {
    Destroy();
    CBkPanel::Release();
    m_layerWindow.reset();
  });
}

void CBkFloatingWindow::OnFinalMessage(HWND) { OnFloatingFinalMessage(); }

HRESULT CBkFloatingWindow::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (!value) value = "";
  if (IsAttributeName("title", name)) {
    m_title = AnsiToWide(value);
  } else if (IsAttributeName("tabdefault", name)) {
    m_tabDefault = BkStrToInt(value);
  } else if (IsAttributeName("focus-color", name)) {
    m_focusColor = ParseHexColor(value);
  } else if (IsAttributeName("alpha", name)) {
    m_alpha = BkStrToInt(value);
  } else if (IsAttributeName("layer-trans", name)) {
    m_layerTrans = BkStrToInt(value);
  } else if (IsAttributeName("layer-active", name)) {
    m_layerActive = BkStrToInt(value);
  } else if (IsAttributeName("layer-trans-color", name)) {
    m_layerTransColor = ParseHexColor(value);
  } else if (IsAttributeName("track_mouse", name)) {
    m_trackMouse = BkStrToInt(value);
  } else {
    return E_FAIL;
  }
  return 1;
}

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
  if (!m_toolTip || !::IsWindow(m_toolTip)) {
    m_toolTip = nullptr;
    if (CreateToolTipWindow(&m_toolTip, m_hWnd)) {
      ::SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 200);
      ::SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
    }
  }
  CBkPanel::SetToolTipWindow(&m_toolTip);
  CBkPanel::SetHostHwnd(m_hWnd);
  if (m_layerTrans) {
    m_layerWindow = std::make_unique<CBkTransRealLayer>(m_layerTransColor, m_layerActive);
    HWND layer = m_layerWindow->Create(m_hWnd);
    if (!layer) ::OutputDebugStringW(L"floating window: the layered companion could not be created\n");
    CBkPanel::SetLayerHwnd(layer);
  }
}

int CBkFloatingWindow::Move(WINDOWPOS* pos) {
  if (!pos) return 0;
  m_rect = RECT{pos->x, pos->y, pos->x + pos->cx, pos->y + pos->cy};
  m_moved = 1;
  LayoutChildren();
  if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, pos->cx, pos->cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateArea(m_rect);
  return 0;
}

CBkWnd* CBkFloatingWindow::SetFocusChild(CBkWnd* control) {
  if (m_pressed == control) return control;
  CBkWnd* old = m_pressed;
  if (old && old != this) old->KillFocus();
  m_pressed = control;
  if (m_tabOrder && control) m_tabOrder->SetCurrent(control, 0);
  return control;
}

void CBkFloatingWindow::SetFocus() {
  if (m_pressed && m_pressed != this) m_pressed->SetFocus();
}

void CBkFloatingWindow::KillFocus() {
  CBkWnd* focus = m_pressed;
  m_pressed = nullptr;
  if (focus && focus != this) focus->KillFocus();
}

void CBkFloatingWindow::Destroy() {
  if (m_pressed && m_pressed != this) CBkPanel::ForgetHoverChild(m_pressed);
  m_pressed = nullptr;
  if (m_capture) CBkPanel::ForgetCaptureChild(m_capture);
  m_capture = nullptr;
  m_hover = nullptr;
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  // WM_DESTROY gave the tree back; a tree built without a window goes here, so that no
  // control is left pointing at the tab order deleted below.
  CBkPanel::Release();
  if (m_tabOrder) {
    m_tabOrder->Clear();
    delete m_tabOrder;
    CBkPanel::SetTaborderObject(nullptr);
  }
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
  if (m_tabOrder) m_tabOrder->SetFocusColor(m_focusColor);
  if (wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop()) {
    if (loop->AddMessageFilter(this))
      m_filterLoop = loop;
    else
      ::OutputDebugStringW(L"floating window: its message filter could not be added\n");
  }
  WINDOWPOS wp{nullptr, nullptr, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
               SWP_SHOWWINDOW};
  Move(&wp);
  SwitchOffVisualStyles(m_hWnd);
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
    if (!m_tabOrder)
      CBkPanel::SetTaborderObject(BkHostServices().NewTaborder(static_cast<IBkWnd*>(this)));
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
  if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, 0, 0, show ? kShowFlags : kHideFlags);
  // A hidden window only moves the current entry: focusing it would hand the keyboard to a
  // window nobody sees.
  if (m_tabOrder && m_tabDefault > 0) m_tabOrder->SetCurrentByOrder(m_tabDefault, show ? 1 : 0);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return OnShow(show);
}

int CBkFloatingWindow::Hide() {
  if (!m_hWnd) return 0;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kHideFlags);
  if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, 0, 0, kHideFlags);
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return OnShow(false);
}

void CBkFloatingWindow::EnableWindow(BOOL enable, CBkFloatingWindow* window) {
  if (window) EnableFloatingWindow(enable, window->m_hWnd, window->m_layerTrans, window->m_layerWindow.get());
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

BOOL CBkFloatingWindow::PreTranslateMessage(MSG* msg) {
  kit::GuardedRun([&] { RedirectDialogKeys(m_hWnd, m_hWnd, msg); });
  return FALSE;
}
