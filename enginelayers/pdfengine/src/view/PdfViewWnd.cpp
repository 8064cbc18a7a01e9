#include "view/PdfViewWnd.h"

#include "kit/Gdi.h"

namespace pdfengine {

HWND PdfViewWnd::CreateIn(HWND parent) {
  return Create(parent, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
}

void PdfViewWnd::RequestSchedule() {
  if (m_schedulePosted || !m_hWnd) return;
  m_schedulePosted = PostMessageW(m_hWnd, kMsgSchedule, 0, 0) != FALSE;
}

void PdfViewWnd::RequestAfterPaint() {
  if (m_afterPaintTimed || !m_hWnd) return;
  m_afterPaintTimed = SetTimer(m_hWnd, kAfterPaintTimer, USER_TIMER_MINIMUM, nullptr) != 0;
}

LRESULT PdfViewWnd::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (dc && client.right > 0 && client.bottom > 0) {
    // Composed off screen, then shown in one copy: no flicker while pages come in. The
    // picture is kept for the next paint of the same size (a new one costs milliseconds).
    kit::CMemoryDC buffer(dc);
    const bool fresh = !m_buffer || m_bufferSize.cx != client.right || m_bufferSize.cy != client.bottom;
    if (fresh) {
      m_buffer.Reset(CreateCompatibleBitmap(dc, client.right, client.bottom));
      m_bufferSize = SIZE{client.right, client.bottom};
    }
    if (buffer && m_buffer) {
      kit::CSelect selected(buffer.Get(), m_buffer.Get());
      // Only what is asked for is composed: the busy mark's steps repaint a few pixels, not
      // the pages under them (the kept picture holds the rest).
      if (!fresh)
        IntersectClipRect(buffer.Get(), ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right,
                          ps.rcPaint.bottom);
      m_owner->PaintView(buffer.Get(), client);
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, buffer.Get(), ps.rcPaint.left, ps.rcPaint.top,
             SRCCOPY);
    } else {
      m_owner->PaintView(dc, client);
    }
  }
  EndPaint(m_hWnd, &ps);
  return 0;
}

LRESULT PdfViewWnd::OnPrintClient(UINT, WPARAM wParam, LPARAM, BOOL&) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (wParam) m_owner->PaintView(reinterpret_cast<HDC>(wParam), client);
  return 0;
}

LRESULT PdfViewWnd::OnSize(UINT, WPARAM, LPARAM lParam, BOOL&) {
  m_owner->OnViewResized(LOWORD(lParam), HIWORD(lParam));
  return 0;
}

LRESULT PdfViewWnd::OnRightButtonUp(UINT, WPARAM, LPARAM, BOOL&) {
  m_owner->OnViewContextMenu();
  return 0;
}

LRESULT PdfViewWnd::OnPagesRendered(UINT, WPARAM, LPARAM, BOOL&) {
  m_owner->OnPagesRendered();
  return 0;
}

LRESULT PdfViewWnd::OnThumbnailsRendered(UINT, WPARAM, LPARAM, BOOL&) {
  m_owner->OnThumbnailsRendered();
  return 0;
}

LRESULT PdfViewWnd::OnPrintResults(UINT, WPARAM, LPARAM, BOOL&) {
  m_owner->OnPrintResults();
  return 0;
}

LRESULT PdfViewWnd::OnTextResults(UINT, WPARAM, LPARAM, BOOL&) {
  m_owner->OnTextResults();
  return 0;
}

LRESULT PdfViewWnd::OnSchedule(UINT, WPARAM, LPARAM, BOOL&) {
  m_schedulePosted = false;
  m_owner->OnScheduleDue();
  return 0;
}

LRESULT PdfViewWnd::OnTimer(UINT, WPARAM id, LPARAM, BOOL& handled) {
  if (id != kAfterPaintTimer) {
    handled = FALSE;
    return 0;
  }
  KillTimer(m_hWnd, kAfterPaintTimer);
  m_afterPaintTimed = false;
  m_owner->OnAfterPaint();
  return 0;
}

}  // namespace pdfengine
