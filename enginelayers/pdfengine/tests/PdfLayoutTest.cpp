// The layout's arithmetic on pages of mixed sizes: spreads, scroll limits, centring and the
// place inside a page as a fraction.
#include <gtest/gtest.h>

#include "layout/PdfLayout.h"

using pdfengine::PageSize;
using pdfengine::PdfLayout;

namespace {

// Sizes are in points, the view in pixels. Page 1 is landscape and page 2 is smaller than the
// view; the tests pick them by index.
PdfLayout Mixed() {
  PdfLayout layout;
  layout.SetPages({{595, 842}, {842, 595}, {300, 300}, {595, 842}, {595, 842}});
  layout.SetView(800, 600);
  return layout;
}

TEST(PdfLayout, SpreadsStartOnOddPagesAndTheLastMayStandAlone) {
  PdfLayout layout = Mixed();
  layout.SetMode(PdfLayout::kDouble);
  struct Case {
    int asked, current, next, previous;
    size_t shown;
  } cases[] = {{0, 0, 2, 0, 2}, {1, 0, 2, 0, 2}, {3, 2, 4, 0, 2}, {4, 4, 4, 2, 1}};
  // Indexes count from 0, so the spreads are 0-1, 2-3 and 4 alone. Asking for 3 lands on 2, with 4
  // next and 0 before; from 4 there is no next, so it answers 4 itself.
  for (const Case& c : cases) {
    layout.SetCurrent(c.asked);
    EXPECT_EQ(c.current, layout.Current()) << c.asked;
    EXPECT_EQ(c.next, layout.NextPage()) << c.asked;
    EXPECT_EQ(c.previous, layout.PreviousPage()) << c.asked;
    EXPECT_EQ(c.shown, layout.Shown().size()) << c.asked;
  }
  // Going back to single pages keeps the left page.
  layout.SetCurrent(3);
  layout.SetMode(PdfLayout::kSingle);
  EXPECT_EQ(2, layout.Current());
}

TEST(PdfLayout, ASmallPageIsCentredAndALargeOneScrollsWithinItsExtent) {
  PdfLayout layout = Mixed();
  layout.SetCurrent(2);  // 300 x 300 points: 400 x 400 pixels at 100 %
  EXPECT_EQ(400, layout.PagePixels(2).cx);
  RECT r = layout.PageRect(2);
  // Half of what the page leaves free: (800 - 400) / 2 across and (600 - 400) / 2 down.
  EXPECT_EQ(200, r.left);
  EXPECT_EQ(100, r.top);
  EXPECT_FALSE(layout.SetScroll(50, 50)) << "nothing to scroll";
  layout.SetCurrent(0);
  layout.SetZoom(200);
  const SIZE e = layout.Extent();
  // 595 points at 96 pixels to 72 points and 200 % are 1586.67, rounded to 1587, with a margin on
  // either side.
  EXPECT_EQ(PdfLayout::kMargin * 2 + 1587, e.cx);
  EXPECT_TRUE(layout.SetScroll(100000, 100000));
  EXPECT_EQ(e.cx - 800, layout.Scroll().x);
  EXPECT_EQ(e.cy - 600, layout.Scroll().y);
  r = layout.PageRect(0);
  EXPECT_EQ(PdfLayout::kMargin - layout.Scroll().x, r.left);
}

TEST(PdfLayout, ThePlaceInAPageSurvivesAZoomAsAFraction) {
  PdfLayout layout = Mixed();
  layout.SetZoom(150);
  layout.SetScroll(0, 700);
  const int fraction = layout.ScrollFraction();
  layout.SetZoom(300);
  layout.SetScrollFraction(fraction);
  // The scroll grows with the zoom, 700 * 300 / 150 = 1400; the tolerance of 1 allows for the
  // fraction being a whole number.
  EXPECT_NEAR(1400, layout.Scroll().y, 1);
  layout.SetScrollFraction(20000);  // out of range: the bottom
  EXPECT_EQ(layout.MaxScroll().y, layout.Scroll().y);
}

TEST(PdfLayout, TurningALandscapePageMakesItUpright) {
  PdfLayout layout = Mixed();
  layout.SetCurrent(1);
  const int wide = layout.FitZoom(PdfLayout::kFitWidth, 800, 600);
  layout.Turn(true);
  EXPECT_EQ(90, layout.Rotation());
  EXPECT_GT(layout.PagePixels(1).cy, layout.PagePixels(1).cx);
  // Turned, the page is 595 points wide instead of 842, so it can be enlarged more before it fills
  // the same width.
  EXPECT_GT(layout.FitZoom(PdfLayout::kFitWidth, 800, 600), wide);
  layout.Turn(false);
  layout.Turn(false);
  // From 90 two turns back pass 0 and wrap to 270, not to -90.
  EXPECT_EQ(270, layout.Rotation());
}

}  // namespace
