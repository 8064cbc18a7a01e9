#include "dialog/BkTransRealLayer.h"

#include <windowsx.h>

#include "kit/Guard.h"
#include "winlayer/UiModule.h"

namespace {

// Keeps what a plain popup may have: no caption, system menu, frame or size boxes.
constexpr LONG kCompanionStyleMask = static_cast<LONG>(0xDE32FFFF);
constexpr UINT kNotifyKillFocus = 8;

}  // namespace

CBkTransRealLayer::CBkTransRealLayer(COLORREF colorKey, int activatable)
    : m_colorKey(colorKey), m_activatable(activatable) {}

CBkTransRealLayer::~CBkTransRealLayer() {
  kit::GuardedRun([this] {
    if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  });
}

HWND CBkTransRealLayer::Create(HWND owner) {
  if (m_hWnd) return m_hWnd;
  m_owner = owner;
  DWORD exStyle = WS_EX_LAYERED | (m_activatable ? 0 : WS_EX_NOACTIVATE);
  return wl::CWindowObject::Create(owner, nullptr, nullptr,
                                   WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, exStyle);
}

BOOL CBkTransRealLayer::PreTranslateMessage(MSG* msg) {
  kit::GuardedRun([&] { RedirectDialogKeys(m_hWnd, m_owner, msg); });
  return FALSE;
}

BOOL CBkTransRealLayer::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                             LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID != 0) return FALSE;
  wl::CHandledFlagSave save(m_msgHandled);
  BOOL handled = TRUE;
  LRESULT result = 0;
  if (!kit::GuardedRun([&] { result = Handle(uMsg, wParam, lParam, handled); })) return FALSE;
  lResult = result;
  return handled;
}

LRESULT CBkTransRealLayer::Handle(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  // Its own surface is all colour key, which the mouse falls through to the host below; where
  // the platform hands keyed pixels' mouse to the companion anyway, it passes it on.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL &&
      m_owner && ::IsWindow(m_owner)) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::MapWindowPoints(m_hWnd, m_owner, &point, 1);
    return ::SendMessageW(m_owner, msg, wParam, MAKELPARAM(point.x, point.y));
  }
  switch (msg) {
    case WM_CREATE: {
      LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
      ::SetWindowLongW(m_hWnd, GWL_STYLE, style & kCompanionStyleMask);
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      m_brush.Reset(::CreateSolidBrush(m_colorKey));
      ::SetLayeredWindowAttributes(m_hWnd, m_colorKey, 0, LWA_COLORKEY);
      if (wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop()) {
        if (loop->AddMessageFilter(this)) m_filterLoop = loop;
      }
      handled = FALSE;
      return 0;
    }
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(m_brush.Get());
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      if (m_brush) ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_brush.Get());
      return 1;
    }
    case WM_KILLFOCUS:
      if (GetOwner()) {
        BkNotifyRecord r{kNotifyKillFocus, 0, 0, this, 0, 0};
        GetOwner()->OnNotify(&r);
      }
      handled = FALSE;
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_MINIMIZE) return 0;
      handled = FALSE;
      return 0;
    case WM_DESTROY:
      if (m_filterLoop) m_filterLoop->RemoveMessageFilter(this);
      m_filterLoop = nullptr;
      m_brush.Reset();
      handled = FALSE;
      return 0;
    default:
      break;
  }
  return wl::ReflectNotifications(m_hWnd, msg, wParam, lParam, handled);
}
