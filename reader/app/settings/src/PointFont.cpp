/*
 * Creates fonts whose height is given in tenths of a point, passing GDI a negative height, which
 * means character height.
 */
#include "app/PointFont.h"

#include <cstdlib>

#include "kit/Gdi.h"

// For 12 points at 96 pixels per inch: 96 * 120 / 720 = 16.
int PointFontPixelHeight(int tenthsOfPoint, int pixelsPerInch) {
  return MulDiv(pixelsPerInch, tenthsOfPoint, 720);
}

HFONT CreatePointFont(const LOGFONTW& font) {
  LOGFONTW sized = font;
  kit::CClientDC screen(nullptr);
  POINT pt = {0, PointFontPixelHeight(font.lfHeight,
                                      screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96)};
  POINT origin = {0, 0};
  if (screen) {
    DPtoLP(screen.Get(), &pt, 1);
    DPtoLP(screen.Get(), &origin, 1);
  }
  sized.lfHeight = -std::abs(static_cast<int>(pt.y - origin.y));
  return CreateFontIndirectW(&sized);
}
