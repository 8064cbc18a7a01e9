/*
 * Paints the desk texture behind the reading view, either tiled or stretched to the client height.
 * WM_PAINT composes the picture in a memory bitmap through PaintTexture and copies it to the
 * window once, which avoids flicker together with the erase handler that paints nothing.
 */
#include "document/SinglePageBkWnd.h"

#include "kit/Gdi.h"

HWND CSinglePageBkWnd::CreateIn(HWND parent) {
  return Create(parent, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
}

void CSinglePageBkWnd::PaintTexture(HDC dc, SIZE size) const {
  BITMAP info = {};
  if (!m_texture || !GetObjectW(m_texture, sizeof(info), &info)) return;
  if (info.bmWidth <= 0 || info.bmHeight <= 0 || size.cx <= 0 || size.cy <= 0) return;
  kit::CMemoryDC source(dc);
  kit::CSelect selected(source.Get(), m_texture);
  if (m_drawing == kDrawTile) {
    // Tiles start at the top left corner; the last column and row may run past the edge, where the
    // device context clips them.
    for (int y = 0; y < size.cy; y += info.bmHeight)
      for (int x = 0; x < size.cx; x += info.bmWidth)
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
    return;
  }
  // The whole bitmap stretched to the client height at its own width, repeated across.
  int old = SetStretchBltMode(dc, HALFTONE);
  // HALFTONE mode requires the brush origin to be set again after the mode is chosen.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  StretchBlt(dc, 0, 0, info.bmWidth, size.cy, source.Get(), 0, 0, info.bmWidth, info.bmHeight,
             SRCCOPY);
  // Copies the finished first strip from dc itself, so the scaling is done once. A 300 pixel
  // bitmap in an 800 pixel client is copied to 300 and 600.
  for (int x = info.bmWidth; x < size.cx; x += info.bmWidth)
    BitBlt(dc, x, 0, info.bmWidth, size.cy, dc, 0, 0, SRCCOPY);
  SetStretchBltMode(dc, old);
}

LRESULT CSinglePageBkWnd::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  RECT client;
  GetClientRect(m_hWnd, &client);
  SIZE size = {client.right, client.bottom};
  if (dc && m_texture && size.cx > 0 && size.cy > 0) {
    // Composed off screen, then shown in one copy.
    kit::CMemoryDC buffer(dc);
    kit::CBitmap picture(CreateCompatibleBitmap(dc, size.cx, size.cy));
    if (buffer && picture) {
      kit::CSelect selected(buffer.Get(), picture.Get());
      // Starts from the window's present pixels, so they remain if PaintTexture returns without
      // drawing.
      BitBlt(buffer.Get(), 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
      PaintTexture(buffer.Get(), size);
      BitBlt(dc, 0, 0, size.cx, size.cy, buffer.Get(), 0, 0, SRCCOPY);
    }
  }
  EndPaint(m_hWnd, &ps);
  return 0;
}
