/*
 * Computes how the template page is zoomed and placed, for a printed page and for a preview. Both
 * start from a centred fit of the template into the printable area; the preview also fits the
 * paper into the thumbnail and multiplies the two scales. Body margins come out in template
 * pixels, since the zoom scales them again.
 */
#include "print/PrintGeometry.h"

#include <algorithm>

// At a fit scale of 2 on a 1514 x 2070 area, w is 1513 and h is 2060, which gives a zoom of 200,
// marginX 0 and marginY 2 (10 / 2 / 2, truncated).
PrintPageLayout ComputePrintPageLayout(const PrintDeviceCaps& caps) {
  PrintPageLayout out;
  int cx = caps.horzRes, cy = caps.vertRes;
  if (cx <= 0 || cy <= 0) return out;
  const double scale =
      printplace::FitCentred(0, 0, cx, cy, PrintPageWidth, PrintPageHeight).scale;
  int w = static_cast<int>(scale * PrintPageWidth - 1);
  int h = static_cast<int>(scale * PrintPageHeight - 10);
  out.valid = true;
  out.scale = scale;
  out.viewWidth = cx;
  out.viewHeight = cy;
  out.zoomPercent = std::max(1, static_cast<int>(scale * 100));
  out.marginX = std::max(0, static_cast<int>(((cx - w) / 2) / scale));
  out.marginY = std::max(0, static_cast<int>(((cy - h) / 2) / scale));
  return out;
}

ThumbnailLayout ComputeThumbnailLayout(const PrintDeviceCaps& given, int width, int height) {
  ThumbnailLayout out;
  if (width <= 0 || height <= 0) return out;
  PrintDeviceCaps caps = given;
  // The printable area is settled first because the paper fallback below copies it.
  if (caps.horzRes <= 0 || caps.vertRes <= 0) {
    caps = PrintDeviceCaps{PrintPageWidth, PrintPageHeight, 0, 0, 0, 0};
  }
  if (caps.physWidth <= 0 || caps.physHeight <= 0) {
    caps.physWidth = caps.horzRes;
    caps.physHeight = caps.vertRes;
    caps.offsetX = caps.offsetY = 0;
  }
  double pw = caps.physWidth, ph = caps.physHeight, cx = caps.horzRes, cy = caps.vertRes;
  // The unprintable strips at the right and bottom: paper 850 wide with offset 25 and 800
  // printable leaves 25. Inconsistent caps are held at 0.
  double rm = std::max(0.0, pw - caps.offsetX - cx);
  double bm = std::max(0.0, ph - caps.offsetY - cy);
  // The paper fitted to the thumbnail, the page to the printable area.
  const double t = printplace::FitCentred(0, 0, width, height, pw, ph).scale;
  const printplace::CentredFit page =
      printplace::FitCentred(0, 0, cx, cy, PrintPageWidth, PrintPageHeight);
  const double s = page.scale;
  const double e = page.left;
  const double f = page.top;
  out.marginLeft = static_cast<int>((e + caps.offsetX) / s);
  out.marginRight = static_cast<int>((e + rm) / s);
  out.marginTop = static_cast<int>((f + caps.offsetY) / s);
  out.marginBottom = static_cast<int>((f + bm) / s);
  double zoom = s * t * 100;
  int z = static_cast<int>(zoom);
  if (z < 1) return out;  // a thumbnail too small for a zoom of 1%
  // The zoom is a whole percentage, so the lost fraction is taken off the drawing size instead. A
  // zoom of 25.6 becomes 25 with q 0.006; over a width of 800 with margins, dx is 4, so the
  // drawing is 4 pixels narrower and shifted by 2.
  double q = (zoom - z) / 100;
  int dx = static_cast<int>(q * (out.marginLeft + out.marginRight + PrintPageWidth));
  int dy = static_cast<int>(q * (out.marginTop + out.marginBottom + PrintPageHeight));
  out.valid = true;
  out.zoomPercent = z;
  out.drawWidth = std::max(1, width - dx);
  out.drawHeight = std::max(1, height - dy);
  out.offsetX = dx / 2;
  out.offsetY = dy / 2;
  return out;
}

int PrintLinesPerPage(int textHeight, int lineHeight) {
  if (lineHeight <= 0 || textHeight <= 0) return 0;
  return textHeight / lineHeight;
}
