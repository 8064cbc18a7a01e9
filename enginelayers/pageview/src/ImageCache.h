#pragma once
// Background images of one document, read from local files with GDI+ (PNG, JPEG, BMP, GIF).
// The decoded pictures (and their stretched forms) are kept for the whole process, one per
// file as it is now (its size and time of last write): a new document of the same book, a
// mode switch or a print preview shows them without decoding the file again. Every document
// makes its own bitmaps from them, as a bitmap is selected into one DC at a time and views of
// other threads paint at the same time.
#include <windows.h>

#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "kit/Gdi.h"

namespace pv::detail {

struct SharedPicture;

struct Image {
  kit::CBitmap bitmap;  // 32-bit, white behind transparent pixels
  int width = 0, height = 0;

  // The picture resized to that size, made once per size and kept: stretching
  // a page-sized picture costs far more than copying it, and a zoomed page paints it on every
  // turn. Null when it cannot be made.
  HBITMAP ScaledTo(int w, int h) const;

 private:
  friend class ImageCache;
  std::shared_ptr<SharedPicture> m_shared;
  mutable kit::CBitmap m_scaled;
  mutable int m_scaledWidth = 0, m_scaledHeight = 0;
};

// The size a picture is painted at a scale: the paint stretches it to this, and a warm-up makes
// this size ahead of the paint.
SIZE PaintedImageSize(int width, int height, double scale);

class ImageCache {
 public:
  ImageCache() = default;
  ~ImageCache();  // waits for its warm-ups
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Null when the file cannot be read as an image (remembered, so it is tried once). A warm-up
  // of the file under way is waited for.
  const Image* Get(const std::wstring& path);
  // The file decoded and stretched to the size a paint at that zoom wants, on a thread of its
  // own, into the process's store: decoding a page-sized picture costs tens of ms, which the first
  // paint on the window thread then does not pay. Once per file and zoom.
  void Warm(const std::wstring& path, int percent);

 private:
  std::map<std::wstring, Image> m_images;
  std::set<std::pair<std::wstring, int>> m_warmed;
  std::map<std::pair<std::wstring, int>, std::shared_future<void>> m_warming;
};

}  // namespace pv::detail
