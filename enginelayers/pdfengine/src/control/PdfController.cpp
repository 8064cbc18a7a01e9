/*
 * Holds the document's view state without a window: navigation, zoom and resize calls change one
 * shared layout, and the rest is worked out from it. Geometry changes put the scroll fraction
 * back, so the reader stays at the same place on the page. A caller changes the state first, then
 * asks for reports, which compare the layout with the values last told, and for a schedule, which
 * turns the layout into picture requests and leaves out those the caller already has.
 */
#include "control/PdfController.h"

#include <algorithm>

#include "render/PageRenderer.h"

namespace pdfengine {

// No fit is applied here; it comes with the next resize, turn, mode change or GoTo.
void PdfController::Open(std::vector<PageSize> pages, std::vector<int> headingPages) {
  m_layout.SetPages(std::move(pages));
  m_headingPages = std::move(headingPages);
}

// ---- layout, zoom and fit ----

void PdfController::ApplyFit() {
  if (m_fitMode != PdfLayout::kFitWidth && m_fitMode != PdfLayout::kFitPage) return;
  const SIZE view = m_layout.View();
  if (view.cx <= 0 || view.cy <= 0) return;
  // Read before the zoom changes, since the scroll in pixels means another place once the page has
  // another size.
  const int fraction = m_layout.ScrollFraction();
  m_layout.SetZoom(m_layout.FitZoom(m_fitMode, view.cx, view.cy));
  m_layout.SetScrollFraction(fraction);
}

bool PdfController::SetPageMode(int mode) {
  if (mode == m_layout.Mode()) return false;
  m_layout.SetMode(mode);
  ApplyFit();
  return true;
}

void PdfController::SetZoom(int percent) {
  // Cleared first, or the next resize or turn would fit again and replace the reader's zoom.
  m_fitMode = 0;
  const int fraction = m_layout.ScrollFraction();
  m_layout.SetZoom(percent);
  m_layout.SetScrollFraction(fraction);
}

void PdfController::SetFitMode(int mode) {
  m_fitMode = mode;
  ApplyFit();
}

void PdfController::Turn(bool clockwise) {
  m_layout.Turn(clockwise);
  ApplyFit();
}

void PdfController::Resize(int width, int height) {
  m_layout.SetView(width, height);
  ApplyFit();
}

bool PdfController::FitZoomFor(int kind, int width, int height, int* zoom) const {
  if (PageCount() == 0) return false;
  if (width <= 0) width = m_layout.View().cx;
  if (height <= 0) height = m_layout.View().cy;
  if (width <= 0 || height <= 0) return false;
  *zoom = m_layout.FitZoom(kind == PdfLayout::kFitPage ? PdfLayout::kFitPage : PdfLayout::kFitWidth,
                           width, height);
  return true;
}

bool PdfController::SetPaper(COLORREF paper) {
  // The colour is part of what RequestFor returns, so a new one makes the shown pages wanted
  // again.
  if (paper == m_paper) return false;
  m_paper = paper;
  return true;
}

// ---- the reading place ----

bool PdfController::GoTo(int page, int fraction) {
  if (PageCount() == 0) return false;
  m_layout.SetCurrent(page);
  // The fit comes after the page is set and before the fraction, so that the fraction is applied
  // at the final zoom.
  ApplyFit();
  m_layout.SetScrollFraction(fraction);
  return true;
}

bool PdfController::PrevPage() {
  // The layout answers with the current page when there is none before it; false then tells the
  // caller that nothing moved.
  return m_layout.PreviousPage() != m_layout.Current() && GoTo(m_layout.PreviousPage(), 0);
}

bool PdfController::NextPage() {
  return m_layout.NextPage() != m_layout.Current() && GoTo(m_layout.NextPage(), 0);
}

bool PdfController::ScrollBy(int lines) {
  if (PageCount() == 0) return false;
  const POINT at = m_layout.Scroll();
  const POINT most = m_layout.MaxScroll();
  // Positive lines move up. The sum is 64-bit so that a huge line count cannot overflow.
  const long long y = at.y - static_cast<long long>(lines) * kLinePixels;
  // The page turns only when the scroll already stands at the edge: from 100, three lines up give
  // -20, which is clamped to 0, and the next call goes to the previous page, at its bottom
  // (10000).
  if (y < 0 && at.y == 0)
    return m_layout.PreviousPage() != m_layout.Current() && GoTo(m_layout.PreviousPage(), 10000);
  if (y > most.y && at.y == most.y) return NextPage();
  return m_layout.SetScroll(
      at.x, static_cast<int>(std::max<long long>(0, std::min<long long>(y, most.y))));
}

ZQPosition PdfController::Position() const {
  // The layout counts pages from 0 and a position from 1, which leaves 0 to mean that there are no
  // pages.
  const int page = PageCount() ? m_layout.Current() + 1 : 0;
  return ZQPosition{page, page, 0, m_layout.ScrollFraction()};
}

bool PdfController::GoToPositionText(const wchar_t* position) {
  if (!position) return false;
  ZQPosition pos = {0, 0, 0, 0};
  ZQParsePosition(position, &pos);
  // A text that names no page, or a negative one, goes to the first page.
  return GoTo(std::max(1, PageOf(pos)) - 1, pos.currentpos);
}

bool PdfController::GoToOffsetText(const wchar_t* offset) {
  if (!offset) return false;
  const int page = zqposition_detail::ReadInt(offset);
  const wchar_t* comma = wcschr(offset, L',');
  // "12,2500" goes to page index 11 at fraction 2500; without a comma the place is the page's top.
  const int place = comma ? std::min(9999, std::max(0, zqposition_detail::ReadInt(comma + 1))) : 0;
  return GoTo(std::max(1, page) - 1, place);
}

std::wstring PdfController::PositionText() const {
  wchar_t text[ZQ_POSITION_TEXT_MAX];
  ZQFormatPosition(Position(), text);
  return text;
}

// ---- reports ----

int PdfController::HeadingOf(int page) const {
  // Start pages need not ascend, so the whole list is searched for the greatest one not past the
  // page, and among equals the later heading wins. With starts 1, 5, 0, 5, 3, page 6 gives index 3
  // and page 4 gives index 4.
  int found = -1;
  for (size_t i = 0; i < m_headingPages.size(); ++i) {
    const int p = m_headingPages[i];
    if (p > 0 && p <= page && (found < 0 || p >= m_headingPages[found]))
      found = static_cast<int>(i);
  }
  return found;
}

void PdfController::Report(IPdfReportSink& sink) {
  if (PageCount() == 0) return;
  const SIZE extent = m_layout.Extent();
  if (extent.cx != m_toldExtent.cx || extent.cy != m_toldExtent.cy) {
    // Each told value is stored before its sink call, so a sink that calls back into Report is not
    // told the same change twice.
    m_toldExtent = extent;
    sink.ExtentChanged(extent);
  }
  const POINT scroll = m_layout.Scroll();
  if (scroll.x != m_toldScroll.x || scroll.y != m_toldScroll.y) {
    m_toldScroll = scroll;
    sink.ScrollChanged(scroll);
  }
  if (m_layout.Current() != m_toldPage) {
    m_toldPage = m_layout.Current();
    sink.PageChanged();
  }
  // A page before every heading leaves the last one told as it is.
  const int chapter = HeadingOf(m_layout.Current() + 1);
  if (chapter >= 0 && chapter != m_toldChapter) {
    m_toldChapter = chapter;
    sink.ChapterChanged(chapter);
  }
}

void PdfController::ReportShown(IPdfReportSink& sink) {
  // Just the last page told is remembered, so a page returned to after another one is told again.
  if (PageCount() == 0 || m_toldShown == m_layout.Current()) return;
  m_toldShown = m_layout.Current();
  const bool first = !m_firstShown;
  m_firstShown = true;
  sink.PageShown(m_layout.Current() + 1, first);
}

// ---- what is wanted ----

RenderRequest PdfController::RequestFor(int page) const {
  RenderRequest r;
  r.page = page;
  r.zoom = m_layout.Zoom();
  r.rotation = m_layout.Rotation();
  r.paper = m_paper;
  const SIZE size = m_layout.PagePixels(page);
  // Multiplied as double because 50000 by 50000 pixels would overflow a 32-bit integer.
  if (static_cast<double>(size.cx) * size.cy <= PageRenderer::kMaxPixels) {
    r.slice = RECT{0, 0, size.cx, size.cy};
    return r;
  }
  // The part in view, widened to a grid so that small scrolls reuse the slice.
  const RECT place = m_layout.PageRect(page);
  const SIZE view = m_layout.View();
  // In page pixels: a page whose top is at -1300 in a view 800 high is seen from 1300 to 2100.
  RECT seen = {std::max<LONG>(0, -place.left), std::max<LONG>(0, -place.top),
               std::min<LONG>(size.cx, view.cx - place.left),
               std::min<LONG>(size.cy, view.cy - place.top)};
  // A page out of view would give an empty or inverted rectangle; one pixel keeps the slice valid.
  if (seen.right <= seen.left || seen.bottom <= seen.top) seen = RECT{0, 0, 1, 1};
  // Rounded outwards to 512 with 256 more on each side: seen rows 1300 to 2100 give 768 to 2816,
  // and so do 1400 to 2200, so that scroll asks for the same picture.
  RECT slice = {seen.left / kSliceGrid * kSliceGrid - kSliceGrid / 2,
                seen.top / kSliceGrid * kSliceGrid - kSliceGrid / 2,
                (seen.right / kSliceGrid + 1) * kSliceGrid + kSliceGrid / 2,
                (seen.bottom / kSliceGrid + 1) * kSliceGrid + kSliceGrid / 2};
  slice.left = std::max<LONG>(0, slice.left);
  slice.top = std::max<LONG>(0, slice.top);
  slice.right = std::min<LONG>(size.cx, slice.right);
  slice.bottom = std::min<LONG>(size.cy, slice.bottom);
  // The margin can push the slice over the limit; then just the seen part is asked for, and it
  // changes with each scroll.
  if (static_cast<double>(slice.right - slice.left) * (slice.bottom - slice.top) >
      PageRenderer::kMaxPixels)
    slice = seen;
  r.slice = slice;
  return r;
}

PageSchedule PdfController::Schedule(const std::function<bool(const RenderRequest&)>& drawn) const {
  PageSchedule schedule;
  const SIZE view = m_layout.View();
  if (view.cx <= 0 || view.cy <= 0) return schedule;  // nothing is seen yet
  schedule.seen = true;
  auto want = [&](int page, bool shown) {
    // Pages outside the document are dropped here, so the loops below need no bounds of their own.
    if (page < 0 || page >= PageCount()) return;
    const RenderRequest r = RequestFor(page);
    const SIZE s = m_layout.PagePixels(page);
    // Neighbours too large for one picture wait until they are shown.
    if (!shown && (r.slice.right - r.slice.left != s.cx || r.slice.bottom - r.slice.top != s.cy))
      return;
    // Counted before the drawn check, since the cache has to hold the finished pictures too; four
    // bytes a pixel.
    schedule.bytes +=
        static_cast<size_t>(r.slice.right - r.slice.left) * (r.slice.bottom - r.slice.top) * 4;
    if (!drawn(r)) schedule.wanted.push_back(r);
  };
  for (int p : m_layout.Shown()) want(p, true);
  const int step = m_layout.Mode() == PdfLayout::kDouble ? 2 : 1;
  const int first = m_layout.Current();
  // From page index 4 in double mode this asks for 6, 7, 8, 9 and then 2, 3; in single mode for 5,
  // 6 and then 3.
  for (int k = 1; k <= kSpreadsAhead; ++k)
    for (int i = 0; i < step; ++i) want(first + k * step + i, false);
  for (int k = 1; k <= kSpreadsBehind; ++k)
    for (int i = 0; i < step; ++i) want(first - k * step + i, false);
  return schedule;
}

RenderRequest PdfController::ThumbnailRequest(int page) const {
  RenderRequest r;
  // Zoom, paper and slice keep their defaults, so changing those leaves the request for a
  // thumbnail the same.
  r.page = page;
  r.rotation = m_layout.Rotation();
  r.boxWidth = m_thumbWidth;
  r.boxHeight = m_thumbHeight;
  return r;
}

bool PdfController::SetThumbnailSize(int width, int height) {
  if (!ValidThumbnailSize(width, height)) return false;
  if (width == m_thumbWidth && height == m_thumbHeight) return false;
  m_thumbWidth = width;
  m_thumbHeight = height;
  return true;
}

std::vector<int> PdfController::ThumbnailsWanted(const std::function<bool(int)>& made) const {
  std::vector<int> wanted;
  const int current = m_layout.Current();
  auto want = [&](int page) {
    if (page >= 0 && page < PageCount() && !made(page)) wanted.push_back(page);
  };
  // From page 10 the order is 10, 9, 11, 8, 12 and so on, out to 12 pages each way.
  want(current);
  // At the same distance the page behind comes first.
  for (int d = 1; d <= kThumbnailsAround; ++d) {
    want(current - d);
    want(current + d);
  }
  return wanted;
}

std::vector<int> PdfController::ThumbnailsToTrim(int count,
                                                 const std::function<bool(int)>& made) const {
  std::vector<int> trimmed;
  const int current = m_layout.Current();
  // Farthest first, from both ends towards the reading place.
  for (int lo = 0, hi = PageCount() - 1; count > kMaxThumbnails && lo <= hi;) {
    // Takes the end farther from the current page, the later page on a tie. With ten pages and
    // current 3, pages 9, 8, 7 and 6 go before page 0. Pages without a thumbnail are passed over
    // and do not lower the count.
    const int i = current - lo > hi - current ? lo++ : hi--;
    if (made(i)) {
      trimmed.push_back(i);
      --count;
    }
  }
  return trimmed;
}

}  // namespace pdfengine
