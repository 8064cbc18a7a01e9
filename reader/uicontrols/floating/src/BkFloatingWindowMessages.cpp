// The floating window's message table, its painting (back buffer or layered), repaint
// requests, size and keys.
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include "bk/BkPools.h"
#include "bk/KeyTable.h"
#include "ctl/BkFloatingWindow.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "kit/Guard.h"

namespace {

int LowX(LPARAM l) { return static_cast<short>(LOWORD(l)); }
int HighY(LPARAM l) { return static_cast<short>(HIWORD(l)); }

constexpr DWORD kRemovedStyles =
    WS_MINIMIZE | WS_MAXIMIZE | WS_BORDER | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;


}  // namespace

BOOL CBkFloatingWindow::ProcessWindowMessage(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam,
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

LRESULT CBkFloatingWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  handled = TRUE;
  if (msg >= WM_MOUSEFIRST && msg <= 0x20D) {
    if (IsRelayedToToolTip(msg) && m_toolTip && ::IsWindow(m_toolTip)) {
      MSG relay{m_hWnd, msg, wParam, lParam, 0, {0, 0}};
      ::SendMessageW(m_toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    return OnMouse(msg, wParam, lParam, handled);
  }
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
    case WM_DESTROY:
      if (m_captured) {
        m_captured = 0;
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
    case WM_MOUSEACTIVATE:
      // A window that takes no activation is not activated by a click either (as the system
      // does for WS_EX_NOACTIVATE; not every system's window manager does).
      if (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) return MA_NOACTIVATE;
      handled = FALSE;
      return 0;
    case WM_KEYDOWN:
      OnKeyDownMessage(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam), handled);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocusMessage();
      return 0;
    case WM_MOVE:
      if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
        ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, LowX(lParam), HighY(lParam), 0, 0,
                       SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
      handled = FALSE;
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_NCCALCSIZE:
      return OnNcCalcSize(wParam, lParam);
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_PAINT:
      return OnPaint();
    case WM_PRINTCLIENT: {
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      MemoryDc shot;
      shot.Prepare(client, nullptr, false);
      if (shot.Dc()) {
        wl::CCritSecLock lock(GetLayeredPaintLock());
        PaintTree(shot.Dc(), nullptr);
        ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, client.right, client.bottom, shot.Dc(), 0,
                 0, SRCCOPY);
      }
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && m_hover)
        m_hover->OnSetCursor(m_hWnd);
      else
        ::DefWindowProcW(m_hWnd, msg, wParam, lParam);
      return 1;
    case WM_SHOWWINDOW:
      if (m_layerTrans && m_layerWindow && m_layerWindow->m_hWnd)
        ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, 0, 0, wParam ? kShowFlags : kHideFlags);
      // lParam 0: an explicit ShowWindow (Show and Hide run OnShow themselves).
      if (lParam == 0) OnShow(wParam != 0);
      handled = FALSE;
      return 0;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE || (wParam & 0xFFF0) == SC_MINIMIZE) return 0;
      handled = FALSE;
      return 0;
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && !header->hwndFrom && header->code == BKNM_INVALIDATE) {
        InvalidateArea(reinterpret_cast<BkNmInvalidate*>(header)->rect);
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

LRESULT CBkFloatingWindow::OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
  UINT flags = static_cast<UINT>(wParam);
  int x = LowX(lParam), y = HighY(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (!m_captured) {
        ::SetCapture(m_hWnd);
        m_captured = 1;
      }
      CBkPanel::OnLButtonDown(flags, x, y);
      return 0;
    case WM_LBUTTONUP:
      if (m_captured) {
        m_captured = 0;
        ::ReleaseCapture();
      }
      CBkPanel::OnLButtonUp(flags, x, y, 1);
      return 0;
    case WM_RBUTTONDOWN:
      CBkPanel::OnRButtonDown(flags, x, y);
      return 0;
    case WM_RBUTTONUP:
      CBkPanel::OnRButtonUp(flags, x, y, 1);
      return 0;
    case WM_LBUTTONDBLCLK:
      CBkPanel::OnLButtonDblClk(flags, x, y);
      return 0;
    case WM_MOUSEMOVE:
      if (m_trackMouse) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
      }
      CBkPanel::OnMouseMove(flags, x, y);
      return 0;
    case WM_MOUSELEAVE:
      CBkPanel::OnMouseLeave();
      return 0;
    case WM_MOUSEWHEEL: {
      POINT p{x, y};
      ::ScreenToClient(m_hWnd, &p);
      return CBkPanel::OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), p.x, p.y);
    }
    default:
      handled = FALSE;
      return 0;
  }
}

void CBkFloatingWindow::OnKeyDownMessage(UINT key, UINT repeat, UINT keyFlags, BOOL& handled) {
  if (!::IsWindowEnabled(m_hWnd)) return;
  if (key == VK_TAB) {
    if (m_tabOrder) {
      KillFocus();
      if (::GetKeyState(VK_SHIFT) < 0)
        m_tabOrder->Prev();
      else
        m_tabOrder->Next();
    }
    return;
  }
  CBkWnd* focus = m_pressed;
  if (focus && focus != this && focus->GetHostHwnd() == m_host) {
    if (focus->OnKeyDown(key, repeat, keyFlags) != 0) {
      handled = FALSE;
      return;
    }
  }
  if (key == VK_RETURN) {
    CBkWnd* accept = static_cast<CBkWnd*>(m_tabOrder ? m_tabOrder->GetDefault() : nullptr);
    if (accept && accept != focus) {
      accept->OnKeyDown(VK_RETURN, repeat, keyFlags);
      return;
    }
  }
  handled = FALSE;
}

void CBkFloatingWindow::PaintTree(HDC drawing, HRGN clip) {
  kit::CSavedDC saved(drawing);
  ::SetBkMode(drawing, TRANSPARENT);
  kit::CSelect font(drawing, BkFontPool::Instance().GetDefaultFont());
  ::SelectClipRgn(drawing, clip);
  HDC dc = drawing;
  Paint(&dc);
}

void CBkFloatingWindow::InvalidateArea(const RECT& rect) {
  if (!m_hWnd) return;
  kit::CRegion area(::CreateRectRgnIndirect(&rect));
  if (!m_clipPending) {
    m_clip = std::move(area);
  } else if (m_clip && area) {
    ::CombineRgn(m_clip.Get(), m_clip.Get(), area.Get(), RGN_OR);
  }
  m_clipPending = 1;
  ::InvalidateRect(m_hWnd, &rect, FALSE);
  DWORD now = ::timeGetTime();
  if (now - m_lastPaint > 100) {
    // A busy queue must not hold the repaint back.
    m_lastPaint = now;
    ::PostMessageW(m_hWnd, WM_PAINT, 0, 0);
  }
}

LRESULT CBkFloatingWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return 0;
  {
    wl::CCritSecLock lock(GetLayeredPaintLock());
    if (WantsLayered()) {
      // A layered window shows only what UpdateLayeredWindow gets: the whole tree, every time.
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      kit::CBitmap dib(CreateRectDib(client));
      kit::CMemoryDC mem(dc);
      if (dib && mem) {
        kit::CSelect selected(mem.Get(), dib.Get());
        PaintTree(mem.Get(), nullptr);
        if (m_layerWindow) m_layerWindow->PrintChildrenInto(mem.Get());
        LONG ex = ::GetWindowLongW(m_hWnd, GWL_EXSTYLE);
        if (!(ex & WS_EX_LAYERED)) ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        POINT position{window.left, window.top};
        SIZE size{window.right - window.left, window.bottom - window.top};
        POINT source{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(m_alpha & 0xFF), AC_SRC_ALPHA};
        GetLayeredUpdater()(m_hWnd, dc, &position, &size, mem.Get(), &source, 0, &blend,
                            ULW_ALPHA);
      }
    } else if (m_back.Dc()) {
      if (m_clipPending) PaintTree(m_back.Dc(), m_clip.Get());
      ::SelectClipRgn(m_back.Dc(), nullptr);
      ::BitBlt(dc, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_back.Dc(), 0, 0,
               SRCCOPY);
    }
    m_clipPending = 0;
    m_clip.Reset();
  }
  m_lastPaint = ::timeGetTime();
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

void CBkFloatingWindow::OnSize(UINT type, int cx, int cy) {
  if (cx <= 0 || cy <= 0 || type == SIZE_MINIMIZED) return;
  if (m_back.Prepare(RECT{0, 0, cx, cy}, nullptr, false)) {
    // A new bitmap holds nothing yet: the whole tree paints into it.
    m_clipPending = 1;
    m_clip.Reset();
  }
  if (m_rect.left == 0 && m_rect.top == 0 && m_rect.right == cx && m_rect.bottom == cy) return;
  WINDOWPOS wp{nullptr, nullptr, 0, 0, cx, cy, 0};
  Move(&wp);
  if (m_style.round > 0 && m_hWnd) {
    HRGN region = ::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, m_style.round, m_style.round);
    // The window owns the region once SetWindowRgn took it.
    if (region && !::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
  }
}

// The client area is the whole window: the proposed rectangle stays as it is.
LRESULT CBkFloatingWindow::OnNcCalcSize(WPARAM, LPARAM) { return 0; }
