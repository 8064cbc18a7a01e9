// The quiet mark over a page whose picture is still being drawn: three dots on a small pill in
// the theme's colours (canvas, line strong, the accent), the lit dot stepping along while the
// draw goes on. Drawn by our own code, anti-aliased, in one small blend.
#pragma once

#include <windows.h>

namespace pdfengine {

class BusyMark {
 public:
  // A page shows the mark once its draw has taken this long; the lit dot steps this often.
  enum : UINT { kDelayMs = 300, kStepMs = 400 };
  enum : int { kWidth = 52, kHeight = 20, kSteps = 3 };

  // Where the mark sits on the part of a page in view: in its middle; empty when that part is
  // too small to hold it.
  static RECT Place(const RECT& seen);
  // step: 0 to kSteps - 1, the lit dot.
  static void Paint(HDC dc, const RECT& seen, int step);

  static COLORREF Accent() { return RGB(0x3A, 0x7C, 0xA5); }
  static COLORREF Surface() { return RGB(0xFF, 0xFF, 0xFF); }
  static COLORREF Line() { return RGB(0xC6, 0xCC, 0xD3); }
};

}  // namespace pdfengine
