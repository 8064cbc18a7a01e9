/*
 * Works out the fitting zoom in whole percent and the rectangle that centres a document in an
 * area. The area that ComputeFitZoom returns, without the margins in single-page mode, is meant as
 * input for CentreInArea.
 */
#include "document/FitArithmetic.h"

#include <cmath>

#include "ZQDocTypes.h"

namespace {

// trunc(span / size × 100) in floating point.
int Percent(int span, int size) {
  double z = std::trunc(static_cast<double>(span) / static_cast<double>(size) * 100.0);
  // The negated test also catches NaN (0 / 0), and infinity from a zero size; the 0 returned makes
  // ComputeFitZoom keep the current zoom.
  if (!(z > -2147483648.0 && z < 2147483647.0)) return 0;
  return static_cast<int>(z);
}

}  // namespace

int ComputeFitZoom(const FitInput& in, int currentZoom, RECT* area) {
  RECT r = in.client;
  int zoom = currentZoom;
  if (in.pageMode == ZQ_PAGEMODE_SINGLE) {
    r.left += in.marginLeft;
    r.right -= in.marginRight;
    if (in.fitMode == ZQ_FIT_WIDTH && in.pageWidth > 0) zoom = Percent(r.right - r.left, in.pageWidth);
    if (in.fitMode == ZQ_FIT_PAGE) zoom = Percent(r.bottom - r.top, kSinglePageFitHeight);
  } else if (in.pageMode == ZQ_PAGEMODE_DOUBLE && in.pageWidth > 0 && in.pageHeight > 0) {
    int zx = Percent(r.right - r.left, in.pageWidth);
    int zy = Percent(r.bottom - r.top, in.pageHeight);
    // The smaller percentage lets the whole page fit: 150 across and 90 down give 90. Compared as
    // unsigned, a negative value loses to a positive one.
    zoom = static_cast<unsigned>(zx) < static_cast<unsigned>(zy) ? zx : zy;
    if (zoom == 99) zoom = 98;
    if (zoom == 101) zoom = 100;
  }
  // A window narrower than its margins (or no room at all) keeps the zoom it has.
  if (zoom <= 0) zoom = currentZoom;
  if (area) *area = r;
  return zoom;
}

RECT CentreInArea(const RECT& area, int extentWidth, int extentHeight) {
  RECT out = {0, 0, 0, 0};
  if (extentWidth == 0 || extentHeight == 0) return out;
  // An extent wider than the area gives a negative x: 1200 in 1000 gives -100, and the clipping
  // below leaves 0 to 1000.
  int x = (area.right - area.left - extentWidth) / 2;
  int y = (area.bottom - area.top - extentHeight) / 2;
  RECT wanted = {area.left + x, area.top + y, area.left + x + extentWidth, area.top + y + extentHeight};
  if (!IntersectRect(&out, &wanted, &area)) SetRectEmpty(&out);
  return out;
}
