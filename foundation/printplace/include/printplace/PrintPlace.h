// What the print placement of both engines shares: the caps of the reader's printer DC and a
// page fitted, centred, into an area. Each engine states the fit in its own terms: the text
// engine as a whole-percent zoom and body margins of its print template, the PDF engine as
// device rectangles of its pages. Nothing here divides by a size of 0 that a caller checked.
#pragma once

#include <windows.h>

#include <algorithm>

namespace printplace {

// Every value may be 0: a display DC has no paper, a failed DC reports nothing.
struct PrinterCaps {
  int horzRes = 0;  // HORZRES: the printable area in device pixels
  int vertRes = 0;
  int physWidth = 0;  // PHYSICALWIDTH: the paper
  int physHeight = 0;
  int offsetX = 0;  // PHYSICALOFFSETX: paper edge to printable area
  int offsetY = 0;
  int dpiX = 0;  // LOGPIXELSX
  int dpiY = 0;
};

// All zero for a null DC.
inline PrinterCaps ReadPrinterCaps(HDC dc) {
  PrinterCaps c;
  if (!dc) return c;
  c.horzRes = GetDeviceCaps(dc, HORZRES);
  c.vertRes = GetDeviceCaps(dc, VERTRES);
  c.physWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
  c.physHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
  c.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  c.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  c.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  c.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  return c;
}

// A page scaled by the tighter side of the area and centred in it, unrounded: each engine
// rounds the way its drawing needs.
struct CentredFit {
  double scale = 0;  // area units per page unit
  double left = 0;   // the scaled page, in the area's coordinates
  double top = 0;
  double width = 0;
  double height = 0;
};

// The page's width and height must be positive.
inline CentredFit FitCentred(double areaLeft, double areaTop, double areaWidth,
                             double areaHeight, double width, double height) {
  CentredFit fit;
  fit.scale = std::min(areaWidth / width, areaHeight / height);
  fit.width = width * fit.scale;
  fit.height = height * fit.scale;
  fit.left = areaLeft + (areaWidth - fit.width) / 2;
  fit.top = areaTop + (areaHeight - fit.height) / 2;
  return fit;
}

}  // namespace printplace
