/*
 * Copies a page's pixels into a bitmap of its own and swaps it in only when complete, so a failed
 * call leaves the earlier picture and size in place.
 */
#include "document/PdfThumbnail.h"

#include <string.h>

bool CZQPdfThumbnailImpl::SetPixels(const pdfengine::PagePixels& pixels, int width, int height) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4)
    return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return false;
  // Opaque: the reader's copy keeps an alpha channel.
  uint8_t* out = static_cast<uint8_t*>(bits);
  memcpy(out, pixels.data(), static_cast<size_t>(width) * height * 4);
  // Alpha is the fourth byte of each pixel: in a 2 x 1 picture of 8 bytes, bytes 3 and 7 become
  // 255.
  for (size_t i = 3; i < static_cast<size_t>(width) * height * 4; i += 4) out[i] = 255;
  GdiFlush();
  m_bitmap = std::move(bitmap);
  m_width = width;
  m_height = height;
  return true;
}
