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

HBITMAP Image::ScaledTo(int w, int h) const {
  if (w <= 0 || h <= 0 || !bitmap) return nullptr;
  if (m_scaled && m_scaledWidth == w && m_scaledHeight == h) return m_scaled.Get();
  m_scaled.Reset(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap scaled(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC source(nullptr);
  kit::CMemoryDC target(nullptr);
  if (!scaled || !source || !target) return nullptr;
  {
    kit::CSelect from(source.Get(), bitmap.Get());
    kit::CSelect to(target.Get(), scaled.Get());
    ::SetStretchBltMode(target.Get(), HALFTONE);
    ::SetBrushOrgEx(target.Get(), 0, 0, nullptr);
    if (!::StretchBlt(target.Get(), 0, 0, w, h, source.Get(), 0, 0, width, height, SRCCOPY))
      return nullptr;
  }
  m_scaled = std::move(scaled);
  m_scaledWidth = w;
  m_scaledHeight = h;
  return m_scaled.Get();
}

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
