// What every host window does alike besides its messages and paint: the common attributes,
// the focus child, the tool-tip window, the companion, the tab order, the message filter and
// the destruction of a window and its tree.
#include "dialog/BkHostWindow.h"

#include <windows.h>
#include <commctrl.h>

#include "dialog/BkTransRealLayer.h"
#include "dialog/FloatingHost.h"
#include "dialog/HostServices.h"
#include "glint/Utils.h"
#include "kit/Guard.h"
#include "winlayer/UiModule.h"

CBkHostWindow::CBkHostWindow() {
  // The root's pressed child is the window's focus child: presses do not change it.
  m_trackPressed = false;
}

// The window goes first: DestroyWindow sends WM_DESTROY at once, and OnDestroy needs the members
// still alive. By now the derived parts are gone, so virtual calls made from here end in this
// class's own versions.
CBkHostWindow::~CBkHostWindow() {
  kit::GuardedRun([this] {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    CBkPanel::Release();
  });
}

BOOL CBkHostWindow::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& lResult, DWORD dwMsgMapID) {
  // Only message map 0 is answered; for another id lResult stays as the caller left it.
  if (dwMsgMapID != 0) return FALSE;
  wl::CHandledFlagSave save(m_msgHandled);
  BOOL handled = TRUE;
  LRESULT result = 0;
  bool ok = kit::GuardedRun([&] { result = HandleMessage(uMsg, wParam, lParam, handled); });
  // When the guarded call fails, the message counts as not handled and the half-made result is
  // dropped.
  if (!ok) return FALSE;
  lResult = result;
  return handled;
}

BOOL CBkHostWindow::PreTranslateMessage(MSG* msg) {
  kit::GuardedRun([&] { RedirectDialogKeys(m_hWnd, m_hWnd, msg); });
  return FALSE;
}

HRESULT CBkHostWindow::SetAttribute(const char* name, const char* value, int loading) {
  // The base class goes first: a name it accepts with a non-negative result is not compared below.
  HRESULT base = CBkDiv::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (!value) value = "";
  if (IsAttributeName("title", name)) {
    // Theme files are UTF-8, as every text attribute of the controls.
    m_title = Glint::Utf8ToWide(value);
  } else if (IsAttributeName("tabdefault", name)) {
    m_tabDefault = BkStrToInt(value);
  } else if (IsAttributeName("focus-color", name)) {
    m_focusColor = ParseHexColor(value);
  } else if (IsAttributeName("alpha", name)) {
    m_alpha = BkStrToInt(value);
  } else if (IsAttributeName("layer-trans", name)) {
    m_layerTrans = BkStrToInt(value) != 0;
  } else if (IsAttributeName("layer-active", name)) {
    m_layerActive = BkStrToInt(value) != 0;
  } else if (IsAttributeName("layer-trans-color", name)) {
    m_layerTransColor = ParseHexColor(value);
  } else if (IsAttributeName("track_mouse", name)) {
    m_trackMouse = BkStrToInt(value) != 0;
  } else {
    // A negative result means an unknown name, by the same test that is applied to the base's
    // answer above.
    return E_FAIL;
  }
  return 1;
}

// Moves the focus mark only: the old child is told that it lost the focus while m_pressed still
// names it, and the new one gets no SetFocus call from here. A null control just clears the mark
// and leaves the tab order's current entry alone.
CBkWnd* CBkHostWindow::SetFocusChild(CBkWnd* control) {
  if (m_pressed == control) return control;
  CBkWnd* old = m_pressed;
  if (old && old != this) old->KillFocus();
  m_pressed = control;
  if (m_tabOrder && control) m_tabOrder->SetCurrent(control, 0);
  return control;
}

void CBkHostWindow::SetFocus() {
  // The root can be its own pressed child; without the second test this call would recurse without
  // end.
  if (m_pressed && m_pressed != this) m_pressed->SetFocus();
}

void CBkHostWindow::KillFocus() {
  CBkWnd* focus = m_pressed;
  // Cleared before the child is told, so a handler that asks for the focus child or calls back in
  // here finds none.
  m_pressed = nullptr;
  if (focus && focus != this) focus->KillFocus();
}

void CBkHostWindow::EnableHost(BOOL enable) {
  EnableFloatingWindow(enable, m_hWnd, m_layerTrans, m_layerWindow.get());
}

// With `replace` a live tip window is destroyed and made anew; without it a live one is kept and
// only a dead handle is dropped.
void CBkHostWindow::MakeToolTip(bool replace) {
  if (replace && m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
  if (replace || (m_toolTip && !::IsWindow(m_toolTip))) m_toolTip = nullptr;
  if (!m_toolTip && CreateToolTipWindow(&m_toolTip, m_hWnd)) {
    ::SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 200);
    ::SendMessageW(m_toolTip, TTM_ACTIVATE, TRUE, 0);
  }
  CBkPanel::SetToolTipWindow(&m_toolTip);
}

// The companion takes its colour and activation flag here, once, so those attributes must be set
// before; later changes do not reach it. If creation fails the object stays without a window,
// which is why its users test m_hWnd as well.
void CBkHostWindow::MakeLayer() {
  if (!m_layerTrans) return;
  m_layerWindow = std::make_unique<CBkTransRealLayer>(m_layerTransColor, m_layerActive ? 1 : 0);
  HWND layer = m_layerWindow->Create(m_hWnd);
  if (!layer) ::OutputDebugStringW(L"host window: the layered companion could not be created\n");
  CBkPanel::SetLayerHwnd(layer);
}

void CBkHostWindow::ShowLayer(bool show) {
  if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, 0, 0, show ? kShowFlags : kHideFlags);
}

// The first call creates the tab order and later calls return the same one. The host owns it and
// the panel gets a plain pointer, which DestroyHost takes back before deleting.
IBkTaborder* CBkHostWindow::EnsureTaborder() {
  if (!m_ownTaborder) m_ownTaborder.reset(BkHostServices().NewTaborder(static_cast<IBkWnd*>(this)));
  CBkPanel::SetTaborderObject(m_ownTaborder.get());
  return m_ownTaborder.get();
}

// m_filterLoop is set only when the filter was really added, so OnDestroy removes it from that
// very loop.
void CBkHostWindow::AddFilter() {
  wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop();
  if (!loop) return;
  if (loop->AddMessageFilter(this))
    m_filterLoop = loop;
  else
    ::OutputDebugStringW(L"host window: its message filter could not be added\n");
}

void CBkHostWindow::FinishBuild() {
  if (m_tabOrder) m_tabOrder->SetFocusColor(m_focusColor);
  AddFilter();
  WINDOWPOS wp{nullptr, nullptr, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top,
               SWP_SHOWWINDOW};
  Move(&wp);
  SwitchOffVisualStyles(m_hWnd);
}

// The pointers to controls are dropped before the window: DestroyWindow runs OnDestroy, which
// releases the tree they point into.
void CBkHostWindow::DestroyHost() {
  if (m_pressed && m_pressed != this) CBkPanel::ForgetHoverChild(m_pressed);
  m_pressed = nullptr;
  if (m_capture) CBkPanel::ForgetCaptureChild(m_capture);
  m_capture = nullptr;
  m_hover = nullptr;
  // Called while m_hWnd is still valid.
  BeforeWindowGoes();
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  // WM_DESTROY gave the tree back; a tree built without a window goes here, so that no
  // control is left pointing at the tab order deleted below.
  CBkPanel::Release();
  if (m_ownTaborder) {
    m_ownTaborder->Clear();
    CBkPanel::SetTaborderObject(nullptr);
    m_ownTaborder.reset();
  }
}
