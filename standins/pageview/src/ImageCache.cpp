#include "ImageCache.h"

#include <mutex>

#include <algorithm>
#include <cstring>
#include <vector>
using std::max;
using std::min;
#include <gdiplus.h>

#include "winlayer/CritSec.h"

namespace pv::detail {

// Pixels of a picture: 32-bit, top-down, rows of width values.
struct Pixels {
  int width = 0, height = 0;
  std::vector<DWORD> bits;
};

// One file's picture as decoded, and the sizes it has been stretched to.
struct SharedPicture {
  Pixels picture;
  std::map<std::pair<int, int>, std::shared_ptr<const Pixels>> scaled;
};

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

// The file as it is now: a picture decoded from another version of it is not used.
struct FileVersion {
  ULONGLONG size = 0;
  FILETIME written = {0, 0};
  bool operator==(const FileVersion& o) const {
    return size == o.size && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime;
  }
};

bool VersionOf(const std::wstring& path, FileVersion* version) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  version->size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  version->written = data.ftLastWriteTime;
  return true;
}

struct StoreEntry {
  FileVersion version;
  std::shared_ptr<SharedPicture> picture;
  ULONGLONG used = 0;
};

// The process's pictures, the few used last (a book's page and desk pictures, a theme's).
constexpr size_t kKeptFiles = 8;

wl::CCritSec& StoreLock() {
  static auto* lock = new wl::CCritSec();  // lives to the end, as the store does
  return *lock;
}

std::map<std::wstring, StoreEntry>& Store() {
  static auto* store = new std::map<std::wstring, StoreEntry>();
  return *store;
}

ULONGLONG g_useClock = 0;

BITMAPINFO TopDown32(int w, int h) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

// A 32-bit DIB section holding the pixels; null when it cannot be made.
HBITMAP BitmapOf(const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
  BITMAPINFO info = TopDown32(pixels.width, pixels.height);
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) ::DeleteObject(bitmap);
    return nullptr;
  }
  ::GdiFlush();
  std::memcpy(bits, pixels.bits.data(), pixels.bits.size() * sizeof(DWORD));
  return bitmap;
}

bool PixelsOf(HBITMAP bitmap, int w, int h, Pixels* pixels) {
  if (w <= 0 || h <= 0) return false;
  pixels->width = w;
  pixels->height = h;
  pixels->bits.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  BITMAPINFO info = TopDown32(w, h);
  kit::CMemoryDC dc(nullptr);
  return dc && ::GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(h), pixels->bits.data(), &info,
                           DIB_RGB_COLORS) == h;
}

// Decodes the file with GDI+ into pixels; false when it is no picture GDI+ reads.
bool Decode(const std::wstring& path, Pixels* pixels) {
  if (!StartGdiplus()) return false;
  Gdiplus::GpBitmap* bmp = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), &bmp) != Gdiplus::Ok || !bmp)
    return false;
  HBITMAP hbm = nullptr;
  UINT w = 0, h = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bmp, &w);
  Gdiplus::DllExports::GdipGetImageHeight(bmp, &h);
  if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(bmp, &hbm, 0xFFFFFFFF) != Gdiplus::Ok)
    hbm = nullptr;
  Gdiplus::DllExports::GdipDisposeImage(bmp);
  if (!hbm) return false;
  kit::CBitmap decoded(hbm);
  return PixelsOf(decoded.Get(), static_cast<int>(w), static_cast<int>(h), pixels);
}

// The shared picture of the file as it is now: kept, or decoded now and kept.
std::shared_ptr<SharedPicture> PictureOf(const std::wstring& path) {
  FileVersion version;
  if (!VersionOf(path, &version)) return nullptr;
  {
    wl::CCritSecLock lock(StoreLock());
    auto it = Store().find(path);
    if (it != Store().end() && it->second.version == version) {
      it->second.used = ++g_useClock;
      return it->second.picture;
    }
  }
  auto picture = std::make_shared<SharedPicture>();
  if (!Decode(path, &picture->picture)) return nullptr;
  wl::CCritSecLock lock(StoreLock());
  auto& store = Store();
  store[path] = StoreEntry{version, picture, ++g_useClock};
  while (store.size() > kKeptFiles) {
    auto oldest = std::min_element(store.begin(), store.end(), [](const auto& a, const auto& b) {
      return a.second.used < b.second.used;
    });
    store.erase(oldest);
  }
  return picture;
}

}  // namespace

HBITMAP Image::ScaledTo(int w, int h) const {
  if (w <= 0 || h <= 0 || !bitmap) return nullptr;
  if (m_scaled && m_scaledWidth == w && m_scaledHeight == h) return m_scaled.Get();
  m_scaled.Reset(nullptr);
  std::shared_ptr<const Pixels> kept;
  if (m_shared) {
    wl::CCritSecLock lock(StoreLock());
    auto it = m_shared->scaled.find({w, h});
    if (it != m_shared->scaled.end()) kept = it->second;
  }
  if (kept) {
    m_scaled.Reset(BitmapOf(*kept));
  } else {
    BITMAPINFO info = TopDown32(w, h);
    void* bits = nullptr;
    kit::CBitmap scaled(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    kit::CMemoryDC source(nullptr);
    kit::CMemoryDC target(nullptr);
    if (!scaled || !bits || !source || !target) return nullptr;
    {
      kit::CSelect from(source.Get(), bitmap.Get());
      kit::CSelect to(target.Get(), scaled.Get());
      ::SetStretchBltMode(target.Get(), HALFTONE);
      ::SetBrushOrgEx(target.Get(), 0, 0, nullptr);
      if (!::StretchBlt(target.Get(), 0, 0, w, h, source.Get(), 0, 0, width, height, SRCCOPY))
        return nullptr;
    }
    ::GdiFlush();
    if (m_shared) {
      auto pixels = std::make_shared<Pixels>();
      pixels->width = w;
      pixels->height = h;
      const DWORD* from = static_cast<const DWORD*>(bits);
      pixels->bits.assign(from, from + static_cast<size_t>(w) * static_cast<size_t>(h));
      wl::CCritSecLock lock(StoreLock());
      // A zoom changes seldom: a few sizes are kept.
      if (m_shared->scaled.size() > 4) m_shared->scaled.clear();
      m_shared->scaled[{w, h}] = std::move(pixels);
    }
    m_scaled = std::move(scaled);
  }
  if (!m_scaled) return nullptr;
  m_scaledWidth = w;
  m_scaledHeight = h;
  return m_scaled.Get();
}

const Image* ImageCache::Get(const std::wstring& path) {
  auto it = m_images.find(path);
  if (it != m_images.end()) return it->second.bitmap ? &it->second : nullptr;
  Image& img = m_images[path];
  if (path.empty()) return nullptr;
  std::shared_ptr<SharedPicture> picture = PictureOf(path);
  if (!picture) return nullptr;
  img.bitmap.Reset(BitmapOf(picture->picture));
  if (!img.bitmap) return nullptr;
  img.width = picture->picture.width;
  img.height = picture->picture.height;
  img.m_shared = std::move(picture);
  return &img;
}

}  // namespace pv::detail
