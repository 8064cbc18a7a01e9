/*
 * Holds the view state (pages, mode, zoom, turn, scroll) and works out the geometry from it on
 * demand, caching nothing. Changes to the state end in Clamp, which pulls the scroll position back
 * into the range the new extent allows. Extent and PageRect both build on Shown and PagePixels and
 * must agree on margins and gaps, or the scroll range would no longer match where the pages stand.
 */
#include "layout/PdfLayout.h"

#include <algorithm>

#include "render/RenderJob.h"

namespace pdfengine {

void PdfLayout::SetPages(std::vector<PageSize> pages) {
  m_pages = std::move(pages);
  m_current = 0;
  Clamp();
}

void PdfLayout::SetMode(int mode) {
  if (mode != kSingle && mode != kDouble) return;
  m_mode = mode;
  m_current = FirstOfSpread(m_current);
  Clamp();
}

void PdfLayout::SetZoom(int zoom) {
  m_zoom = std::max<int>(kMinZoom, std::min<int>(kMaxZoom, zoom));
  Clamp();
}

void PdfLayout::Turn(bool clockwise) {
  // Adding 270 is a quarter anticlockwise without going negative: from 0 it gives 270, from 90 it
  // gives 0.
  m_rotation = (m_rotation + (clockwise ? 90 : 270)) % 360;
  Clamp();
}

void PdfLayout::SetView(int width, int height) {
  m_viewWidth = std::max(0, width);
  m_viewHeight = std::max(0, height);
  Clamp();
}

// Out-of-range pages are pulled to the nearest end first. In two-page mode spreads start at even
// indexes, so pages 4 and 5 both give 4.
int PdfLayout::FirstOfSpread(int page) const {
  if (m_pages.empty()) return 0;
  page = std::max(0, std::min(page, PageCount() - 1));
  return m_mode == kDouble ? page - page % 2 : page;
}

bool PdfLayout::SetCurrent(int page) {
  const int target = FirstOfSpread(page);
  if (target == m_current) return false;
  m_current = target;
  Clamp();
  return true;
}

int PdfLayout::NextPage() const {
  const int step = m_mode == kDouble ? 2 : 1;
  // With 5 pages in two-page mode, 2 leads to 4, and 4 stays because 6 is past the end.
  return m_current + step < PageCount() ? m_current + step : m_current;
}

int PdfLayout::PreviousPage() const {
  const int step = m_mode == kDouble ? 2 : 1;
  return m_current - step >= 0 ? m_current - step : m_current;
}

std::vector<int> PdfLayout::Shown() const {
  std::vector<int> pages;
  if (m_pages.empty()) return pages;
  pages.push_back(m_current);
  if (m_mode == kDouble && m_current + 1 < PageCount()) pages.push_back(m_current + 1);
  return pages;
}

SIZE PdfLayout::PagePixelsAt(int page, int zoom) const {
  if (page < 0 || page >= PageCount()) return SIZE{0, 0};
  const PageSize& p = m_pages[page];
  const bool across = m_rotation == 90 || m_rotation == 270;
  const double w = across ? p.height : p.width;
  const double h = across ? p.width : p.height;
  // At least one pixel a side, so a tiny page at a low zoom still has a rectangle.
  return SIZE{std::max(1, PixelsFor(w, zoom)), std::max(1, PixelsFor(h, zoom))};
}

SIZE PdfLayout::Extent() const {
  const std::vector<int> shown = Shown();
  if (shown.empty()) return SIZE{0, 0};
  // Margins and gaps are fixed pixels that do not grow with the zoom; FitZoom relies on this.
  int width = 2 * kMargin, height = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const SIZE s = PagePixels(shown[i]);
    width += s.cx + (i ? kGap : 0);
    height = std::max<int>(height, s.cy);
  }
  return SIZE{width, height + 2 * kMargin};
}

POINT PdfLayout::MaxScroll() const {
  const SIZE e = Extent();
  return POINT{std::max<LONG>(0, e.cx - m_viewWidth), std::max<LONG>(0, e.cy - m_viewHeight)};
}

void PdfLayout::Clamp() {
  const POINT m = MaxScroll();
  m_scrollX = std::max(0, std::min<int>(m_scrollX, m.x));
  m_scrollY = std::max(0, std::min<int>(m_scrollY, m.y));
}

bool PdfLayout::SetScroll(int x, int y) {
  // The comparison comes after clamping, so a scroll against an edge already reached reports no
  // change.
  const int oldX = m_scrollX, oldY = m_scrollY;
  m_scrollX = x;
  m_scrollY = y;
  Clamp();
  return oldX != m_scrollX || oldY != m_scrollY;
}

RECT PdfLayout::PageRect(int page) const {
  const std::vector<int> shown = Shown();
  const SIZE e = Extent();
  // An extent smaller than the view is centred: 820 pixels in a view of 1000 start at 90. A larger
  // one starts at 0 and only the scroll position moves it.
  const int ox = std::max<int>(0, (m_viewWidth - e.cx) / 2) - m_scrollX;
  const int oy = std::max<int>(0, (m_viewHeight - e.cy) / 2) - m_scrollY;
  int left = ox + kMargin;
  const int inner = e.cy - 2 * kMargin;
  for (int p : shown) {
    const SIZE s = PagePixels(p);
    if (p == page) {
      // A page shorter than its neighbour is centred against the taller one.
      const int top = oy + kMargin + (inner - s.cy) / 2;
      return RECT{left, top, left + s.cx, top + s.cy};
    }
    left += s.cx + kGap;
  }
  // A page not on screen has an empty rectangle.
  return RECT{0, 0, 0, 0};
}

RECT PdfLayout::ShownRect() const {
  RECT all = {0, 0, 0, 0};
  for (int p : Shown()) {
    RECT r = PageRect(p);
    UnionRect(&all, &all, &r);
  }
  return all;
}

int PdfLayout::FitZoom(int fitMode, int viewWidth, int viewHeight) const {
  const std::vector<int> shown = Shown();
  if (shown.empty() || (fitMode != kFitWidth && fitMode != kFitPage)) return m_zoom;
  // Pixels at zoom z are points * z / 75 (96 per inch at 100 %).
  double width = 0, height = 0;
  const bool across = m_rotation == 90 || m_rotation == 270;
  for (int p : shown) {
    width += across ? m_pages[p].height : m_pages[p].width;
    height = std::max(height, across ? m_pages[p].width : m_pages[p].height);
  }
  // The fixed gaps come off the view before the points are scaled. One page 600 points wide in a
  // view of 820 gives (820 - 20) * 75 / 600 = 100 percent. The fraction is cut off, not rounded
  // up, so that the page does not outgrow the view.
  const int gaps = 2 * kMargin + (static_cast<int>(shown.size()) - 1) * kGap;
  double zoom = (viewWidth - gaps) * 75.0 / width;
  if (fitMode == kFitPage) zoom = std::min(zoom, (viewHeight - 2 * kMargin) * 75.0 / height);
  const int z = static_cast<int>(zoom);
  return std::max<int>(kMinZoom, std::min<int>(kMaxZoom, z));
}

int PdfLayout::PageHeight() const {
  int height = 0;
  for (int p : Shown()) height = std::max<int>(height, PagePixels(p).cy);
  return height;
}

int PdfLayout::ScrollFor(int fraction) const {
  fraction = std::max(0, std::min(fraction, 10000));
  // Rounds up, so that any fraction above 0 moves at least one pixel on a page with height;
  // ScrollFraction searches against this same rounding.
  return static_cast<int>((static_cast<long long>(fraction) * PageHeight() + 9999) / 10000);
}

int PdfLayout::ScrollFraction() const {
  // Starts from the plain quotient and steps to the smallest fraction that ScrollFor maps back. At
  // height 842 and scroll 100 the quotient is 1187, but 1176 still gives 100 and 1175 gives 99, so
  // the result is 1176.
  const int height = PageHeight();
  if (height <= 0 || m_scrollY <= 0) return 0;
  // The smallest fraction that comes back to this very place: a position text read back at
  // the same zoom gives the same text again.
  int f = static_cast<int>(static_cast<long long>(m_scrollY) * 10000 / height);
  while (f > 0 && ScrollFor(f - 1) >= m_scrollY) --f;
  while (f < 10000 && ScrollFor(f) < m_scrollY) ++f;
  return f;
}

void PdfLayout::SetScrollFraction(int fraction) {
  m_scrollY = ScrollFor(fraction);
  Clamp();
}

}  // namespace pdfengine
