/*
 * Turns device measures and a page size into pixel rectangles, both ways through the same rounded
 * centred fit. The preview fits the paper into the picture first, then the page into the paper's
 * scaled printable area.
 */
#include "print/PrintPlacement.h"

#include <algorithm>

namespace pdfengine {
namespace {

// The centred fit rounded to the nearest device pixel.
RECT Fit(double areaLeft, double areaTop, double areaWidth, double areaHeight, double width,
         double height, double* scale) {
  const printplace::CentredFit fit =
      printplace::FitCentred(areaLeft, areaTop, areaWidth, areaHeight, width, height);
  *scale = fit.scale;
  // Each edge is rounded by itself: left 10.4 and width 20.3 give 10 and 31.
  return RECT{static_cast<LONG>(fit.left + 0.5), static_cast<LONG>(fit.top + 0.5),
              static_cast<LONG>(fit.left + fit.width + 0.5),
              static_cast<LONG>(fit.top + fit.height + 0.5)};
}

}  // namespace

PagePlacement PlaceOnPrinter(const PrinterCaps& caps, double width, double height) {
  PagePlacement p;
  // The negated comparisons also refuse NaN.
  if (caps.horzRes <= 0 || caps.vertRes <= 0 || !(width > 0) || !(height > 0)) return p;
  p.target = Fit(0, 0, caps.horzRes, caps.vertRes, width, height, &p.scale);
  // A very thin page can round to an empty rectangle, which is not valid.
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
  // Paper too small for its printable area is replaced in both directions: offset 100 plus 4760
  // exceeds 4800, so the width becomes 4860.
  if (paperW < areaX + areaW || paperH < areaY + areaH || paperW <= 0 || paperH <= 0) {
    paperW = areaX + areaW;
    paperH = areaY + areaH;
  }
  double t = 0;
  p.paper = Fit(0, 0, width, height, paperW, paperH, &t);
  // With t at 0.1, an offset of 100 lies 10 preview pixels inside the paper.
  p.page.target = Fit(p.paper.left + areaX * t, p.paper.top + areaY * t, areaW * t, areaH * t,
                      pageWidth, pageHeight, &p.page.scale);
  p.page.valid = p.page.target.right > p.page.target.left && p.page.target.bottom > p.page.target.top;
  p.valid = p.page.valid;
  return p;
}

}  // namespace pdfengine
