// The dialog's own part of painting (the back buffer left to the child windows where they
// cover it), its sizes and hit test.
#include <windows.h>
#include <mmsystem.h>

#include "bk/BkPools.h"
#include "dialog/BkDialog.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"

namespace {

// What the window's shown child windows cover of its client area (null for nothing). Only a
// window that clips its children leaves that area to them: its back buffer never reaches the
// screen there, so the tree need not paint it. See-through and layered children cover nothing.
// Children outside `within` are not looked at further (a window region is the server's).
kit::CRegion CoveredByChildWindows(HWND window, const RECT& within) {
  kit::CRegion covered;
  if (!(::GetWindowLongW(window, GWL_STYLE) & WS_CLIPCHILDREN)) return covered;
  for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    if (::GetWindowLongW(child, GWL_EXSTYLE) & (WS_EX_TRANSPARENT | WS_EX_LAYERED)) continue;
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    RECT meets{};
    if (!::IntersectRect(&meets, &rect, &within)) continue;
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
  RECT box{};
  ::GetRgnBox(wanted.Get(), &box);
  const kit::CRegion covered = CoveredByChildWindows(m_hWnd, box);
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
  if (m_unpainted && ::GetRgnBox(m_unpainted.Get(), &box) == NULLREGION) m_unpainted.Reset();
  if (::GetRgnBox(wanted.Get(), &box) != NULLREGION) PaintTree(m_back.Dc(), wanted.Get());
}

void CBkDialog::BeforeBeginPaint() {
  // What the tree left to child windows that have gone from there since is painted now (the
  // system asks for it, BeginPaint forgets the request).
  m_uncovered.Reset();
  if (!m_unpainted || WantsLayered()) return;
  kit::CRegion update(::CreateRectRgn(0, 0, 0, 0));
  if (update && ::GetUpdateRgn(m_hWnd, update.Get(), FALSE) > NULLREGION &&
      ::CombineRgn(update.Get(), update.Get(), m_unpainted.Get(), RGN_AND) > NULLREGION)
    m_uncovered = std::move(update);
}

void CBkDialog::PaintLayered(HDC screen) {
  CBkHostWindow::PaintLayered(screen);
  m_unpainted.Reset();
}

void CBkDialog::PaintOpaque(HDC screen) {
  if (m_uncovered) {
    if (!m_dirty) {
      m_clip = std::move(m_uncovered);
    } else if (m_clip) {
      ::CombineRgn(m_clip.Get(), m_clip.Get(), m_uncovered.Get(), RGN_OR);
    }
    m_uncovered.Reset();
    m_dirty = true;
  }
  kit::CRegion later;
  if (m_dirty && m_back.Dc()) {
    later = TakeFirstPart();
    PaintBackBuffer();
    ::SelectClipRgn(m_back.Dc(), nullptr);
    m_dirty = false;
    m_clip.Reset();
  }
  // The screen keeps what it shows where the back buffer is not painted yet.
  if (later) ::ExtSelectClipRgn(screen, later.Get(), RGN_DIFF);
  if (m_back.Dc())
    ::BitBlt(screen, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_back.Dc(),
             0, 0, SRCCOPY);
  if (later) m_paintLater = std::move(later);
}

kit::CRegion CBkDialog::TakeFirstPart() {
  kit::CRegion rest;
  const int bottom = m_firstPartBottom;
  m_firstPartBottom = 0;
  if (bottom <= m_rect.top || bottom >= m_rect.bottom) return rest;
  kit::CRegion wanted(m_clip ? ::CreateRectRgn(0, 0, 0, 0) : ::CreateRectRgnIndirect(&m_rect));
  kit::CRegion rows(::CreateRectRgn(m_rect.left, m_rect.top, m_rect.right, bottom));
  kit::CRegion first(::CreateRectRgn(0, 0, 0, 0));
  rest = kit::CRegion(::CreateRectRgn(0, 0, 0, 0));
  if (!wanted || !rows || !first || !rest) return kit::CRegion();
  if (m_clip) ::CombineRgn(wanted.Get(), m_clip.Get(), nullptr, RGN_COPY);
  if (::CombineRgn(first.Get(), wanted.Get(), rows.Get(), RGN_AND) <= NULLREGION ||
      ::CombineRgn(rest.Get(), wanted.Get(), rows.Get(), RGN_DIFF) <= NULLREGION)
    return kit::CRegion();  // all of it on one side: one paint
  m_clip = std::move(first);
  return rest;
}

void CBkDialog::AfterEndPaint() {
  if (!m_paintLater || !m_hWnd) return;
  kit::CRegion later = std::move(m_paintLater);
  ::InvalidateRgn(m_hWnd, later.Get(), FALSE);
  // Requests made meanwhile join it (no clip while dirty means the whole tree already).
  if (!m_dirty)
    m_clip = std::move(later);
  else if (m_clip)
    ::CombineRgn(m_clip.Get(), m_clip.Get(), later.Get(), RGN_OR);
  m_dirty = true;
  // Posted: it comes before the steps queued after it, not after the whole queue.
  ::PostMessageW(m_hWnd, WM_PAINT, 0, 0);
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
