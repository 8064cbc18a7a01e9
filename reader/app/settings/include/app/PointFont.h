// A font whose LOGFONT height is given in tenths of a point, sized for the screen.
#pragma once

#include <windows.h>

// lfHeight holds tenths of a point: the pixel height is MulDiv(LOGPIXELSY, height, 720),
// taken through DPtoLP from the origin and stored negative (a character height). The caller
// owns the font; null when it cannot be made.
HFONT CreatePointFont(const LOGFONTW& font);
// The character height CreatePointFont gives tenths of a point at this many pixels per inch.
int PointFontPixelHeight(int tenthsOfPoint, int pixelsPerInch);
