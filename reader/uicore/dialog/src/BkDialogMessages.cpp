// The dialog's message table: mouse and keys to the root, the controls' requests, filters,
// reflection of native children's notifications.
#include <windows.h>
#include <commctrl.h>

#include "bk/KeyTable.h"
#include "dialog/BkDialog.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "effects/EffectObject.h"
#include "effects/FrameTimer.h"
#include "kit/Guard.h"

namespace {

// Signed 16-bit coordinates of a mouse message.
int LowX(LPARAM l) { return static_cast<short>(LOWORD(l)); }
int HighY(LPARAM l) { return static_cast<short>(HIWORD(l)); }



}  // namespace

BOOL CBkDialog::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                     LRESULT& lResult, DWORD dwMsgMapID) {
  if (dwMsgMapID != 0) return FALSE;
  wl::CHandledFlagSave save(m_msgHandled);
  BOOL handled = TRUE;
  LRESULT result = 0;
  bool ok = kit::GuardedRun([&] { result = HandleMessage(uMsg, wParam, lParam, handled); });
  if (!ok) return FALSE;
  lResult = result;
  return handled;
}

// One row of the message table: the message and the member that answers it.
struct DialogMessageEntry {
  UINT message;
  LRESULT (CBkDialog::*handler)(UINT, WPARAM, LPARAM, BOOL&);
};

LRESULT CBkDialog::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  if (msg >= WM_MOUSEFIRST && msg <= 0x20D) {
    if (IsRelayedToToolTip(msg) && m_toolTip && ::IsWindow(m_toolTip)) {
      MSG relay{m_hWnd, msg, wParam, lParam, 0, {0, 0}};
      ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    return OnMouse(msg, wParam, lParam, handled);
  }
  switch (msg) {
    case WM_CLOSE:
      m_endCode = -1;
      m_ended = 1;
      m_modal = 0;
      ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
      handled = FALSE;  // the default procedure destroys the window
      return 0;
    case WM_DESTROY:
      // OLE lets go of the window before it goes.
      if (m_ownDropTarget) m_ownDropTarget->Revoke();
      m_dropRegistered = false;
      if (m_nativeCapture) {
        m_nativeCapture = 0;
        ::ReleaseCapture();
      }
      m_capture = nullptr;
      CBkPanel::Release();
      if (m_layerWindow) {
        if (m_layerWindow->m_hWnd) ::DestroyWindow(m_layerWindow->m_hWnd);
        m_layerWindow.reset();
        CBkPanel::SetLayerHwnd(nullptr);
      }
      if (m_toolTip && ::IsWindow(m_toolTip)) ::DestroyWindow(m_toolTip);
      m_toolTip = nullptr;
      if (m_filterLoop) m_filterLoop->RemoveMessageFilter(this);
      m_filterLoop = nullptr;
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_KEYDOWN:
      return OnKeyDownMessage(wParam, lParam, handled);
    case WM_MOVE:
      if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
        ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, LowX(lParam), HighY(lParam),
                       0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
      handled = FALSE;
      return 0;
    case WM_NCACTIVATE:
      m_ncActive = static_cast<int>(wParam);
      return 1;
    case WM_NCCALCSIZE:
      return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST: {
      if (!m_resizable || (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_MAXIMIZE)) return HTCLIENT;
      POINT p{LowX(lParam), HighY(lParam)};
      ::ScreenToClient(m_hWnd, &p);
      return HitTestEdges(p);
    }
    case WM_NCLBUTTONDBLCLK:
      if (m_resizable && wParam == HTCAPTION) {
        bool maximised = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
        ::PostMessageW(m_hWnd, WM_SYSCOMMAND, maximised ? 0xF122 : 0xF032, 0);
      }
      return 0;
    case WM_PAINT:
      return OnPaint();
    case WM_PRINTCLIENT: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      MemoryDc shot;
      shot.Prepare(client, nullptr, false);
      if (shot.Dc()) {
        PaintTree(shot.Dc(), nullptr);
        ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, client.right, client.bottom, shot.Dc(), 0,
                 0, SRCCOPY);
      }
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && m_hover)
        m_hover->OnSetCursor(reinterpret_cast<HWND>(wParam));
      else
        CallDefault(msg, wParam, lParam);
      return 1;
    case WM_SHOWWINDOW:
      if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
        ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, 0, 0, wParam ? kShowFlags : kHideFlags);
      OnShow(static_cast<BOOL>(wParam));
      handled = FALSE;
      return 0;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SIZING:
      OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: the next press takes it again.
      m_nativeCapture = 0;
      handled = FALSE;
      return 0;
    case MessageDeleteControl:
      OnDeleteControl(wParam, lParam);
      return 0;
    case MessageEffectFrame:
      return HandleEffectFrameMessage(m_hWnd, wParam, lParam);
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      // The controls' requests come without a window of their own.
      if (header && !header->hwndFrom && header->code == BKNM_INVALIDATE) {
        OnInvalidateRequest(reinterpret_cast<BkNmInvalidate*>(header)->rect);
        return 0;
      }
      if (header && !header->hwndFrom && header->code == BKNM_CAPTURE) {
        BkNmCapture* capture = reinterpret_cast<BkNmCapture*>(header);
        if (capture->set)
          m_capture = capture->control;
        else
          capture->control = m_capture;
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return wl::ReflectNotifications(m_hWnd, msg, wParam, lParam, handled);
}

LRESULT CBkDialog::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  UINT flags = static_cast<UINT>(wParam);
  int x = LowX(lParam), y = HighY(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      FocusCheck(x, y);
      CBkPanel::OnLButtonDown(flags, x, y);
      if (m_capture && !m_nativeCapture) {
        ::SetCapture(m_hWnd);
        m_nativeCapture = 1;
      }
      if (m_dropTarget) m_dropTarget->Arm(x, y);
      return 0;
    case WM_LBUTTONUP:
      if (m_dropTarget) m_dropTarget->Disarm();
      CBkPanel::OnLButtonUp(flags, x, y, 1);
      if (m_nativeCapture) {
        m_nativeCapture = 0;
        ::ReleaseCapture();
      }
      return 0;
    case WM_RBUTTONDOWN:
      FocusCheck(x, y);
      CBkPanel::OnRButtonDown(flags, x, y);
      return 0;
    case WM_RBUTTONUP:
      CBkPanel::OnRButtonUp(flags, x, y, 1);
      return 0;
    case WM_LBUTTONDBLCLK:
      CBkPanel::OnLButtonDblClk(flags, x, y);
      return 0;
    case WM_MOUSEMOVE:
      if (m_trackMouse && !m_trackingState) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        if (::TrackMouseEvent(&track)) m_trackingState = 1;
      }
      CBkPanel::OnMouseMove(flags, x, y);
      return 0;
    case WM_MOUSELEAVE:
      m_trackingState = 0;
      CBkPanel::OnMouseLeave();
      return 0;
    case WM_MOUSEWHEEL: {
      POINT p{x, y};
      ::ScreenToClient(m_hWnd, &p);
      // The high word unsigned: bit 15 set means motion toward the user.
      return CBkPanel::OnMouseWheel(LOWORD(wParam), HIWORD(wParam), p.x, p.y);
    }
    default:
      handled = FALSE;
      return 0;
  }
}

void CBkDialog::FocusCheck(int x, int y) {
  if (!m_pressed || m_pressed == this) return;
  POINT p{x, y};
  RECT r = m_pressed->Rect();
  if (!::PtInRect(&r, p)) m_pressed->KillFocus();
}

LRESULT CBkDialog::OnKeyDownMessage(WPARAM key, LPARAM flags, BOOL& handled) {
  if (!::IsWindowEnabled(m_hWnd)) return 0;
  UINT repeat = LOWORD(flags), keyFlags = HIWORD(flags);
  if (key == VK_TAB) {
    if (m_tabOrder) {
      KillFocus();
      if (::GetKeyState(VK_SHIFT) < 0)
        m_tabOrder->Prev();
      else
        m_tabOrder->Next();
    }
    return 0;
  }
  CBkWnd* focus = m_pressed;
  if (focus && focus != this && focus->GetHostHwnd() == m_host) {
    if (focus->OnKeyDown(static_cast<UINT>(key), repeat, keyFlags) != 0) {
      handled = FALSE;
      return 0;
    }
  }
  if (key == VK_RETURN) {
    IBkWnd* def = m_tabOrder ? m_tabOrder->GetDefault() : nullptr;
    CBkWnd* accept = static_cast<CBkWnd*>(def);
    if (accept && accept != focus) {
      accept->OnKeyDown(VK_RETURN, repeat, keyFlags);
      return 0;
    }
    handled = FALSE;
    return 0;
  }
  if (key == VK_ESCAPE && m_escEnds) {
    if (m_modal)
      EndDialog(1);
    else
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  }
  handled = FALSE;
  return 0;
}

// A posted request anyone can send: only a control of ours that its container has let go of
// (or that outlived its container) is given back, to its creator, which keeps or frees it. A
// control without a parent key is a root or already back with its creator.
void CBkDialog::OnDeleteControl(WPARAM parentKey, LPARAM key) {
  CBkWnd* control = FindBkWndByKey(static_cast<int>(key));
  if (!control || control == this || parentKey == 0 ||
      control->GetParentKey() != static_cast<int>(parentKey))
    return;
  CBkWnd* parent = FindBkWndByKey(static_cast<int>(parentKey));
  if (parent && parent->FindChildEntry(control)) return;
  control->Release();
  if (!CBkObjectPool::Instance().Recycle(control)) delete control;
}

BOOL CBkDialog::PreTranslateMessage(MSG* msg) {
  kit::GuardedRun([&] { RedirectDialogKeys(m_hWnd, m_hWnd, msg); });
  return FALSE;
}

void RedirectDialogKeys(HWND container, HWND target, MSG* msg) {
  if (!container || !target || !msg) return;
  bool key = (msg->message == WM_KEYDOWN &&
              (msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) ||
             (msg->message == WM_KEYUP && msg->wParam == VK_RETURN);
  if (!key || !msg->hwnd || msg->hwnd == container || !::IsChild(container, msg->hwnd)) return;
  if (::SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) != 0)
    return;
  msg->hwnd = target;
}
