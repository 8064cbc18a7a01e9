#include "app/BookBkImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ReaderPaths.h"
#include "glint/Decode.h"
#include "kit/Gdi.h"

namespace {

const wchar_t* const kCoverFiles[9] = {
    L"bg.book.cover.tl.png", L"bg.book.cover.t.png",  L"bg.book.cover.tr.png",
    L"bg.book.cover.l.png",  L"bg.book.cover.c.png",  L"bg.book.cover.r.png",
    L"bg.book.cover.bl.png", L"bg.book.cover.b.png",  L"bg.book.cover.br.png"};
const wchar_t* const kSpineFiles[3] = {L"bg.book.spine.t.png", L"bg.book.spine.c.png",
                                       L"bg.book.spine.b.png"};
const wchar_t* const kPageFiles[9] = {L"page_lt.png", L"page_mt.png", L"page_rt.png",
                                      L"page_lm.png", L"page_mm.png", L"page_rm.png",
                                      L"page_lb.png", L"page_mb.png", L"page_rb.png"};

// libpng straight from the file: GDI+ takes several milliseconds a file under Wine, and a
// colour has 21 of them.
HBITMAP ReadPieceFile(const wchar_t* path, bool* made) {
  *made = true;
  return Glint::DecodePngFile(path);
}
CBookBkImage::PieceReader g_reader = ReadPieceFile;

// A file's version: a piece read before is used again only while its file is unchanged.
struct FileVersion {
  ULONGLONG size = 0;
  FILETIME written = {};
  bool Same(const FileVersion& o) const {
    return size == o.size && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime;
  }
};

bool VersionOf(const wchar_t* path, FileVersion* version) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
  version->size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  version->written = data.ftLastWriteTime;
  return true;
}

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  c = static_cast<wchar_t>(std::towupper(c));
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool SameArea(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

CBookBkImage::CBookBkImage() {
  // Never loaded from skin XML: every edge and the centre is tiled.
  for (int& mode : m_wrap) mode = kWrapTile;
}

CBookBkImage::~CBookBkImage() = default;

void CBookBkImage::SetPieceReaderForTesting(PieceReader reader) {
  g_reader = reader ? reader : ReadPieceFile;
}

const wchar_t* CBookBkImage::ColourFolder(const wchar_t* colour) {
  static const struct {
    const wchar_t* colour;
    const wchar_t* folder;
  } kFolders[] = {{L"D2E3C7", L"\\huyan\\"},   {L"F1F1F1", L"\\shuxiang\\"},
                  {L"CECECE", L"\\yejian\\"},  {L"E7F4FD", L"\\danlan\\"},
                  {L"E4DDC3", L"\\yangpizhi\\"}};
  for (const auto& row : kFolders)
    if (colour && _wcsicmp(colour, row.colour) == 0) return row.folder;
  return L"\\";
}

COLORREF CBookBkImage::ColourKey(const wchar_t* colour) {
  int parts[3] = {};
  size_t length = colour ? wcslen(colour) : 0;
  for (int i = 0; i < 3; ++i) {
    size_t at = static_cast<size_t>(i) * 2;
    int high = at < length ? HexDigit(colour[at]) : -1;
    int low = at + 1 < length ? HexDigit(colour[at + 1]) : -1;
    parts[i] = high < 0 || low < 0 ? 0 : high * 16 + low;
  }
  return RGB(parts[0], parts[1], parts[2]);
}

void CBookBkImage::ReleasePieces() {
  for (Piece& piece : m_page) piece = Piece();
  for (Piece& piece : m_cover) piece = Piece();
  for (Piece& piece : m_spine) piece = Piece();
}

CBookBkImage::Piece CBookBkImage::ReadPiece(HBITMAP picture) {
  Piece piece;
  DIBSECTION section = {};
  if (!picture || ::GetObjectW(picture, sizeof(section), &section) != sizeof(section) ||
      !section.dsBm.bmBits)
    return piece;
  const int w = section.dsBm.bmWidth, h = std::abs(section.dsBm.bmHeight);
  const int bpp = section.dsBm.bmBitsPixel;
  if (w <= 0 || h <= 0 || (bpp != 24 && bpp != 32)) return piece;
  piece.pixels.resize(static_cast<size_t>(w) * h);
  const bool bottomUp = section.dsBmih.biHeight > 0;
  for (int row = 0; row < h; ++row) {
    const BYTE* from = static_cast<const BYTE*>(section.dsBm.bmBits) +
                       static_cast<ptrdiff_t>(bottomUp ? h - 1 - row : row) * section.dsBm.bmWidthBytes;
    uint32_t* to = &piece.pixels[static_cast<size_t>(row) * w];
    for (int col = 0; col < w; ++col) {
      // Premultiplied BGRA (32 bits) or opaque BGR (24 bits).
      const BYTE* p = from + col * (bpp / 8);
      const uint32_t alpha = bpp == 32 ? p[3] : 0xFF;
      to[col] = p[0] | (p[1] << 8) | (p[2] << 16) | (alpha << 24);
      piece.opaque = piece.opaque && alpha == 0xFF;
    }
  }
  piece.w = w;
  piece.h = h;
  return piece;
}

// Every open document has its own picture object, and reading a colour's 21 files cost each
// open about 4 ms: what the files' own reader decoded is kept for the process (UI thread only),
// by path and file version.
bool CBookBkImage::ReadStoredPiece(const CWString& path, Piece* out) {
  struct Stored {
    FileVersion version;
    Piece piece;
  };
  static auto* store = new std::map<std::wstring, Stored>();  // lives to the end of the process
  FileVersion version;
  const bool versioned = g_reader == ReadPieceFile && VersionOf(path, &version);
  if (versioned) {
    auto found = store->find(path.GetString());
    if (found != store->end() && found->second.version.Same(version)) {
      *out = found->second.piece;
      return true;
    }
  }
  bool made = false;
  kit::CBitmap picture(g_reader(path, &made));
  if (!made) return false;
  *out = ReadPiece(picture.Get());
  if (versioned) (*store)[path.GetString()] = Stored{version, *out};
  return true;
}

bool CBookBkImage::LoadPieces() {
  ++m_loads;
  const CWString folder = TemplateFolder() + ColourFolder(m_colour);
  // A missing or undecodable file gives an empty piece: its parts are simply not drawn.
  auto load = [&](Piece& slot, const wchar_t* file) { return ReadStoredPiece(folder + file, &slot); };
  for (int i = 0; i < 9; ++i)
    if (!load(m_cover[i], kCoverFiles[i])) return false;
  for (int i = 0; i < kSpineCount; ++i)
    if (!load(m_spine[i], kSpineFiles[i])) return false;
  for (int i = 0; i < 9; ++i)
    if (!load(m_page[i], kPageFiles[i])) return false;
  return true;
}

HBITMAP CBookBkImage::GetImage(BOOL twoPage, HDC reference, const wchar_t* colour, int width,
                               int height, int left, int top, int right, int bottom) {
  const wchar_t* wanted = colour ? colour : L"";
  if (_wcsicmp(wanted, m_colour) != 0) {
    m_loaded = false;
    ReleasePieces();  // the cache stays: its entries carry their colour
    m_colour = wanted;
  }
  if (!m_loaded) m_loaded = LoadPieces();

  const RECT area = {left, top, right, bottom};
  CacheEntry wantedEntry;
  wantedEntry.area = area;
  wantedEntry.key = ColourKey(wanted);
  // The page mode is part of the key: a spread and a single page of one size differ.
  wantedEntry.twoPage = twoPage != FALSE;
  for (CacheEntry& entry : m_cache) {
    if (entry.bitmap && entry.width == width && entry.height == height && SameArea(entry.area, area) &&
        entry.key == wantedEntry.key && entry.twoPage == wantedEntry.twoPage) {
      entry.lastUse = ++m_clock;
      return entry.bitmap.Get();
    }
  }

  kit::CBitmap bitmap = Draw(wantedEntry.twoPage, reference, width, height, area);
  if (!bitmap) return nullptr;
  HBITMAP handed = bitmap.Get();
  if (!m_loaded) {
    // A blank picture of a failed load is handed out but not cached: the next request loads
    // again and draws the real picture.
    Retire(std::move(m_blank));
    m_blank = std::move(bitmap);
    return handed;
  }
  wantedEntry.bitmap = std::move(bitmap);
  wantedEntry.width = width;
  wantedEntry.height = height;
  Retire(Insert(std::move(wantedEntry)));
  return handed;
}

kit::CBitmap CBookBkImage::Insert(CacheEntry&& entry) {
  CacheEntry* slot = nullptr;
  for (CacheEntry& candidate : m_cache) {
    if (!candidate.bitmap) {
      slot = &candidate;
      break;
    }
    // The least recently used one; on equal uses the later entry of the table.
    if (!slot || candidate.lastUse <= slot->lastUse) slot = &candidate;
  }
  kit::CBitmap old = std::move(slot->bitmap);
  *slot = std::move(entry);
  slot->lastUse = ++m_clock;
  return old;
}

void CBookBkImage::Retire(kit::CBitmap bitmap) {
  if (!bitmap) return;
  HBITMAP value = bitmap.Get();
  bitmap.Reset();
  m_retired[m_nextRetired] = value;
  m_nextRetired = (m_nextRetired + 1) % kRetiredCount;
}

kit::CBitmap CBookBkImage::NewBitmap(int width, int height) {
  // A handle value handed out before is held back and another bitmap made in its place.
  std::vector<kit::CBitmap> heldBack;
  for (int attempt = 0; attempt < 8; ++attempt) {
    kit::CBitmap bitmap(Glint::CreateDib32(width, height));
    if (!bitmap) return bitmap;
    bool reused = false;
    for (HBITMAP retired : m_retired) reused = reused || retired == bitmap.Get();
    if (!reused) return bitmap;
    heldBack.push_back(std::move(bitmap));
  }
  return kit::CBitmap();
}

kit::CBitmap CBookBkImage::Draw(bool twoPage, HDC reference, int width, int height,
                                const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return kit::CBitmap();
  kit::CBitmap bitmap = NewBitmap(w, h);
  if (!bitmap) return bitmap;
  ++m_draws;
  if (!m_loaded) return bitmap;  // blank: every pixel zero
  // The pieces are copied straight into the section's pixels: the bitmap starts transparent
  // and the nine parts never overlap, so only the spine over the cover needs blending.
  DIBSECTION section = {};
  if (::GetObjectW(bitmap.Get(), sizeof(section), &section) != sizeof(section) ||
      !section.dsBm.bmBits)
    return kit::CBitmap();
  ::GdiFlush();
  Target target = {static_cast<uint32_t*>(section.dsBm.bmBits), section.dsBm.bmWidthBytes / 4, w, h};
  if (section.dsBmih.biHeight > 0) {  // bottom-up rows: the first row is the last in memory
    target.scan0 += static_cast<ptrdiff_t>(h - 1) * target.stride;
    target.stride = -target.stride;
  }
  (void)reference;
  if (twoPage) {
    DrawFrame(target, m_cover, width, height, area);
    DrawSpine(target, width, height, area);
  } else {
    DrawFrame(target, m_page, width, height, area);
  }
  return bitmap;
}

void CBookBkImage::FillPiece(const Target& t, const Piece& piece, int x, int y, int w, int h,
                             bool blend) {
  // The piece tiled at its natural size from (x, y), clipped to the bitmap.
  if (piece.pixels.empty() || w <= 0 || h <= 0) return;
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + w, t.w), bottom = std::min(y + h, t.h);
  if (left >= right || top >= bottom) return;
  blend = blend && !piece.opaque;
  for (int row = top; row < bottom; ++row) {
    const uint32_t* from = &piece.pixels[static_cast<size_t>((row - y) % piece.h) * piece.w];
    uint32_t* to = t.scan0 + static_cast<ptrdiff_t>(row) * t.stride;
    int tx = (left - x) % piece.w;
    for (int col = left; col < right;) {
      const int run = std::min(piece.w - tx, right - col);
      if (!blend) {
        std::memcpy(to + col, from + tx, static_cast<size_t>(run) * 4);
      } else {
        for (int i = 0; i < run; ++i) {
          const uint32_t s = from[tx + i], d = to[col + i];
          const uint32_t keep = 255 - (s >> 24);
          uint32_t out = 0;
          for (int shift = 0; shift < 32; shift += 8) {
            uint32_t c = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * keep + 127) / 255;
            out |= std::min<uint32_t>(c, 255) << shift;
          }
          to[col + i] = out;
        }
      }
      col += run;
      tx = 0;
    }
  }
}

void CBookBkImage::DrawFrame(const Target& t, const Piece (&p)[9], int width, int height,
                             const RECT& area) {
  // The whole picture's frame (0, 0, width, height), moved so that the area's origin lands on
  // the bitmap's: corners at their size, edges between the corners, the centre between the
  // edges, each tiled from its own top-left.
  enum { TL, T, TR, L, C, R, BL, B, BR };
  const int dx = -area.left, dy = -area.top;
  FillPiece(t, p[TL], dx, dy, p[TL].w, p[TL].h, false);
  FillPiece(t, p[TR], dx + width - p[TR].w, dy, p[TR].w, p[TR].h, false);
  FillPiece(t, p[BL], dx, dy + height - p[BL].h, p[BL].w, p[BL].h, false);
  FillPiece(t, p[BR], dx + width - p[BR].w, dy + height - p[BR].h, p[BR].w, p[BR].h, false);
  FillPiece(t, p[T], dx + p[TL].w, dy, width - p[TL].w - p[TR].w, p[T].h, false);
  FillPiece(t, p[B], dx + p[BL].w, dy + height - p[B].h, width - p[BL].w - p[BR].w, p[B].h,
            false);
  FillPiece(t, p[L], dx, dy + p[TL].h, p[L].w, height - p[TL].h - p[BL].h, false);
  FillPiece(t, p[R], dx + width - p[R].w, dy + p[TR].h, p[R].w, height - p[TR].h - p[BR].h,
            false);
  FillPiece(t, p[C], dx + p[L].w, dy + p[T].h, width - p[L].w - p[R].w,
            height - p[T].h - p[B].h, false);
}

void CBookBkImage::DrawSpine(const Target& t, int width, int height, const RECT& area) {
  const Piece& top = m_spine[kSpineTop];
  const Piece& centre = m_spine[kSpineCentre];
  const Piece& bottom = m_spine[kSpineBottom];
  // The right page alone holds no spine.
  if (area.left == (width + top.w) / 2) return;
  // Signed: a right-hand area puts the spine left of the bitmap, where it is clipped away.
  // Its rows are not moved by the area's top (the engine always asks from the top).
  const int x = (width - top.w + 1) / 2 - area.left;
  FillPiece(t, top, x, 0, top.w, top.h, true);
  FillPiece(t, centre, x, top.h, centre.w, height - top.h - bottom.h, true);
  FillPiece(t, bottom, x, height - bottom.h, bottom.w, bottom.h, true);
}
