#pragma once
// Captions drawn once and kept as coverage: what the text's drawing covers of each pixel,
// taken by drawing it white on black. Painting again blends the coverage in the text colour,
// so a caption whose text, font, format and size have not changed costs one blend instead of
// the glyphs' rasterisation (the costly part of a list or tree step). The blend gives the
// pixels the drawing gives, since the text's own drawing is that same blend.
//
// Coverage is shared by key between captions (a column of equal dates is drawn once) in a
// cache of bounded size; each caption keeps its own pixels in its colour while it shows.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CaptionCoverage {
  RECT box{};               // the covered pixels' bounds, relative to the control
  std::vector<BYTE> cover;  // coverage of box, row by row (empty: nothing covered)
};

class CCaptionRaster {
 public:
  // What the coverage depends on: a change of any part draws the caption again.
  struct Key {
    std::wstring text;
    const void* font = nullptr;  // the font object or handle the caption is drawn with
    int textmode = 0;
    RECT layout{};  // the layout rectangle, relative to the control's top-left corner
    SIZE size{};    // the control's size
    bool operator==(const Key& o) const {
      return text == o.text && font == o.font && textmode == o.textmode &&
             ::EqualRect(&layout, &o.layout) && size.cx == o.size.cx && size.cy == o.size.cy;
    }
  };
  // Draws the caption in white into a DC whose top-left corner is the control's.
  typedef std::function<void(HDC dc, COLORREF white)> Drawing;

  // Blends the caption into `dc` at `origin` (the control's top-left corner, logical units);
  // `draw` runs only when no coverage for the key is kept. False when no picture could be
  // made (the caller then draws directly).
  bool Paint(HDC dc, POINT origin, const Key& key, COLORREF color, const Drawing& draw);
  // Lets go of this caption's pixels (the shared coverage stays in the cache).
  void Clear();

  // The shared cache's bound (bytes of coverage) and what it holds; for tests.
  static void SetCacheLimit(size_t bytes);
  static size_t CachedBytes();
  static size_t CachedEntries();

 private:
  bool Colour(COLORREF color);

  std::shared_ptr<const CaptionCoverage> m_coverage;
  Key m_key;
  std::vector<DWORD> m_pixels;  // the coverage's box premultiplied in m_color
  bool m_coloured = false;
  COLORREF m_color = 0;
};
