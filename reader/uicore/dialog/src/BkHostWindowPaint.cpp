// The host windows' painting: the requested part of the tree into the back buffer, or the
// whole tree into a fresh DIB pushed to a layered window; repaint requests and sizes.
#include <windows.h>
#include <mmsystem.h>

#include "bk/BkPools.h"
#include "dialog/BkHostWindow.h"
#include "dialog/BkTransRealLayer.h"
#include "dialog/HostServices.h"
#include "kit/Gdi.h"

void CBkHostWindow::PaintTree(HDC drawing, HRGN clip) {
  kit::CSavedDC saved(drawing);
  ::SetBkMode(drawing, TRANSPARENT);
  kit::CSelect font(drawing, BkFontPool::Instance().GetDefaultFont());
  ::SelectClipRgn(drawing, clip);
  HDC dc = drawing;
  Paint(&dc);
}

void CBkHostWindow::InvalidateArea(const RECT& rect) {
  if (!m_hWnd) return;
  kit::CRegion area(::CreateRectRgnIndirect(&rect));
  if (!m_dirty) {
    m_clip = std::move(area);
  } else if (m_clip && area) {
    // Already dirty: the requests add up (no clip region at all means the whole tree).
    ::CombineRgn(m_clip.Get(), m_clip.Get(), area.Get(), RGN_OR);
  }
  m_dirty = true;
  ::InvalidateRect(m_hWnd, &rect, FALSE);
  DWORD now = ::timeGetTime();
  if (now - m_lastPaint > 100) {
    // Requests that keep coming, or a busy queue, still repaint at least every 100 ms.
    m_lastPaint = now;
    ::PostMessageW(m_hWnd, WM_PAINT, 0, 0);
  }
}

LRESULT CBkHostWindow::OnPaint() {
  BeforeBeginPaint();
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return 0;
  {
    wl::CCritSecLock lock(GetLayeredPaintLock());
    if (WantsLayered())
      PaintLayered(dc);
    else
      PaintOpaque(dc);
  }
  ::EndPaint(m_hWnd, &ps);
  AfterEndPaint();
  return 0;
}

void CBkHostWindow::PaintOpaque(HDC screen) {
  if (m_back.Dc()) {
    if (m_dirty) PaintTree(m_back.Dc(), m_clip.Get());
    ::SelectClipRgn(m_back.Dc(), nullptr);
    ::BitBlt(screen, 0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_back.Dc(),
             0, 0, SRCCOPY);
  }
  m_dirty = false;
  m_clip.Reset();
  m_lastPaint = ::timeGetTime();
}

void CBkHostWindow::PaintLayered(HDC screen) {
  // A layered window shows only what UpdateLayeredWindow gets: the whole tree, every time.
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  kit::CBitmap dib(CreateRectDib(client));
  kit::CMemoryDC mem(screen);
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
    GetLayeredUpdater()(m_hWnd, screen, &position, &size, mem.Get(), &source, 0, &blend,
                        ULW_ALPHA);
  }
  m_dirty = false;
  m_clip.Reset();
  m_lastPaint = ::timeGetTime();
}

void CBkHostWindow::OnSize(UINT type, int cx, int cy) {
  if (cx <= 0 || cy <= 0 || type == SIZE_MINIMIZED) return;
  if (m_back.Prepare(RECT{0, 0, cx, cy}, nullptr, false)) {
    // A new bitmap holds nothing yet: the whole tree paints into it.
    m_dirty = true;
    m_clip.Reset();
  }
  if (m_rect.left == 0 && m_rect.top == 0 && m_rect.right == cx && m_rect.bottom == cy) return;
  PlaceRoot(RECT{0, 0, cx, cy});
  if (m_style.round > 0 && m_hWnd) {
    kit::CRegion region(::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, m_style.round, m_style.round));
    // The window owns the region once SetWindowRgn took it.
    if (region && ::SetWindowRgn(m_hWnd, region.Get(), TRUE)) region.Release();
  }
}

void CBkHostWindow::PlaceRoot(const RECT& rect) {
  m_rect = rect;
  m_moved = 1;
  LayoutChildren();
  if (m_layerWindow && m_layerWindow->m_hWnd)
    ::SetWindowPos(m_layerWindow->m_hWnd, nullptr, 0, 0, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateArea(m_rect);
}
