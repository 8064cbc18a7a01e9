// The dialog's own messages (the host's table answers the rest): closing, sizes and the resize
// hit test, the cursor, showing with the companion, posted deletions of controls, effect
// frames; Tab, Enter and Esc redirection shared with the companion's filter.
#include <windows.h>

#include "bk/BkControlRef.h"
#include "bk/KeyTable.h"
#include "dialog/BkDialog.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "effects/EffectObject.h"
#include "effects/FrameTimer.h"
#include "kit/Guard.h"

// Last: its macros (SubclassWindow) would rename the window layer's members.
#include <windowsx.h>

LRESULT CBkDialog::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  switch (msg) {
    case WM_CLOSE:
      m_endCode = -1;
      m_ended = true;
      m_modal = false;
      ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
      handled = FALSE;  // the default procedure destroys the window
      return 0;
    case WM_DESTROY:
      // OLE lets go of the window before it goes.
      if (m_ownDropTarget) m_ownDropTarget->Revoke();
      m_dropRegistered = false;
      break;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_NCHITTEST: {
      if (!m_resizable || (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_MAXIMIZE)) return HTCLIENT;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ::ScreenToClient(m_hWnd, &p);
      return HitTestEdges(p);
    }
    case WM_NCLBUTTONDBLCLK:
      if (m_resizable && wParam == HTCAPTION) {
        bool maximised = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_MAXIMIZE) != 0;
        ::PostMessageW(m_hWnd, WM_SYSCOMMAND, maximised ? 0xF122 : 0xF032, 0);
      }
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && m_hover)
        m_hover->OnSetCursor(reinterpret_cast<HWND>(wParam));
      else
        CallDefault(msg, wParam, lParam);
      return 1;
    case WM_SHOWWINDOW:
      ShowLayer(wParam != 0);
      OnShow(static_cast<BOOL>(wParam));
      handled = FALSE;
      return 0;
    case WM_SIZING:
      OnSizing(wParam, reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: the next press takes it again.
      m_nativeCapture = false;
      handled = FALSE;
      return 0;
    case MessageDeleteControl:
      OnDeleteControl(wParam, lParam);
      return 0;
    case MessageEffectFrame:
      return HandleEffectFrameMessage(m_hWnd, wParam, lParam);
    default:
      break;
  }
  return CBkHostWindow::HandleMessage(msg, wParam, lParam, handled);
}

void CBkDialog::BeforePress(int x, int y) {
  if (!m_pressed || m_pressed == this) return;
  POINT p{x, y};
  RECT r = m_pressed->Rect();
  if (!::PtInRect(&r, p)) m_pressed->KillFocus();
}

void CBkDialog::OnKeyLeft(UINT key) {
  if (key != VK_ESCAPE || !m_escEnds) return;
  if (m_modal)
    EndDialog(1);
  else
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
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
  GiveBackControl(control);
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
