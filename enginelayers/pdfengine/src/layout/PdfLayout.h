// Where the pages stand in the view window: the current page or spread at the zoom and turn,
// the document extent the scroll bars cover, the scroll position, the page rectangles and
// the zoom that fits a page. Plain arithmetic, no window and no library.
#pragma once

#include <windows.h>

#include <vector>

#include "library/PageTable.h"

namespace pdfengine {

class PdfLayout {
 public:
  enum : int { kMargin = 10, kGap = 10, kMinZoom = 5, kMaxZoom = 1600 };
  enum : int { kSingle = 1, kDouble = 3 };
  enum : int { kFitWidth = 2, kFitPage = 3 };

  void SetPages(std::vector<PageSize> pages);
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  const PageSize& Page(int index) const { return m_pages[index]; }

  int Mode() const { return m_mode; }
  // 1 single or 3 two pages; the current page moves to the first page of its spread.
  void SetMode(int mode);
  int Zoom() const { return m_zoom; }
  void SetZoom(int zoom);
  int Rotation() const { return m_rotation; }
  // Turns a quarter: clockwise (true) or anticlockwise.
  void Turn(bool clockwise);
  void SetView(int width, int height);
  SIZE View() const { return SIZE{m_viewWidth, m_viewHeight}; }

  // 0-based current page: the left page of a spread.
  int Current() const { return m_current; }
  // Goes to the page (or its spread); false when nothing changed.
  bool SetCurrent(int page);
  int FirstOfSpread(int page) const;
  int NextPage() const;      // the next page or spread start; Current() at the end
  int PreviousPage() const;  // the previous one; Current() at the start
  // The pages on screen: the current one, and its right neighbour in two-page mode.
  std::vector<int> Shown() const;

  // A page's size in pixels at the zoom, turned.
  SIZE PagePixels(int page) const { return PagePixelsAt(page, m_zoom); }
  SIZE PagePixelsAt(int page, int zoom) const;
  SIZE Extent() const;
  POINT Scroll() const { return POINT{m_scrollX, m_scrollY}; }
  // Clamps to the extent; false when nothing changed.
  bool SetScroll(int x, int y);
  POINT MaxScroll() const;
  RECT PageRect(int page) const;  // in view client coordinates
  RECT ShownRect() const;         // the union of the shown pages' rectangles

  // The zoom (percent) at which the shown pages fit a view of that size: 2 the width,
  // 3 the whole page.
  int FitZoom(int fitMode, int viewWidth, int viewHeight) const;

  // The vertical place on the page in ten-thousandths of the page's height (the position
  // text's last value: it holds across zooms), and back.
  int ScrollFraction() const;
  void SetScrollFraction(int fraction);

 private:
  void Clamp();
  int PageHeight() const;  // the tallest shown page, in pixels
  int ScrollFor(int fraction) const;

  std::vector<PageSize> m_pages;
  int m_mode = kSingle;
  int m_zoom = 100;
  int m_rotation = 0;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  int m_current = 0;
  int m_scrollX = 0;
  int m_scrollY = 0;
};

}  // namespace pdfengine
