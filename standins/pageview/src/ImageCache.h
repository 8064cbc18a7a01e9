#pragma once
// Background images of one document, read from local files with GDI+ (PNG, JPEG, BMP, GIF).
#include <windows.h>

#include <map>
#include <string>

#include "kit/Gdi.h"

namespace pv::detail {

struct Image {
  kit::CBitmap bitmap;  // 32-bit, white behind transparent pixels
  int width = 0, height = 0;

  // The picture stretched to that size (halftone), made once per size and kept: stretching
  // a page-sized picture costs far more than copying it, and a zoomed page paints it on every
  // turn. Null when it cannot be made.
  HBITMAP ScaledTo(int w, int h) const;

 private:
  mutable kit::CBitmap m_scaled;
  mutable int m_scaledWidth = 0, m_scaledHeight = 0;
};

class ImageCache {
 public:
  // Null when the file cannot be read as an image (remembered, so it is tried once).
  const Image* Get(const std::wstring& path);

 private:
  std::map<std::wstring, Image> m_images;
};

}  // namespace pv::detail
