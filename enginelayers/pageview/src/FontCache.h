#pragma once
// Fonts of one document: made exactly as the page split makes its measuring font (height
// minus the size in pixels, weight 400, DEFAULT_CHARSET, the face), so a line measures here
// as it measured there. Faces resolve as the split resolves them: the first family of the
// list that is installed, else "宋体" when installed, else the family as given (the platform
// substitutes).
#include <windows.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/Gdi.h"

namespace pv::detail {

// The face of text whose style names none (the old browser's default for this locale).
extern const wchar_t kDefaultFontFamily[];

struct FontEntry {
  std::wstring face;
  int size = 0;  // pixels
  kit::CFont font;
  int ascent = 0, descent = 0;
  int normalLineHeight = 0;          // line-height "normal": the cell height and external leading
  std::map<int, kit::CFont> zoomed;  // device size -> font for painting at another scale
  // Advances per UTF-16 unit as the platform measured them in a line, in pages of 256 units
  // (kUnknownAdvance where not measured yet): a page turn lays out hundreds of lines of
  // characters measured before, and a line of known units needs no platform call.
  std::vector<std::vector<int>> advances;
};

constexpr int kUnknownAdvance = INT_MIN;

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Index of the font for a font-family list and a size.
  int Get(const std::wstring& families, int size);
  const FontEntry& Entry(int index) const { return *m_entries[static_cast<size_t>(index)]; }
  // The font scaled for painting (size in device pixels).
  HFONT Scaled(int index, int deviceSize);
  // Measures text (tabs as blanks, '\n' as nothing) into per-character advances.
  void Measure(int index, const std::wstring& text, std::vector<int>& advance);

  // The face the split would use for a family list (process-wide, thread-safe).
  static std::wstring ResolveFace(const std::wstring& families);

 private:
  kit::CMemoryDC m_dc;
  std::vector<std::unique_ptr<FontEntry>> m_entries;
  std::map<std::pair<std::wstring, int>, int> m_index;
};

}  // namespace pv::detail
