/*
 * Keeps an off-screen 32-bit picture of one rectangle, addressed in the same logical coordinates
 * as the source DC. Prepare builds or reuses the bitmap and copies the source into it.
 */
#include "bk/MemoryDc.h"

#include "bk/Services.h"

// The caller owns the bitmap; the pixel pointer is valid only as long as it lives. An empty
// rectangle gives null.
HBITMAP CreateRectDib(const RECT& rect, void** bits) {
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  if (bits) *bits = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits) *bits = bitmap ? pixels : nullptr;
  return bitmap;
}

// Returns true only when a new bitmap was made, so false does not mean failure.
bool MemoryDc::Prepare(const RECT& rect, HDC source, bool force) {
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  bool same = m_dc && ::EqualRect(&rect, &m_rect);
  if (same && !force) return false;
  bool created = false;
  if (!same) {
    // A move without a change of size keeps the bitmap and only shifts the origin.
    bool sameSize =
        m_bitmap && width == m_rect.right - m_rect.left && height == m_rect.bottom - m_rect.top;
    if (!sameSize) {
      if (!m_dc) m_dc.Reset(::CreateCompatibleDC(source));
      if (!m_dc) return false;
      if (m_oldBitmap) ::SelectObject(m_dc.Get(), m_oldBitmap);
      m_oldBitmap = nullptr;
      m_bitmap.Reset(CreateRectDib(rect, &m_bits));
      if (!m_bitmap) {
        m_bits = nullptr;
        m_rect = RECT{};
        return false;
      }
      m_oldBitmap = ::SelectObject(m_dc.Get(), m_bitmap.Get());
      ::SetBkMode(m_dc.Get(), TRANSPARENT);
      created = true;
    }
    ::SetViewportOrgEx(m_dc.Get(), -rect.left, -rect.top, nullptr);
    m_rect = rect;
  }
  if (source) {
    ::BitBlt(m_dc.Get(), rect.left, rect.top, width, height, source, rect.left, rect.top, SRCCOPY);
  }
  return created;
}

void MemoryDc::Free() {
  // The bitmap must leave the DC before it can be deleted.
  if (m_dc && m_oldBitmap) ::SelectObject(m_dc.Get(), m_oldBitmap);
  m_oldBitmap = nullptr;
  m_bitmap.Reset();
  m_dc.Reset();
  m_bits = nullptr;
  m_rect = RECT{};
}

// For the rectangle 10,20 to 14,23, point 11,20 becomes column 1 of row 0, stored at index (3 - 1
// - 0) * 4 + 1 = 9. Points outside give 0.
DWORD MemoryDc::PixelAt(int x, int y) const {
  int width = m_rect.right - m_rect.left;
  int height = m_rect.bottom - m_rect.top;
  x -= m_rect.left;
  y -= m_rect.top;
  if (!m_bits || x < 0 || y < 0 || x >= width || y >= height) return 0;
  ::GdiFlush();
  // Bottom-up rows.
  return static_cast<const DWORD*>(m_bits)[(height - 1 - y) * width + x];
}
