/*
 * Computes where a page lands on a printer's printable area and on a preview of its paper. Both
 * placements go through Fit, which scales a box by one factor to fit an area and centres it; the
 * preview calls it twice, first for the paper and then for the page inside it.
 */
#include "print/PrintPlacement.h"

#include <algorithm>

namespace pdfengine {
namespace {

// The tighter direction sets the scale. A 300 x 300 page in a 600 x 800 area at 0, 0 gets scale 2
// and the rectangle 0, 100, 600, 700. Width and height must be above zero, which the callers
// check.
RECT Fit(double areaLeft, double areaTop, double areaWidth, double areaHeight, double width,
         double height, double* scale) {
  *scale = std::min(areaWidth / width, areaHeight / height);
  const double w = width * *scale, h = height * *scale;
  const double left = areaLeft + (areaWidth - w) / 2, top = areaTop + (areaHeight - h) / 2;
  return RECT{static_cast<LONG>(left + 0.5), static_cast<LONG>(top + 0.5),
              static_cast<LONG>(left + w + 0.5), static_cast<LONG>(top + h + 0.5)};
}

}  // namespace

PrinterCaps ReadPrinterCaps(HDC dc) {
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

PagePlacement PlaceOnPrinter(const PrinterCaps& caps, double width, double height) {
  PagePlacement p;
  // Written as !(width > 0) so that a NaN size is refused too.
  if (caps.horzRes <= 0 || caps.vertRes <= 0 || !(width > 0) || !(height > 0)) return p;
  p.target = Fit(0, 0, caps.horzRes, caps.vertRes, width, height, &p.scale);
  // A very thin page can round to no pixels at all in one direction, and then there is nothing to
  // draw.
  p.valid = p.target.right > p.target.left && p.target.bottom > p.target.top;
  return p;
}

PreviewPlacement PlaceOnPreview(const PrinterCaps& caps, int width, int height, double pageWidth,
                                double pageHeight) {
  PreviewPlacement p;
  if (width <= 0 || height <= 0 || !(pageWidth > 0) || !(pageHeight > 0)) return p;
  // Without paper the printable area is the paper; without either, the page itself.
  double paperW = caps.physWidth, paperH = caps.physHeight;
  double areaX = caps.offsetX, areaY = caps.offsetY, areaW = caps.horzRes, areaH = caps.vertRes;
  if (areaW <= 0 || areaH <= 0) {
    areaX = areaY = 0;
    areaW = pageWidth;
    areaH = pageHeight;
  }
  if (paperW < areaX + areaW || paperH < areaY + areaH || paperW <= 0 || paperH <= 0) {
    paperW = areaX + areaW;
    paperH = areaY + areaH;
  }
  double t = 0;
  p.paper = Fit(0, 0, width, height, paperW, paperH, &t);
  // t turns device pixels into preview pixels. Paper 1000 x 2000 in a 500 x 500 preview gives t =
  // 0.25 and a paper left of 125; a printable area 50 pixels in then starts at 137.5.
  p.page.target = Fit(p.paper.left + areaX * t, p.paper.top + areaY * t, areaW * t, areaH * t,
                      pageWidth, pageHeight, &p.page.scale);
  p.page.valid = p.page.target.right > p.page.target.left && p.page.target.bottom > p.page.target.top;
  p.valid = p.page.valid;
  return p;
}

}  // namespace pdfengine
