// The dialog's painting (one back buffer, or a fresh DIB pushed to a layered window), its
// repaint requests, sizes and hit test.
#include <windows.h>
#include <mmsystem.h>

#include "bk/BkPools.h"
#include "dialog/BkDialog.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"

void CBkDialog::PaintTree(HDC drawing, HRGN clip) {
  kit::CSavedDC saved(drawing);
  ::SetBkMode(drawing, TRANSPARENT);
  kit::CSelect font(drawing, BkFontPool::Instance().GetDefaultFont());
  ::SelectClipRgn(drawing, clip);
  HDC dc = drawing;
  Paint(&dc);
}

namespace {

// What the window's shown child windows cover of its client area (null for nothing). Only a
// window that clips its children leaves that area to them: its back buffer never reaches the
// screen there, so the tree need not paint it. See-through and layered children cover nothing.
kit::CRegion CoveredByChildWindows(HWND window) {
  kit::CRegion covered;
  if (!(::GetWindowLongW(window, GWL_STYLE) & WS_CLIPCHILDREN)) return covered;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    if (::GetWindowLongW(child, GWL_EXSTYLE) & (WS_EX_TRANSPARENT | WS_EX_LAYERED)) continue;
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    kit::CRegion part(::CreateRectRgn(0, 0, 0, 0));
    if (!part) continue;
    // A child with a window region covers only that region.
    if (::GetWindowRgn(child, part.Get()) == ERROR) {
      ::SetRectRgn(part.Get(), rect.left, rect.top, rect.right, rect.bottom);
    } else {
      ::OffsetRgn(part.Get(), rect.left, rect.top);
    }
    if (!covered)
      covered = std::move(part);
    else
      ::CombineRgn(covered.Get(), covered.Get(), part.Get(), RGN_OR);
  }
  return covered;
}

}  // namespace

void CBkDialog::PaintBackBuffer() {
  kit::CRegion wanted(m_clip ? m_clip.Release() : ::CreateRectRgnIndirect(&m_rect));
  m_clip.Reset();
  if (!wanted) {
    // No region to work with: the whole tree, as ever.
    PaintTree(m_back.Dc(), nullptr);
    m_unpainted.Reset();
    return;
  }
  const kit::CRegion covered = CoveredByChildWindows(m_hWnd);
  if (covered) {
    kit::CRegion skipped(::CreateRectRgn(0, 0, 0, 0));
    if (skipped && ::CombineRgn(skipped.Get(), wanted.Get(), covered.Get(), RGN_AND) > NULLREGION) {
      ::CombineRgn(wanted.Get(), wanted.Get(), covered.Get(), RGN_DIFF);
      if (m_unpainted) {
        ::CombineRgn(m_unpainted.Get(), m_unpainted.Get(), wanted.Get(), RGN_DIFF);
        ::CombineRgn(m_unpainted.Get(), m_unpainted.Get(), skipped.Get(), RGN_OR);
      } else {
        m_unpainted = std::move(skipped);
      }
    } else if (m_unpainted) {
      ::CombineRgn(m_unpainted.Get(), m_unpainted.Get(), wanted.Get(), RGN_DIFF);
    }
  } else if (m_unpainted) {
    ::CombineRgn(m_unpainted.Get(), m_unpainted.Get(), wanted.Get(), RGN_DIFF);
  }
  RECT box{};
  if (m_unpainted && ::GetRgnBox(m_unpainted.Get(), &box) == NULLREGION) m_unpainted.Reset();
  if (::GetRgnBox(wanted.Get(), &box) != NULLREGION) PaintTree(m_back.Dc(), wanted.Get());
}

void CBkDialog::OnInvalidateRequest(const RECT& rect) {
  if (!m_hWnd) return;
  kit::CRegion area(::CreateRectRgnIndirect(&rect));
  if (!m_dirtyAll) {
    m_clip = std::move(area);
  } else if (m_clip && area) {
    // Already dirty: the requests add up (no clip region at all means the whole tree).
    ::CombineRgn(m_clip.Get(), m_clip.Get(), area.Get(), RGN_OR);
  }
  m_dirtyAll = 1;
  ::InvalidateRect(m_hWnd, &rect, FALSE);
  DWORD now = ::timeGetTime();
  if (now - m_lastPaint > 100) {
    // Requests that keep coming still repaint at least every 100 ms.
    m_lastPaint = now;
    ::PostMessageW(m_hWnd, WM_PAINT, 0, 0);
  }
}

LRESULT CBkDialog::OnPaint() {
  // What the tree left to child windows that have gone from there since is painted now (the
  // system asks for it, BeginPaint forgets the request).
  kit::CRegion uncovered;
  if (m_unpainted) {
    kit::CRegion update(::CreateRectRgn(0, 0, 0, 0));
    if (update && ::GetUpdateRgn(m_hWnd, update.Get(), FALSE) > NULLREGION &&
        ::CombineRgn(update.Get(), update.Get(), m_unpainted.Get(), RGN_AND) > NULLREGION)
      uncovered = std::move(update);
  }
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return 0;
  wl::CCritSecLock lock(GetLayeredPaintLock());
  if (m_alpha < 256) {
    // A layered window shows only what UpdateLayeredWindow gets: the whole tree, every time.
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    void* bits = nullptr;
    kit::CBitmap dib(CreateRectDib(client, &bits));
    kit::CMemoryDC mem(dc);
    if (dib && mem) {
      kit::CSelect selected(mem.Get(), dib.Get());
      PaintTree(mem.Get(), nullptr);
      RECT window{};
      ::GetWindowRect(m_hWnd, &window);
      POINT position{window.left, window.top};
      SIZE size{client.right, client.bottom};
      POINT source{0, 0};
      BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(m_alpha), AC_SRC_ALPHA};
      GetLayeredUpdater()(m_hWnd, dc, &position, &size, mem.Get(), &source, 0, &blend, ULW_ALPHA);
    }
    m_dirtyAll = 0;
    m_clip.Reset();
    m_unpainted.Reset();
    m_lastPaint = ::timeGetTime();
    ::EndPaint(m_hWnd, &ps);
    return 0;
  }
  if (uncovered) {
    if (!m_dirtyAll) {
      m_clip = std::move(uncovered);
    } else if (m_clip) {
      ::CombineRgn(m_clip.Get(), m_clip.Get(), uncovered.Get(), RGN_OR);
    }
    m_dirtyAll = 1;
  }
  if (m_dirtyAll && m_back.Dc()) {
    PaintBackBuffer();
    ::SelectClipRgn(m_back.Dc(), nullptr);
    m_dirtyAll = 0;
    m_clip.Reset();
  }
  if (m_back.Dc())
    ::BitBlt(dc, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_back.Dc(), 0, 0,
             SRCCOPY);
  ::EndPaint(m_hWnd, &ps);
  return 0;
}

void CBkDialog::OnSize(UINT type, int cx, int cy) {
  if (cx <= 0 || cy <= 0 || type == SIZE_MINIMIZED) return;
  if (m_back.Prepare(RECT{0, 0, cx, cy}, nullptr, false)) {
    // A new bitmap holds nothing yet: the whole tree paints into it.
    m_dirtyAll = 1;
    m_clip.Reset();
  }
  if (m_rect.left == 0 && m_rect.top == 0 && m_rect.right == cx && m_rect.bottom == cy) return;
  m_rect = RECT{0, 0, cx, cy};
  m_moved = 1;
  LayoutChildren();
  if (m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, cx, cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  OnInvalidateRequest(m_rect);
  if (m_style.round > 0 && m_hWnd) {
    HRGN region = ::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, m_style.round, m_style.round);
    // The window owns the region once SetWindowRgn took it.
    if (region && !::SetWindowRgn(m_hWnd, region, TRUE)) ::DeleteObject(region);
  }
}

void CBkDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (!info) return;
  RECT window{};
  if (m_hWnd) ::GetWindowRect(m_hWnd, &window);
  RECT around = window;
  if (window.left < 0 || window.top < 0 || window.right < 0 || window.bottom < 0)
    around = m_monitor.RestoreRect();  // a minimised window sits far off the screen
  RECT work = around;
  m_monitor.GetWorkArea(&work);
  LONG w = work.right - work.left, h = work.bottom - work.top;
  info->ptMaxSize = POINT{w, h};
  info->ptMaxPosition = POINT{0, 0};
  info->ptMaxTrackSize = POINT{w, h};
  info->ptMinTrackSize = POINT{m_minWidth, m_minHeight};
}

void CBkDialog::OnSizing(WPARAM edge, RECT* rect) {
  if (!rect) return;
  if (rect->right - rect->left < m_minWidth) {
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
      rect->left = rect->right - m_minWidth;
    else
      rect->right = rect->left + m_minWidth;
  }
  if (rect->bottom - rect->top < m_minHeight) {
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
      rect->top = rect->bottom - m_minHeight;
    else
      rect->bottom = rect->top + m_minHeight;
  }
}

// The proposed window rectangle stays as it is and becomes the client rectangle too: the
// dialog has no non-client area.
LRESULT CBkDialog::OnNcCalcSize(WPARAM, LPARAM) { return 0; }

LRESULT CBkDialog::HitTestEdges(POINT p) {
  const int edge = 3, corner = 9;
  LONG l = m_rect.left, t = m_rect.top, r = m_rect.right, b = m_rect.bottom;
  auto in = [](LONG v, LONG from, LONG to) { return v >= from && v < to; };
  if (in(p.x, l, l + edge) && in(p.y, t + edge, b - edge)) return HTLEFT;
  if (in(p.x, r - edge, r) && in(p.y, t + edge, b - edge)) return HTRIGHT;
  if (in(p.x, l + edge, r - edge) && in(p.y, t, t + edge)) return HTTOP;
  if (in(p.x, l + edge, r - edge) && in(p.y, b - edge, b)) return HTBOTTOM;
  if (in(p.x, l, l + corner) && in(p.y, t, t + corner)) return HTTOPLEFT;
  if (in(p.x, r - corner, r) && in(p.y, t, t + corner)) return HTTOPRIGHT;
  if (in(p.x, l, l + corner) && in(p.y, b - corner, b)) return HTBOTTOMLEFT;
  if (in(p.x, r - corner, r) && in(p.y, b - corner, b)) return HTBOTTOMRIGHT;
  return HTCLIENT;
}
