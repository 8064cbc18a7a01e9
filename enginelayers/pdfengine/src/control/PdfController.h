// What the document decides without a window, a worker or a file: the layout with its page
// mode, zoom, fit and view size, the reading place and how it moves, what the reader was last
// told and what to tell it now, and which pictures and thumbnails are wanted in which order.
// The document adapts the interface to it, hands its lists to the workers and its reports to
// the notifier.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ZQPosition.h"
#include "library/PageTable.h"
#include "render/RenderJob.h"
#include "layout/PdfLayout.h"

namespace pdfengine {

// Tells the reader: the controller decides what changed, this says it.
class IPdfReportSink {
 public:
  virtual void ExtentChanged(SIZE extent) = 0;
  virtual void ScrollChanged(POINT scroll) = 0;
  virtual void PageChanged() = 0;
  // heading: the index of the chapter heading in reading order.
  virtual void ChapterChanged(int heading) = 0;
  // page 1-based; first: the first page shown since the open.
  virtual void PageShown(int page, bool first) = 0;

 protected:
  ~IPdfReportSink() = default;
};

// The shown pages' pictures and their neighbours', in the order they are wanted.
struct PageSchedule {
  bool seen = false;                  // false while the view has no size: nothing is wanted
  std::vector<RenderRequest> wanted;  // those not drawn yet, shown pages first
  size_t bytes = 0;                   // what all of them take, drawn or not
};

class PdfController {
 public:
  enum : int { kLinePixels = 40 };
  // Neighbours drawn ahead of the reading place, in spreads.
  enum : int { kSpreadsAhead = 2, kSpreadsBehind = 1 };
  // The most thumbnails kept at once; those made around the reading place once the list is
  // wanted.
  enum : int { kMaxThumbnails = 1500, kThumbnailsAround = 12 };
  // A page too large to render whole is rendered in slices around what is seen.
  enum : int { kSliceGrid = 512 };

  // The pages, and the 1-based first page of each chapter heading in reading order (0: none).
  void Open(std::vector<PageSize> pages, std::vector<int> headingPages);
  const PdfLayout& Layout() const { return m_layout; }
  int PageCount() const { return m_layout.PageCount(); }

  // ---- layout, zoom and fit: each keeps the place on the page ----
  // False when the mode is already that.
  bool SetPageMode(int mode);
  // A zoom of the reader's own ends fitting.
  void SetZoom(int percent);
  // 0 none, PdfLayout::kFitWidth or kFitPage; a fitted document stays fitted across a resize,
  // a turn and a page mode.
  void SetFitMode(int mode);
  int FitMode() const { return m_fitMode; }
  void Turn(bool clockwise);
  void Resize(int width, int height);
  // The zoom that fits a view of that size (the view's own where one is not positive); false
  // without pages or a size.
  bool FitZoomFor(int kind, int width, int height, int* zoom) const;
  // The page colour the pictures are drawn on; false when it is already that.
  bool SetPaper(COLORREF paper);

  // ---- the reading place: each true when the view changed and has to show it ----
  bool GoTo(int page, int fraction);
  bool FirstPage() { return GoTo(0, 0); }
  bool LastPage() { return GoTo(PageCount() - 1, 0); }
  bool PrevPage();
  bool NextPage();
  bool SetScroll(int x, int y) { return m_layout.SetScroll(x, y); }
  // Past the top or bottom of the page the reading goes on to the next one.
  bool ScrollBy(int lines);
  ZQPosition Position() const;
  // The 1-based page a position names (its page, else its offset); 0 when none.
  static int PageOf(const ZQPosition& position) {
    return position.page > 0 ? position.page : position.offset;
  }
  bool GoToPositionText(const wchar_t* position);
  // A PDF offset counts pages: the page number, and after a comma the place on the page.
  bool GoToOffsetText(const wchar_t* offset);
  std::wstring PositionText() const;

  // ---- reports ----
  // What changed since the last report: extent, scroll, page, chapter, in that order.
  void Report(IPdfReportSink& sink);
  // The shown pages have their pictures: the page shown, once a page.
  void ReportShown(IPdfReportSink& sink);

  // ---- what is wanted ----
  RenderRequest RequestFor(int page) const;
  // drawn: the picture of that request is already there.
  PageSchedule Schedule(const std::function<bool(const RenderRequest&)>& drawn) const;
  RenderRequest ThumbnailRequest(int page) const;
  // False when the size is already that (or out of range: see ValidThumbnailSize).
  bool SetThumbnailSize(int width, int height);
  static bool ValidThumbnailSize(int width, int height) {
    return width > 0 && height > 0 && width <= 1024 && height <= 1024;
  }
  // The thumbnails around the reading place not made yet, nearest first.
  std::vector<int> ThumbnailsWanted(const std::function<bool(int)>& made) const;
  // Which of count made thumbnails go to keep kMaxThumbnails: the farthest from the reading
  // place first, from both ends.
  std::vector<int> ThumbnailsToTrim(int count, const std::function<bool(int)>& made) const;

 private:
  void ApplyFit();
  // The heading a 1-based page belongs to: the last in reading order that starts on or before
  // it; -1 when the page comes before every heading.
  int HeadingOf(int page) const;

  PdfLayout m_layout;
  int m_fitMode = 0;
  COLORREF m_paper = RGB(255, 255, 255);
  int m_thumbWidth = 94;
  int m_thumbHeight = 120;
  std::vector<int> m_headingPages;
  // What the reader was last told.
  SIZE m_toldExtent = {-1, -1};
  POINT m_toldScroll = {-1, -1};
  int m_toldPage = -1;
  int m_toldChapter = -1;
  int m_toldShown = -1;
  bool m_firstShown = false;
};

}  // namespace pdfengine
