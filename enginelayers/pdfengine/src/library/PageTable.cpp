/*
 * Asks the library for each page's crop size, swaps the sides for a page turned by a quarter, and
 * replaces or caps unusable values.
 */
#include "library/PageTable.h"

#include <math.h>

#include "PDFDoc.h"
#include "kit/Guard.h"

namespace pdfengine {
namespace {
const double kA4Width = 595.0;
const double kA4Height = 842.0;
const double kLargest = 14400.0 * 4;
const double kSmallest = 1.0;

double Sane(double v, double fallback) {
  // The negated comparison also catches NaN; infinity gets the fallback rather than the cap.
  if (!(v >= kSmallest) || !isfinite(v)) return fallback;
  return v > kLargest ? kLargest : v;
}
}  // namespace

std::vector<PageSize> ReadPageTable(PDFDoc* doc) {
  std::vector<PageSize> pages;
  if (!doc) return pages;
  kit::GuardedRun([&] {
    const int count = doc->getNumPages();
    pages.reserve(count > 0 ? count : 0);
    // The library counts pages from 1, so page 1 lands at index 0.
    for (int i = 1; i <= count; ++i) {
      double w = doc->getPageCropWidth(i);
      double h = doc->getPageCropHeight(i);
      const int turn = ((doc->getPageRotate(i) % 360) + 360) % 360;
      if (turn == 90 || turn == 270) {
        double t = w;
        w = h;
        h = t;
      }
      pages.push_back(PageSize{Sane(w, kA4Width), Sane(h, kA4Height)});
    }
  });
  return pages;
}

}  // namespace pdfengine
