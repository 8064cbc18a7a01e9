// Draws over the shown pages' pictures what is picked in them: the text selection, the search
// hit on show and a selected picture, each as a tint over the page so that the print under it
// still reads.
#pragma once

#include <windows.h>

#include "search/PdfSearch.h"
#include "select/TextSelection.h"
#include "text/PageTextStore.h"
#include "layout/PdfLayout.h"

namespace pdfengine {

class OverlayPainter {
 public:
  static void Paint(HDC dc, const RECT& client, const PdfLayout& layout, const PageTextStore& texts,
                    const TextSelection& selection, const PdfSearch::Hit* hit);

  // The tints (for tests that look for them).
  static COLORREF SelectionColour() { return RGB(51, 119, 255); }
  static COLORREF HitColour() { return RGB(255, 140, 0); }
  enum : BYTE { kSelectionAlpha = 96, kHitAlpha = 128 };

 private:
  static void Tint(HDC dc, const RECT& rect, COLORREF colour, BYTE alpha);
};

}  // namespace pdfengine
