#pragma once
// A memory DC prepared for a rectangle of the host: a 32-bit DIB section of its size, the
// viewport moved to (-left, -top) so that drawing uses host coordinates, transparent text.
#include <windows.h>

#include "kit/Gdi.h"

class MemoryDc {
 public:
  MemoryDc() = default;
  ~MemoryDc() { Free(); }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  // The same rectangle again does nothing unless forced (then only `source` is copied again);
  // a new rectangle of the same size moves the viewport; another size makes a new bitmap.
  // `source` (may be null) is copied in under the rectangle. True when a new bitmap was made.
  bool Prepare(const RECT& rect, HDC source, bool force);
  void Free();

  HDC Dc() const { return m_dc.Get(); }
  HBITMAP Bitmap() const { return m_bitmap.Get(); }
  const RECT& Rect() const { return m_rect; }
  // Top-down access to the pixels (BGRA) of the DIB, or null.
  DWORD* Bits() const { return static_cast<DWORD*>(m_bits); }
  // The pixel at host coordinates (x, y), 0 outside.
  DWORD PixelAt(int x, int y) const;

 private:
  kit::CMemoryDC m_dc;
  kit::CBitmap m_bitmap;
  HGDIOBJ m_oldBitmap = nullptr;
  RECT m_rect{};
  void* m_bits = nullptr;
};
