#include "ImageCache.h"

#include <mutex>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

namespace pv::detail {

namespace {

// GDI+ is started once per process and left running to its end (shutting it down from a
// module's static destructors is not safe).
bool StartGdiplus() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  });
  return started;
}

}  // namespace

const Image* ImageCache::Get(const std::wstring& path) {
  auto it = m_images.find(path);
  if (it != m_images.end()) return it->second.bitmap ? &it->second : nullptr;
  Image& img = m_images[path];
  if (path.empty() || !StartGdiplus()) return nullptr;
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  Gdiplus::GpBitmap* bmp = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), &bmp) != Gdiplus::Ok || !bmp) {
    return nullptr;
  }
  HBITMAP hbm = nullptr;
  UINT w = 0, h = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bmp, &w);
  Gdiplus::DllExports::GdipGetImageHeight(bmp, &h);
  if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(bmp, &hbm, 0xFFFFFFFF) != Gdiplus::Ok) {
    hbm = nullptr;
  }
  Gdiplus::DllExports::GdipDisposeImage(bmp);
  if (!hbm) return nullptr;
  img.bitmap.Reset(hbm);
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(h);
  return &img;
}

}  // namespace pv::detail
