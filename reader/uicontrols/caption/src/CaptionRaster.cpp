/*
 * Draws a caption once into a mask of coverage bytes, then paints it by tinting that mask and
 * alpha-blending the result. Paint asks one process-wide cache for the key's mask; on a miss the
 * cache runs the caller's drawing on a scratch bitmap and keeps the covered box. The caption
 * object holds on to the shared mask and its own coloured pixels until the key changes or Clear
 * runs. The cache and the blend source each have their own lock and scratch bitmap, and Paint has
 * left the first lock before it takes the second.
 */
#include "CaptionRaster.h"

#include <algorithm>
#include <functional>
#include <list>
#include <unordered_map>

#include "kit/Gdi.h"
#include "winlayer/CritSec.h"

namespace {

// A top-down 32-bit DIB section.
HBITMAP TopDownDib(int width, int height, DWORD** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // The negative height puts row 0 at the top, so y * stride + x addresses pixel (x, y) without
  // flipping.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* p = nullptr;
  HBITMAP made = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = made ? static_cast<DWORD*>(p) : nullptr;
  return made;
}

// A memory DC with a DIB that only grows: made once, not at every caption (making and freeing
// bitmaps costs as much as the drawing).
class CScratch {
 public:
  // The DC with a bitmap of at least width x height selected; null when none can be made.
  HDC Get(int width, int height, DWORD** bits, int* stride) {
    if (!m_dc) m_dc.Reset(::CreateCompatibleDC(nullptr));
    if (!m_dc) return nullptr;
    if (width > m_width || height > m_height) {
      // Each side keeps its larger value: 200x20 followed by a request for 50x60 gives 200x60, so
      // neither side shrinks.
      int w = std::max(width, m_width), h = std::max(height, m_height);
      DWORD* made = nullptr;
      kit::CBitmap bitmap(TopDownDib(w, h, &made));
      // The members are still untouched here, so the earlier bitmap goes on serving requests that
      // fit it.
      if (!bitmap) return nullptr;
      ::SelectObject(m_dc.Get(), bitmap.Get());  // the old one is no longer selected
      m_bitmap = std::move(bitmap);
      m_bits = made;
      m_width = w;
      m_height = h;
    }
    ::GdiFlush();
    *bits = m_bits;
    *stride = m_width;
    // The stride is the whole bitmap's width in pixels, which can exceed the width asked for, so
    // callers must step rows by it. The pixels still hold whatever the last use left.
    return m_dc.Get();
  }

 private:
  kit::CMemoryDC m_dc;
  kit::CBitmap m_bitmap;
  DWORD* m_bits = nullptr;
  int m_width = 0, m_height = 0;
};

// Uses only fields that Key's operator== compares, so equal keys hash alike. Collisions, such as
// left 1, top 0 against left 0, top 31, are settled by that comparison.
size_t HashKey(const CCaptionRaster::Key& k) {
  size_t h = std::hash<std::wstring>()(k.text);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2); };
  mix(reinterpret_cast<size_t>(k.font));
  mix(static_cast<size_t>(k.textmode));
  mix(static_cast<size_t>(k.layout.left) * 31 + static_cast<size_t>(k.layout.top));
  mix(static_cast<size_t>(k.layout.right) * 31 + static_cast<size_t>(k.layout.bottom));
  mix(static_cast<size_t>(k.size.cx) * 8191 + static_cast<size_t>(k.size.cy));
  return h;
}

struct KeyHash {
  size_t operator()(const CCaptionRaster::Key& k) const { return HashKey(k); }
};

// Coverage by key, the least recently used going first once the bound is passed.
class CCoverageCache {
 public:
  typedef std::shared_ptr<const CaptionCoverage> Entry;

  Entry Get(const CCaptionRaster::Key& key, const CCaptionRaster::Drawing& draw) {
    wl::CCritSecLock hold(m_lock);
    auto found = m_index.find(key);
    if (found != m_index.end()) {
      // Splicing moves the node without invalidating its iterator, so the index entry stays
      // correct.
      m_order.splice(m_order.begin(), m_order, found->second);
      return found->second->second;
    }
    // The lock stays held while draw runs, because all renders share m_canvas.
    Entry made = Render(key, draw);
    // A failure is not stored, so the next request for the key tries again.
    if (!made) return made;
    m_order.emplace_front(key, made);
    m_index[key] = m_order.begin();
    m_bytes += Cost(*made);
    // This may evict the entry just added when it alone exceeds the limit; the caller still gets
    // it, since made holds a reference.
    Trim();
    return made;
  }
  void SetLimit(size_t bytes) {
    wl::CCritSecLock hold(m_lock);
    m_limit = bytes;
    Trim();
  }
  size_t Bytes() {
    wl::CCritSecLock hold(m_lock);
    return m_bytes;
  }
  size_t Entries() {
    wl::CCritSecLock hold(m_lock);
    return m_order.size();
  }

 private:
  // The flat 64 makes empty coverage count too, so blank captions cannot pile up without end: 8
  // MiB holds at most 131072 of them.
  static size_t Cost(const CaptionCoverage& c) { return c.cover.size() + 64; }

  // The caller must hold m_lock. The index entry goes before the list node, because the key used
  // to erase it lives in that node.
  void Trim() {
    while (m_bytes > m_limit && !m_order.empty()) {
      m_bytes -= Cost(*m_order.back().second);
      m_index.erase(m_order.back().first);
      m_order.pop_back();
    }
  }

  // Null means no picture could be made; a non-null result with an empty cover means the drawing
  // left no ink, and that result is cached like any other.
  Entry Render(const CCaptionRaster::Key& key, const CCaptionRaster::Drawing& draw) {
    const int width = key.size.cx, height = key.size.cy;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    DWORD* bits = nullptr;
    int stride = 0;
    HDC dc = m_canvas.Get(width, height, &bits, &stride);
    if (!dc) return nullptr;
    // Coverage is read back as brightness, so what an earlier caption left in the shared bitmap
    // must be blacked out first.
    for (int y = 0; y < height; ++y)
      std::fill(bits + static_cast<size_t>(y) * stride,
                bits + static_cast<size_t>(y) * stride + width, 0xFF000000u);
    {
      kit::CSavedDC saved(dc);
      ::SetBkMode(dc, TRANSPARENT);
      ::IntersectClipRect(dc, 0, 0, width, height);
      // White is passed whatever the caption's own colour, which is why the key has no colour and
      // differently coloured captions can share one mask.
      draw(dc, RGB(255, 255, 255));
      ::GdiFlush();
    }
    // Drawn white on black, every channel is the coverage; only its bounds are kept.
    auto cover = [&](int x, int y) {
      // Bits 8 to 15 are the green channel.
      return static_cast<BYTE>((bits[static_cast<size_t>(y) * stride + x] >> 8) & 0xFF);
    };
    // The box starts inside out so the first covered pixel sets all four sides: a lone pixel at
    // (3, 2) gives {3, 2, 4, 3}. With no ink, left stays at width and right at 0.
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (cover(x, y)) {
          box.left = std::min(box.left, static_cast<LONG>(x));
          box.right = std::max(box.right, static_cast<LONG>(x + 1));
          box.top = std::min(box.top, static_cast<LONG>(y));
          box.bottom = std::max(box.bottom, static_cast<LONG>(y + 1));
        }
    auto made = std::make_shared<CaptionCoverage>();
    if (box.left >= box.right) return made;  // nothing drawn: nothing to blend
    made->box = box;
    const int bw = box.right - box.left, bh = box.bottom - box.top;
    made->cover.resize(static_cast<size_t>(bw) * bh);
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x)
        made->cover[static_cast<size_t>(y) * bw + x] = cover(x + box.left, y + box.top);
    return made;
  }

  wl::CCritSec m_lock;
  std::list<std::pair<CCaptionRaster::Key, Entry>> m_order;  // most recent first
  std::unordered_map<CCaptionRaster::Key, decltype(m_order)::iterator, KeyHash> m_index;
  // The sum of Cost over the entries in m_order; adding and trimming must both keep it so.
  size_t m_bytes = 0;
  size_t m_limit = 8u << 20;
  CScratch m_canvas;
};

CCoverageCache& Cache() {
  static CCoverageCache cache;
  return cache;
}

// The blends' source: a caption's pixels are copied in, then blended from there.
struct CBlendSource {
  wl::CCritSec lock;
  CScratch scratch;
};

CBlendSource& BlendSource() {
  static CBlendSource source;
  return source;
}

}  // namespace

void CCaptionRaster::SetCacheLimit(size_t bytes) { Cache().SetLimit(bytes); }
size_t CCaptionRaster::CachedBytes() { return Cache().Bytes(); }
size_t CCaptionRaster::CachedEntries() { return Cache().Entries(); }

// m_key may stay stale, since Paint tests m_coverage first. The swap frees the vector's storage,
// which clear() would keep.
void CCaptionRaster::Clear() {
  m_coverage.reset();
  m_coloured = false;
  std::vector<DWORD>().swap(m_pixels);
}

// Needs m_coverage to be set. The pixels are rebuilt only when the colour differs from the one
// they were made in.
bool CCaptionRaster::Colour(COLORREF color) {
  if (m_coloured && m_color == color) return true;
  const std::vector<BYTE>& cover = m_coverage->cover;
  m_pixels.resize(cover.size());
  const DWORD r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  // AC_SRC_ALPHA expects channels already multiplied by alpha. Adding 127 rounds to nearest:
  // channel 200 at coverage 128 gives (25600 + 127) / 255 = 100.
  for (size_t i = 0; i < cover.size(); ++i) {
    const DWORD k = cover[i];
    m_pixels[i] = k << 24 | ((r * k + 127) / 255) << 16 | ((g * k + 127) / 255) << 8 |
                  ((b * k + 127) / 255);
  }
  m_color = color;
  m_coloured = true;
  return true;
}

bool CCaptionRaster::Paint(HDC dc, POINT origin, const Key& key, COLORREF color,
                           const Drawing& draw) {
  if (!m_coverage || !(m_key == key)) {
    Clear();
    m_coverage = Cache().Get(key, draw);
    if (!m_coverage) return false;
    // Stored only after success; after a failure m_coverage is null, so the next Paint asks the
    // cache again.
    m_key = key;
  }
  const RECT& box = m_coverage->box;
  // A caption without ink counts as painted, so the caller does not fall back to drawing it
  // directly.
  if (m_coverage->cover.empty()) return true;
  Colour(color);
  const int bw = box.right - box.left, bh = box.bottom - box.top;
  CBlendSource& source = BlendSource();
  // Held until the blend returns, because another caption's Paint would overwrite the same bitmap.
  wl::CCritSecLock hold(source.lock);
  DWORD* bits = nullptr;
  int stride = 0;
  HDC scratch = source.scratch.Get(bw, bh, &bits, &stride);
  if (!scratch) return false;
  for (int y = 0; y < bh; ++y)
    std::copy(m_pixels.begin() + static_cast<ptrdiff_t>(y) * bw,
              m_pixels.begin() + static_cast<ptrdiff_t>(y + 1) * bw,
              bits + static_cast<size_t>(y) * stride);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return ::GdiAlphaBlend(dc, origin.x + box.left, origin.y + box.top, bw, bh, scratch, 0, 0, bw,
                         bh, blend) != FALSE;
}
