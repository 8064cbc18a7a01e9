/*
 * Makes GDI fonts and measures text with them, keeping each result so that repeated layout costs
 * few platform calls. Get resolves a family list to one face and returns an index, and Measure,
 * Scaled and Entry take that index. Entries are only ever appended, so an index stays valid as
 * long as the cache lives. Resolved faces are shared by the whole process under a lock, while
 * fonts, indexes and advances belong to one FontCache and are used without one.
 */
#include "FontCache.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "CssValues.h"

namespace pv::detail {

const wchar_t kDefaultFontFamily[] = L"\x5B8B\x4F53";  // 宋体

namespace {

const wchar_t kFallbackFace[] = L"\x5B8B\x4F53";  // 宋体

// Returning 0 ends the enumeration at the first match, since one hit is proof enough.
int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(const std::wstring& face) {
  // A face name must fit LF_FACESIZE units with its terminator, so 31 is the longest that can be
  // looked up. The check also keeps wcscpy_s below within its buffer.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  kit::CMemoryDC dc(nullptr);
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(lf.lfFaceName, face.c_str());
  bool found = false;
  ::EnumFontFamiliesExW(dc.Get(), &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

std::mutex g_faceLock;
std::map<std::wstring, std::wstring>& FaceMemo() {
  static auto* memo = new std::map<std::wstring, std::wstring>();  // lives to the end
  return *memo;
}

}  // namespace

// The lock is not held while faces are enumerated. Two threads may therefore resolve the same list
// at once, and the later one simply stores its result over the first.
std::wstring FontCache::ResolveFace(const std::wstring& families) {
  {
    std::lock_guard<std::mutex> guard(g_faceLock);
    auto it = FaceMemo().find(families);
    if (it != FaceMemo().end()) return it->second;
  }
  std::vector<std::wstring> list = FontFamilies(families);
  if (list.empty()) list.push_back(kDefaultFontFamily);
  std::wstring face;
  for (const auto& f : list) {
    if (FaceInstalled(f)) {
      face = f;
      break;
    }
  }
  if (face.empty()) face = FaceInstalled(kFallbackFace) ? kFallbackFace : list.front();
  // Cuts to 31 units, leaving room for the terminator in LOGFONTW.
  if (face.size() >= LF_FACESIZE) face.resize(LF_FACESIZE - 1);
  std::lock_guard<std::mutex> guard(g_faceLock);
  FaceMemo()[families] = face;
  return face;
}

FontCache::FontCache() : m_dc(nullptr) {}

FontCache::~FontCache() = default;

namespace {

HFONT MakeFont(const std::wstring& face, int size) {
  LOGFONTW lf{};
  // A negative height asks GDI for the character height; a positive one would mean the cell
  // height, internal leading included.
  lf.lfHeight = -size;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy_s(lf.lfFaceName, face.c_str(), _TRUNCATE);
  return ::CreateFontIndirectW(&lf);
}

}  // namespace

int FontCache::Get(const std::wstring& families, int size) {
  // Clamped before the key is built, so sizes 0 and 1 share one entry.
  if (size < 1) size = 1;
  if (size > 2000) size = 2000;
  auto key = std::make_pair(families, size);
  auto it = m_index.find(key);
  if (it != m_index.end()) return it->second;
  auto e = std::make_unique<FontEntry>();
  e->face = ResolveFace(families);
  e->size = size;
  e->font.Reset(MakeFont(e->face, size));
  TEXTMETRICW tm{};
  {
    kit::CSelect sel(m_dc.Get(), e->font.Get());
    ::GetTextMetricsW(m_dc.Get(), &tm);
  }
  e->ascent = tm.tmAscent;
  e->descent = tm.tmDescent;
  // At least 1, so a line always has some height even if the metrics stayed zero.
  e->normalLineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  int index = static_cast<int>(m_entries.size());
  m_entries.push_back(std::move(e));
  m_index[key] = index;
  return index;
}

HFONT FontCache::Scaled(int index, int deviceSize) {
  FontEntry& e = *m_entries[static_cast<size_t>(index)];
  if (deviceSize == e.size) return e.font.Get();
  if (deviceSize < 1) deviceSize = 1;
  auto it = e.zoomed.find(deviceSize);
  if (it != e.zoomed.end()) return it->second.Get();
  // The check comes before the insert, so up to nine sizes are held and the tenth new one empties
  // the map first. A handle returned earlier loses its owner then, so fetch it again for each use.
  if (e.zoomed.size() > 8) e.zoomed.clear();  // zoom changes seldom: keep a few
  HFONT f = MakeFont(e.face, deviceSize);
  e.zoomed[deviceSize].Reset(f);
  return f;
}

namespace {

bool IsSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

int KnownAdvance(const FontEntry& e, wchar_t c) {
  const size_t page = static_cast<size_t>(c) >> 8;
  // A page that was never touched is an empty vector. U+4E2D, for example, is looked up in page
  // 0x4E, slot 0x2D.
  if (page >= e.advances.size() || e.advances[page].empty()) return kUnknownAdvance;
  return e.advances[page][c & 0xFF];
}

void KeepAdvance(FontEntry& e, wchar_t c, int advance) {
  const size_t page = static_cast<size_t>(c) >> 8;
  if (e.advances.size() <= page) e.advances.resize(page + 1);
  if (e.advances[page].empty()) e.advances[page].assign(256, kUnknownAdvance);
  e.advances[page][c & 0xFF] = advance;
}

}  // namespace

void FontCache::Measure(int index, const std::wstring& text, std::vector<int>& advance) {
  FontEntry& e = *m_entries[static_cast<size_t>(index)];
  // Every unit starts at 0, and line breaks keep that value because the loop skips them.
  advance.assign(text.size(), 0);
  std::vector<int> ext;
  std::wstring seg;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find(L'\n', start);
    if (stop == std::wstring::npos) stop = text.size();
    const size_t n = stop - start;
    if (n > 0) {
      seg.assign(text, start, n);
      bool known = true;
      bool pairs = false;
      for (auto& c : seg) {
        if (c == L'\t') c = L' ';
        if (IsSurrogate(c)) pairs = true;
        // The loop runs on after a miss, because every tab must still become a blank and every
        // surrogate must be noticed.
        if (known && (pairs || KnownAdvance(e, c) == kUnknownAdvance)) known = false;
      }
      if (known) {
        for (size_t i = 0; i < n; ++i) advance[start + i] = KnownAdvance(e, seg[i]);
      } else {
        ext.assign(n, 0);
        SIZE sz{};
        int fit = 0;
        {
          kit::CSelect sel(m_dc.Get(), e.font.Get());
          ::GetTextExtentExPointW(m_dc.Get(), seg.c_str(), static_cast<int>(n), INT_MAX, &fit,
                                  ext.data(), &sz);
        }
        int prev = 0;
        for (size_t i = 0; i < n; ++i) {
          // The platform returns running totals, so neighbours are subtracted: 10, 25, 32 become
          // 10, 15, 7.
          advance[start + i] = ext[i] - prev;
          prev = ext[i];
        }
        // A pair's two halves measure together only: such a line is always measured whole.
        if (!pairs) {
          for (size_t i = 0; i < n; ++i) KeepAdvance(e, seg[i], advance[start + i]);
        }
      }
    }
    start = stop + 1;
  }
}

}  // namespace pv::detail
