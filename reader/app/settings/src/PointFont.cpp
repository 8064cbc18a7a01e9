#include "app/PointFont.h"

#include <cstdlib>

int PointFontPixelHeight(int tenthsOfPoint, int pixelsPerInch) {
  return MulDiv(pixelsPerInch, tenthsOfPoint, 720);
}

HFONT CreatePointFont(const LOGFONTW& font) {
  LOGFONTW sized = font;
  HDC screen = GetDC(nullptr);
  POINT pt = {0, PointFontPixelHeight(font.lfHeight, screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96)};
  POINT origin = {0, 0};
  if (screen) {
    DPtoLP(screen, &pt, 1);
    DPtoLP(screen, &origin, 1);
    ReleaseDC(nullptr, screen);
  }
  sized.lfHeight = -std::abs(static_cast<int>(pt.y - origin.y));
  return CreateFontIndirectW(&sized);
}
