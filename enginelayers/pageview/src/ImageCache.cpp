#include "ImageCache.h"

#include <mutex>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
using std::max;
using std::min;
#include <gdiplus.h>

#include "PixelScaling.h"
#include "pageview/PagePictures.h"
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

// With StoreLock held: the file's picture from now on, the least used going beyond the bound.
void Keep(const std::wstring& path, const FileVersion& version, std::shared_ptr<SharedPicture> picture) {
  auto& store = Store();
  store[path] = StoreEntry{version, std::move(picture), ++g_useClock};
  while (store.size() > kKeptFiles) {
    auto oldest = std::min_element(store.begin(), store.end(), [](const auto& a, const auto& b) {
      return a.second.used < b.second.used;
    });
    store.erase(oldest);
  }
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
  Keep(path, version, picture);
  return picture;
}

// The pixels a file written from `bitmap` decodes to: opaque pictures as they are (alpha 255),
// pictures whose alpha is used (premultiplied) over white, as Decode composes them.
bool PixelsOfWritten(HBITMAP bitmap, Pixels* pixels) {
  BITMAP shape = {};
  if (!bitmap || !::GetObjectW(bitmap, sizeof shape, &shape) || shape.bmBitsPixel != 32) return false;
  const int w = shape.bmWidth, h = shape.bmHeight < 0 ? -shape.bmHeight : shape.bmHeight;
  if (!PixelsOf(bitmap, w, h, pixels)) return false;
  bool alpha = false;
  for (DWORD p : pixels->bits)
    if (p >> 24) {
      alpha = true;
      break;
    }
  for (DWORD& p : pixels->bits) {
    if (!alpha) {
      p |= 0xFF000000u;
      continue;
    }
    const DWORD a = p >> 24, under = 255 - a;
    auto channel = [&](int shift) { return std::min<DWORD>(255, ((p >> shift) & 0xFF) + under) << shift; };
    p = (a << 24) | channel(16) | channel(8) | channel(0);  // the alpha stays, as Decode's does
  }
  return true;
}

// The picture resized to w x h into a new DIB section (PixelScaling.h); its pixels are copied
// into `pixels` when given. Null when it cannot be made.
kit::CBitmap Stretch(const Pixels& source, int w, int h, Pixels* pixels) {
  BITMAPINFO info = TopDown32(w, h);
  void* bits = nullptr;
  kit::CBitmap scaled(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!scaled || !bits) return kit::CBitmap();
  ::GdiFlush();
  if (!ScalePixels(source.bits, source.width, source.height, static_cast<DWORD*>(bits), w, h))
    return kit::CBitmap();
  if (pixels) {
    pixels->width = w;
    pixels->height = h;
    const DWORD* first = static_cast<const DWORD*>(bits);
    pixels->bits.assign(first, first + static_cast<size_t>(w) * static_cast<size_t>(h));
  }
  return scaled;
}

void KeepScaled(SharedPicture& shared, int w, int h, std::shared_ptr<const Pixels> pixels) {
  wl::CCritSecLock lock(StoreLock());
  // A zoom changes seldom: a few sizes are kept.
  if (shared.scaled.size() > 4) shared.scaled.clear();
  shared.scaled[{w, h}] = std::move(pixels);
}

// A warm-up's work, off the window thread: the file decoded into the process's store and
// stretched to the zoom's size there.
void MakePicture(const std::wstring& path, int percent) {
  std::shared_ptr<SharedPicture> picture = PictureOf(path);
  if (!picture) return;
  const Pixels& decoded = picture->picture;
  const SIZE size = PaintedImageSize(decoded.width, decoded.height, percent / 100.0);
  if (size.cx == decoded.width && size.cy == decoded.height) return;
  {
    wl::CCritSecLock lock(StoreLock());
    if (picture->scaled.count({size.cx, size.cy})) return;
  }
  auto pixels = std::make_shared<Pixels>();
  if (Stretch(decoded, size.cx, size.cy, pixels.get()))
    KeepScaled(*picture, size.cx, size.cy, std::move(pixels));
}

}  // namespace

bool KeepWrittenPicture(const std::wstring& path, HBITMAP bitmap) {
  FileVersion version;
  if (path.empty() || !VersionOf(path, &version)) return false;
  {
    wl::CCritSecLock lock(StoreLock());
    auto it = Store().find(path);
    if (it != Store().end() && it->second.version == version) return true;
  }
  auto picture = std::make_shared<SharedPicture>();
  if (!PixelsOfWritten(bitmap, &picture->picture)) return false;
  wl::CCritSecLock lock(StoreLock());
  Keep(path, version, std::move(picture));
  return true;
}

SIZE PaintedImageSize(int width, int height, double scale) {
  return SIZE{std::max(1, static_cast<int>(std::lround(width * scale))),
              std::max(1, static_cast<int>(std::lround(height * scale)))};
}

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
    auto pixels = m_shared ? std::make_shared<Pixels>() : nullptr;
    Pixels read;
    const Pixels* source = m_shared ? &m_shared->picture : nullptr;
    if (!source && PixelsOf(bitmap.Get(), width, height, &read)) source = &read;
    if (!source) return nullptr;
    kit::CBitmap scaled = Stretch(*source, w, h, pixels.get());
    if (!scaled) return nullptr;
    if (m_shared) KeepScaled(*m_shared, w, h, std::move(pixels));
    m_scaled = std::move(scaled);
  }
  if (!m_scaled) return nullptr;
  m_scaledWidth = w;
  m_scaledHeight = h;
  return m_scaled.Get();
}

ImageCache::~ImageCache() = default;  // the warm-ups' futures wait for their work

void ImageCache::Warm(const std::wstring& path, int percent) {
  if (path.empty() || percent <= 0) return;
  if (!m_warmed.insert({path, percent}).second) return;
  auto it = m_images.find(path);
  if (it != m_images.end()) {
    const Image& made = it->second;
    const SIZE size = PaintedImageSize(made.width, made.height, percent / 100.0);
    // Decoded already, and painted as it is or stretched to this size already: nothing to do.
    if (!made.bitmap || (size.cx == made.width && size.cy == made.height) ||
        (made.m_scaled && made.m_scaledWidth == size.cx && made.m_scaledHeight == size.cy))
      return;
  }
  try {
    m_warming[{path, percent}] = std::async(std::launch::async, MakePicture, path, percent).share();
  } catch (...) {
    // No thread for it: the paint makes the picture itself, as without a warm-up.
  }
}

const Image* ImageCache::Get(const std::wstring& path) {
  // Work under way for the file is not done twice (nor the file read while a warm-up has it
  // open).
  for (auto w = m_warming.lower_bound({path, 0}); w != m_warming.end() && w->first.first == path;) {
    w->second.wait();
    w = m_warming.erase(w);
  }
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

namespace pv {

bool KeepPictureOf(const std::wstring& path, HBITMAP bitmap) {
  return detail::KeepWrittenPicture(path, bitmap);
}

}  // namespace pv
