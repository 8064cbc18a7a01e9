#pragma once
// Background images of one document, read from local files with GDI+ (PNG, JPEG, BMP, GIF).
// The decoded pictures (and their stretched forms) are kept for the whole process, one per
// file as it is now (its size and time of last write): a new document of the same book, a
// mode switch or a print preview shows them without decoding the file again. Every document
// makes its own bitmaps from them, as a bitmap is selected into one DC at a time and views of
// other threads paint at the same time.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "kit/Gdi.h"

namespace pv::detail {

struct SharedPicture;

struct Image {
  kit::CBitmap bitmap;  // 32-bit, white behind transparent pixels
  int width = 0, height = 0;

  // The picture stretched to that size (halftone), made once per size and kept: stretching
  // a page-sized picture costs far more than copying it, and a zoomed page paints it on every
  // turn. Null when it cannot be made.
  HBITMAP ScaledTo(int w, int h) const;

 private:
  friend class ImageCache;
  std::shared_ptr<SharedPicture> m_shared;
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
