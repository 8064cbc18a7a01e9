// The floating window's own messages (the host's table answers the rest): its style trimmed
// at creation, no activation by a press, focus loss, the cursor, showing with the companion,
// and the system commands it swallows.
#include <windows.h>

#include "ctl/BkFloatingWindow.h"
#include "dialog/HostServices.h"

namespace {

constexpr DWORD kRemovedStyles =
    WS_MINIMIZE | WS_MAXIMIZE | WS_BORDER | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;

}  // namespace

LRESULT CBkFloatingWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  switch (msg) {
    case WM_CREATE: {
      LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
      LONG trimmed = style & ~static_cast<LONG>(kRemovedStyles);
      if (trimmed != style) {
        ::SetWindowLongW(m_hWnd, GWL_STYLE, trimmed);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A window that takes no activation is not activated by a click either (as the system
      // does for WS_EX_NOACTIVATE; not every system's window manager does).
      if (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return MA_NOACTIVATE;
      handled = FALSE;
      return 0;
    case WM_KILLFOCUS:
      OnKillFocusMessage();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && m_hover)
        m_hover->OnSetCursor(m_hWnd);
      else
        ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
      return 1;
    case WM_SHOWWINDOW:
      ShowLayer(wParam != 0);
      // lParam 0: an explicit ShowWindow (Show and Hide run OnShow themselves).
      if (lParam == 0) OnShow(wParam != 0);
      handled = FALSE;
      return 0;
    case WM_WINDOWPOSCHANGED: {
      // Every way a window shows or hides (SetWindowPos, ShowWindow, Show) passes here.
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (m_overToolTips && pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        NotePopupShown(m_hWnd, m_toolTip, (pos->flags & SWP_SHOWWINDOW) != 0);
      handled = FALSE;
      break;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_MINIMIZE) return 0;
      handled = FALSE;
      return 0;
    default:
      break;
  }
  return CBkHostWindow::HandleMessage(msg, wParam, lParam, handled);
}
