// Where a point of a page's text layer (points on the page as shown before the reader's turn)
// lies in the view window, and back: the page's rectangle in the layout, the turn and the
// zoom. Plain arithmetic.
#pragma once

#include <windows.h>

#include "text/PageText.h"
#include "layout/PdfLayout.h"

namespace pdfengine {

class PageMapping {
 public:
  // The mapping of a page of the layout (one of the shown pages).
  static PageMapping Of(const PdfLayout& layout, int page);
  // A page of width x height points turned by rotation (0, 90, 180, 270) into rect.
  PageMapping(const RECT& rect, double width, double height, int rotation);

  const RECT& Rect() const { return m_rect; }
  void ToView(double x, double y, double* vx, double* vy) const;
  void ToPage(double vx, double vy, double* x, double* y) const;
  // The box's rectangle in the view (the turn makes it another box, never a slanted one).
  RECT BoxToView(const TextBox& box) const;

 private:
  RECT m_rect;
  double m_width, m_height;  // points, before the turn
  int m_rotation;
  double m_sx, m_sy;  // view pixels per point of the turned page
};

}  // namespace pdfengine
