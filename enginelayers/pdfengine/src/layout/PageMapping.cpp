/*
 * Converts between a page's points before the reader's turn and view pixels. Of takes rectangle,
 * size and turn from the layout, and the constructor derives one scale per axis. ToView turns,
 * scales and offsets; ToPage undoes these steps in reverse. A mapping is a snapshot, so a scroll,
 * zoom or turn calls for a new one.
 */
#include "layout/PageMapping.h"

#include <math.h>

#include <algorithm>

namespace pdfengine {

PageMapping PageMapping::Of(const PdfLayout& layout, int page) {
  const PageSize& size = layout.Page(page);
  return PageMapping(layout.PageRect(page), size.width, size.height, layout.Rotation());
}

PageMapping::PageMapping(const RECT& rect, double width, double height, int rotation)
    : m_rect(rect), m_width(width > 0 ? width : 1), m_height(height > 0 ? height : 1),
      m_rotation(((rotation % 360) + 360) % 360) {
  // A quarter turn swaps the sides before scaling: 600 x 800 points at 90 in an 800 x 600
  // rectangle gives both scales 1.
  const bool across = m_rotation == 90 || m_rotation == 270;
  const double turnedWidth = across ? m_height : m_width;
  const double turnedHeight = across ? m_width : m_height;
  m_sx = (rect.right - rect.left) / turnedWidth;
  m_sy = (rect.bottom - rect.top) / turnedHeight;
}

void PageMapping::ToView(double x, double y, double* vx, double* vy) const {
  double u = x, v = y;
  switch (m_rotation) {
    case 90: u = m_height - y; v = x; break;
    case 180: u = m_width - x; v = m_height - y; break;
    case 270: u = y; v = m_width - x; break;
    default: break;
  }
  *vx = m_rect.left + u * m_sx;
  *vy = m_rect.top + v * m_sy;
}

void PageMapping::ToPage(double vx, double vy, double* x, double* y) const {
  const double u = (vx - m_rect.left) / m_sx, v = (vy - m_rect.top) / m_sy;
  switch (m_rotation) {
    case 90: *x = v; *y = m_height - u; break;
    case 180: *x = m_width - u; *y = m_height - v; break;
    case 270: *x = m_width - v; *y = u; break;
    default: *x = u; *y = v; break;
  }
}

// A turn can swap the corners, hence min and max; rounding outwards keeps the whole box covered.
RECT PageMapping::BoxToView(const TextBox& box) const {
  double ax, ay, bx, by;
  ToView(box.x0, box.y0, &ax, &ay);
  ToView(box.x1, box.y1, &bx, &by);
  RECT r;
  r.left = static_cast<LONG>(floor(std::min(ax, bx)));
  r.top = static_cast<LONG>(floor(std::min(ay, by)));
  r.right = static_cast<LONG>(ceil(std::max(ax, bx)));
  r.bottom = static_cast<LONG>(ceil(std::max(ay, by)));
  return r;
}

}  // namespace pdfengine
