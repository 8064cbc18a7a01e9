// The document's controller on its own, without a window, a worker or a file: the zoom a fit
// gives across resizes and the reader's own zooms, the reading place and its text, what is
// told to the reader and when, and the order in which pictures and thumbnails are wanted.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "control/PdfController.h"

using pdfengine::PageSchedule;
using pdfengine::PageSize;
using pdfengine::PdfController;
using pdfengine::PdfLayout;
using pdfengine::RenderRequest;

namespace {

// 600 x 800 points: 800 x 1067 pixels at 100 % (a pixel is 0.75 point).
const PageSize kPortrait = {600, 800};
// The portrait sheet on its side, 1067 x 800 pixels at 100 %, so going to it changes the extent
// even when the zoom stays the same.
const PageSize kLandscape = {800, 600};

std::vector<PageSize> Pages(int count, PageSize size = kPortrait) {
  return std::vector<PageSize>(static_cast<size_t>(count), size);
}

// Writes down what the reader is told, one line a notice.
class Recorder : public pdfengine::IPdfReportSink {
 public:
  void ExtentChanged(SIZE e) override {
    Add("extent " + std::to_string(e.cx) + "x" + std::to_string(e.cy));
  }
  void ScrollChanged(POINT s) override {
    Add("scroll " + std::to_string(s.x) + "," + std::to_string(s.y));
  }
  void PageChanged() override { Add("page"); }
  void ChapterChanged(int heading) override { Add("chapter " + std::to_string(heading)); }
  void PageShown(int page, bool first) override {
    Add("shown " + std::to_string(page) + (first ? " first" : ""));
  }
  // Swapping hands over the notices and empties the list at once, so each step is compared with
  // its own notices and not with those of the steps before it.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(m_told);
    return out;
  }

 private:
  void Add(std::string line) { m_told.push_back(std::move(line)); }
  std::vector<std::string> m_told;
};

std::vector<int> PagesOf(const std::vector<RenderRequest>& requests) {
  std::vector<int> pages;
  for (const RenderRequest& r : requests) pages.push_back(r.page);
  return pages;
}

// The steps share one controller and build on each other, so their order matters: moving or
// dropping one changes the view, fit, mode or turn that later expectations start from.
TEST(PdfController, AFitHoldsAcrossResizesTurnsAndModesUntilAZoomOfTheReadersOwn) {
  PdfController c;
  c.Open(Pages(6), {});
  // Each step on the state the steps before it left.
  struct Step {
    const char* what;
    std::function<void(PdfController&)> act;
    int zoom, fit;
    // The pages at this zoom with a margin of 10 pixels on each side, and 10 more between two
    // pages of a spread: one page at 100 % gives 800 + 20 by 1067 + 20, that is 820 x 1087.
    SIZE extent;
  } steps[] = {
      {"a view, no fit", [](PdfController& k) { k.Resize(820, 600); }, 100, 0, {820, 1087}},
      {"a resize without a fit keeps the zoom",
       [](PdfController& k) { k.Resize(1020, 600); }, 100, 0, {820, 1087}},
      {"fit width",
       [](PdfController& k) { k.SetFitMode(PdfLayout::kFitWidth); }, 125, 2, {1020, 1353}},
      {"a narrower view, still fitted",
       [](PdfController& k) { k.Resize(420, 600); }, 50, 2, {420, 553}},
      {"fit page, the height decides", [](PdfController& k) {
         // The height of 600 less 20 of margins leaves 580 for a page of 1067 pixels, 54.4 %, cut
         // down to 54; the width alone would allow 100 %.
         k.Resize(820, 600);
         k.SetFitMode(PdfLayout::kFitPage);
       }, 54, 3, {452, 596}},
      {"the reader's zoom ends the fit",
       [](PdfController& k) { k.SetZoom(80); }, 80, 0, {660, 873}},
      {"so a resize keeps it", [](PdfController& k) { k.Resize(1020, 600); }, 80, 0, {660, 873}},
      {"two pages fitted to the width", [](PdfController& k) {
         // The width of 1020 less 30 for margins and gap leaves 990 for two pages of 800 pixels,
         // 61.9 %, cut to 61. The mode changes after the fit is set, so this also shows that a
         // change of mode fits again. Turned, the same 990 hold two pages of 1067 pixels, 46.4 %,
         // hence 46 in the next step.
         k.SetFitMode(PdfLayout::kFitWidth);
         k.SetPageMode(PdfLayout::kDouble);
       }, 61, 2, {1006, 671}},
      {"a turn fits the turned spread", [](PdfController& k) { k.Turn(true); }, 46, 2, {1012, 388}},
      {"a view of no size keeps the zoom",
       [](PdfController& k) { k.Resize(0, 0); }, 46, 2, {1012, 388}},
      {"a view smaller than the margins fits at the least zoom",
       [](PdfController& k) { k.Resize(30, 30); },
       PdfLayout::kMinZoom, 2, {20 + 53 + 10 + 53, 40 + 20}},
      {"no fit keeps the least zoom", [](PdfController& k) {
         // The fit has to end before the view grows: with the fit still on, the resize to 1020
         // would bring the zoom back to 46 instead of leaving it at the least.
         k.SetFitMode(0);
         k.Resize(1020, 600);
       }, PdfLayout::kMinZoom, 0, {20 + 53 + 10 + 53, 40 + 20}},
  };
  for (const Step& s : steps) {
    s.act(c);
    EXPECT_EQ(s.zoom, c.Layout().Zoom()) << s.what;
    EXPECT_EQ(s.fit, c.FitMode()) << s.what;
    EXPECT_EQ(s.extent.cx, c.Layout().Extent().cx) << s.what;
    EXPECT_EQ(s.extent.cy, c.Layout().Extent().cy) << s.what;
  }
  // The reader's fit question is answered for the view it names, or the view's own size.
  int zoom = 0;
  // Zero for both sides stands for the view's own 1020 x 600. In the next question only the height
  // is zero, so the named width of 1030 is used with the view's height of 600.
  EXPECT_TRUE(c.FitZoomFor(PdfLayout::kFitPage, 0, 0, &zoom));
  EXPECT_EQ(c.Layout().FitZoom(PdfLayout::kFitPage, 1020, 600), zoom);
  EXPECT_TRUE(c.FitZoomFor(7, 1030, 0, &zoom)) << "any other kind fits the width";
  EXPECT_EQ(c.Layout().FitZoom(PdfLayout::kFitWidth, 1030, 600), zoom);
  PdfController empty;
  EXPECT_FALSE(empty.FitZoomFor(PdfLayout::kFitWidth, 800, 600, &zoom)) << "no pages";
  // Pages alone are not enough: this controller was never resized, so with zeros asked for there
  // is no size to fit to.
  empty.Open(Pages(1), {});
  EXPECT_FALSE(empty.FitZoomFor(PdfLayout::kFitWidth, 0, 0, &zoom)) << "no view and none named";
}

// The width decides the zoom, 800 of 820 pixels and then 600 of 620, so the resize goes from 100 %
// to 75 % and the page shrinks under the reading place. The place must be kept as a part of the
// page and not as a pixel offset, which would land further down.
TEST(PdfController, AFittedPageKeepsItsPlaceOnThePageAcrossAResize) {
  PdfController c;
  c.Open(Pages(3), {});
  c.Resize(820, 300);
  c.SetFitMode(PdfLayout::kFitWidth);
  // The second number is a place on the page in ten-thousandths of its height, so 5000 is the
  // middle.
  ASSERT_TRUE(c.GoTo(1, 5000));
  c.Resize(620, 300);
  EXPECT_EQ(75, c.Layout().Zoom());
  EXPECT_EQ(1, c.Layout().Current());
  // Half-way down the page, now 800 pixels tall (the fraction told names the first of them).
  EXPECT_EQ(400, c.Layout().Scroll().y);
}

// Positive line counts scroll up and negative ones down. A scroll that meets an edge stops there,
// however many lines are left; the page turns only when the scroll starts at that edge.
TEST(PdfController, ScrollingPastAPageEdgeTurnsThePageAndTheEndsStayPut) {
  PdfController c;
  c.Open(Pages(3), {});
  c.Resize(820, 600);  // 487 pixels to scroll on each page
  const int most = c.Layout().MaxScroll().y;
  ASSERT_EQ(1087 - 600, most);
  // Places round up to a whole pixel: 374 ten-thousandths of 1067 are 39.9, which gives the 40
  // pixels of one line. The cases below rely on this to start exactly one line from the top.
  c.GoTo(1, 374);
  ASSERT_EQ(PdfController::kLinePixels, c.Layout().Scroll().y) << "a line below the top";
  struct Case {
    const char* what;
    // Where the case starts: 4000 is pixel 427, 60 short of the bottom, and 10000 would be pixel
    // 1067, which is held to the most scroll, 487.
    int page, fraction, lines;
    bool changed;
    int pageAfter, scrollAfter;
  } cases[] = {
      {"down inside a page", 1, 0, -2, true, 1, 2 * PdfController::kLinePixels},
      {"up past the top stops at it", 1, 374, 2, true, 1, 0},
      {"up from the top: the page before, at its bottom", 1, 0, 1, true, 0, most},
      {"up at the first page's top", 0, 0, 1, false, 0, 0},
      {"down past the bottom stops at it", 1, 4000, -100, true, 1, most},
      {"down from the bottom: the next page, at its top", 1, 10000, -1, true, 2, 0},
      {"down at the last page's bottom", 2, 10000, -1, false, 2, most},
  };
  for (const Case& k : cases) {
    // GoTo answers true even when the view is already there, as in the third case, so this checks
    // that the page could be gone to and not that anything moved.
    ASSERT_TRUE(c.GoTo(k.page, k.fraction)) << k.what;
    EXPECT_EQ(k.changed, c.ScrollBy(k.lines)) << k.what;
    EXPECT_EQ(k.pageAfter, c.Layout().Current()) << k.what;
    EXPECT_EQ(k.scrollAfter, c.Layout().Scroll().y) << k.what;
  }
  PdfController empty;
  EXPECT_FALSE(empty.ScrollBy(1));
  EXPECT_FALSE(empty.GoTo(0, 0)) << "nothing to go to";
  EXPECT_FALSE(empty.NextPage());
}

// Both kinds of text count pages from 1, while the controller counts from 0. In a position text a
// page of 0 gives way to the offset. Numbers out of range are brought to the nearest page or place
// and still answer true; only a null text answers false and leaves the place as it was.
TEST(PdfController, PositionTextsNameThePageAndThePlaceOnIt) {
  PdfController c;
  c.Open(Pages(5), {});
  c.Resize(820, 300);  // 1067 pixels a page, 787 to scroll
  enum Kind { kPosition, kOffset };
  struct Case {
    const char* what;
    Kind kind;
    const wchar_t* text;
    bool changed;
    int page;    // 0-based, after
    int scroll;  // after
  } cases[] = {
      {"a position text", kPosition, L"page=3,offset=3,fileindex=0,currentpos=2500", true, 2, 267},
      {"its offset alone", kPosition, L"page=0,offset=4,fileindex=0,currentpos=0", true, 3, 0},
      {"a page past the end: the last", kPosition, L"page=99,offset=0,fileindex=0,currentpos=0",
       true, 4, 0},
      {"no page: the first", kPosition, L"rubbish", true, 0, 0},
      {"no text: nothing", kPosition, nullptr, false, 0, 0},
      {"a heading's offset with its place", kOffset, L"2,4000", true, 1, 427},
      {"a place out of range: the page's end", kOffset, L"3,20000", true, 2, 787},
      {"a page before the first", kOffset, L"-4", true, 0, 0},
      {"no offset: nothing", kOffset, nullptr, false, 0, 0},
  };
  for (const Case& k : cases) {
    // The cases run on one controller, so the null texts are checked against the place the case
    // before them left: page 0 for the first, and page 0 again for the second.
    const bool changed =
        k.kind == kPosition ? c.GoToPositionText(k.text) : c.GoToOffsetText(k.text);
    EXPECT_EQ(k.changed, changed) << k.what;
    EXPECT_EQ(k.page, c.Layout().Current()) << k.what;
    EXPECT_EQ(k.scroll, c.Layout().Scroll().y) << k.what;
  }
  // The text names the smallest place that comes back to the same scroll.
  ASSERT_TRUE(c.GoTo(2, 2500));
  // 2500 gives 266.75, rounded up to pixel 267. The smallest place that reaches this pixel is 2493
  // (266.003, rounded up to 267), since 2492 gives 265.9 and so pixel 266.
  const std::wstring told = c.PositionText();
  EXPECT_EQ(L"page=3,offset=3,fileindex=0,currentpos=2493", told);
  // Moves away first, so that the text has to bring back both the page and the scroll.
  EXPECT_TRUE(c.GoTo(0, 0));
  EXPECT_TRUE(c.GoToPositionText(told.c_str()));
  EXPECT_EQ(267, c.Layout().Scroll().y);
  EXPECT_EQ(told, c.PositionText()) << "read back as it was";
  EXPECT_EQ(L"page=0,offset=0,fileindex=0,currentpos=0", PdfController().PositionText())
      << "no pages";
}

// Report compares the state now with the state last told, not with each call in between, so moves
// that cancel out say nothing. The notices come in a fixed order: extent, scroll, page, chapter.
// Headings are told by their index from 0, though the pages they name count from 1.
TEST(PdfController, TheReaderIsToldOnlyWhatChangedSinceItWasLastTold) {
  PdfController c;
  std::vector<PageSize> pages = Pages(5);
  pages[4] = kLandscape;
  // Headings: one naming no page, two on page 2 (the later one holds), one on page 4.
  c.Open(pages, {0, 2, 2, 4});
  c.Resize(820, 600);
  Recorder told;
  using Told = std::vector<std::string>;
  struct Step {
    const char* what;
    std::function<void(PdfController&)> act;
    Told expected;
  } steps[] = {
      {"the first report: page 1 comes before every heading", [](PdfController&) {},
       Told{"extent 820x1087", "scroll 0,0", "page"}},
      {"nothing changed", [](PdfController&) {}, Told{}},
      {"a scroll", [](PdfController& k) { k.SetScroll(0, 100); }, Told{"scroll 0,100"}},
      {"a scroll back and forth again", [](PdfController& k) {
         k.SetScroll(0, 0);
         k.SetScroll(0, 100);
       }, Told{}},
      {"to page 2: its top, and its heading", [](PdfController& k) { k.GoTo(1, 0); },
       Told{"scroll 0,0", "page", "chapter 2"}},
      {"to page 3, in the same chapter", [](PdfController& k) { k.GoTo(2, 0); }, Told{"page"}},
      {"back to page 1, before every heading: the chapter stays",
       [](PdfController& k) { k.GoTo(0, 0); },
       Told{"page"}},
      {"to page 4", [](PdfController& k) { k.GoTo(3, 0); }, Told{"page", "chapter 3"}},
      {"a zoom at the top", [](PdfController& k) { k.SetZoom(50); }, Told{"extent 420x553"}},
      {"to the landscape page",
       [](PdfController& k) { k.GoTo(4, 0); }, Told{"extent 553x420", "page"}},
      {"there and back", [](PdfController& k) {
         // Page 4 has another extent and page number, but the report runs only after both moves
         // and finds the landscape page it last told.
         k.GoTo(3, 0);
         k.GoTo(4, 0);
       }, Told{}},
  };
  for (const Step& s : steps) {
    s.act(c);
    c.Report(told);
    EXPECT_EQ(s.expected, told.Take()) << s.what;
  }
  // The page shown: once a page, the open's first marked.
  c.ReportShown(told);
  // Pages are told here counting from 1, so GoTo(4, 0) is page 5. The reports above told of other
  // pages without using up the mark of the first page shown.
  EXPECT_EQ(Told{"shown 5 first"}, told.Take());
  c.ReportShown(told);
  EXPECT_EQ(Told{}, told.Take()) << "the same page again";
  c.GoTo(0, 0);
  c.ReportShown(told);
  EXPECT_EQ(Told{"shown 1"}, told.Take());
  // Without pages nothing is told.
  PdfController empty;
  empty.Report(told);
  empty.ReportShown(told);
  EXPECT_EQ(Told{}, told.Take());
}

// One spread behind and two ahead are wanted besides the shown one. In two-page mode each step is
// a whole spread: from pages 2 and 3 come 4 to 7, then 0 and 1.
TEST(PdfController, TheShownPagesAreWantedFirstThenTheSpreadsAheadThenBehind) {
  PdfController c;
  c.Open(Pages(8), {});
  auto none = [](const RenderRequest&) { return false; };
  EXPECT_FALSE(c.Schedule(none).seen) << "a view of no size wants nothing";
  EXPECT_TRUE(c.Schedule(none).wanted.empty());
  c.Resize(820, 600);
  struct Case {
    const char* what;
    int mode, page;
    std::vector<int> wanted;
  } cases[] = {
      {"one page", PdfLayout::kSingle, 2, {2, 3, 4, 1}},
      {"the first page: nothing behind", PdfLayout::kSingle, 0, {0, 1, 2}},
      {"the last page: nothing ahead", PdfLayout::kSingle, 7, {7, 6}},
      {"two pages", PdfLayout::kDouble, 2, {2, 3, 4, 5, 6, 7, 0, 1}},
      {"the last spread", PdfLayout::kDouble, 6, {6, 7, 4, 5}},
  };
  // Four bytes a pixel for a page at 100 %. No fit is set, so the zoom and this size hold for
  // every case, in both page modes.
  const size_t pageBytes = 800u * 1067 * 4;
  for (const Case& k : cases) {
    c.SetPageMode(k.mode);
    c.GoTo(k.page, 0);
    const PageSchedule s = c.Schedule(none);
    EXPECT_TRUE(s.seen) << k.what;
    EXPECT_EQ(k.wanted, PagesOf(s.wanted)) << k.what;
    EXPECT_EQ(k.wanted.size() * pageBytes, s.bytes) << k.what;
    for (const RenderRequest& r : s.wanted) EXPECT_TRUE(r.SameWork(c.RequestFor(r.page))) << k.what;
  }
  // What is drawn is not wanted again, and still counts in the room the pictures take.
  c.SetPageMode(PdfLayout::kSingle);
  c.GoTo(2, 0);
  // Pages 2 and 1 count as drawn, so only 3 and 4 are left to want, but the bytes still cover all
  // four. Counting only the wanted ones would understate the room needed as pictures get finished.
  const PageSchedule s =
      c.Schedule([](const RenderRequest& r) { return r.page == 2 || r.page == 1; });
  EXPECT_EQ((std::vector<int>{3, 4}), PagesOf(s.wanted));
  EXPECT_EQ(4 * pageBytes, s.bytes);
  // A new paper is other work.
  const RenderRequest before = c.RequestFor(2);
  // The answer says whether the paper changed, so setting the same colour again gives false.
  // Requests carry the paper, which is why one made before the change no longer counts as the same
  // work.
  EXPECT_TRUE(c.SetPaper(RGB(250, 240, 220)));
  EXPECT_FALSE(c.SetPaper(RGB(250, 240, 220)));
  EXPECT_FALSE(before.SameWork(c.RequestFor(2)));
  EXPECT_EQ(RGB(250, 240, 220), c.RequestFor(2).paper);
}

// The large page lies between two ordinary ones, so skipping it must not end the search: page 2
// behind it is still wanted. Running once with the shown page drawn makes sure that the large page
// does not move up into the freed place.
TEST(PdfController, ANeighbourTooLargeForOnePictureWaitsUntilItIsShownEvenWhenTheShownPageIsDrawn) {
  PdfController c;
  // 3000 points square: 4000 x 4000 pixels at 100 %, beyond one picture.
  c.Open({kPortrait, {3000, 3000}, kPortrait}, {});
  c.Resize(820, 600);
  for (bool shownDrawn : {false, true}) {
    const PageSchedule s =
        c.Schedule([&](const RenderRequest& r) { return shownDrawn && r.page == 0; });
    const std::vector<int> expected = shownDrawn ? std::vector<int>{2} : std::vector<int>{0, 2};
    EXPECT_EQ(expected, PagesOf(s.wanted)) << "shown page drawn: " << shownDrawn;
  }
  // Shown, the large page is wanted as the slice around what is seen, ahead of its neighbours.
  c.GoTo(1, 0);
  const PageSchedule s = c.Schedule([](const RenderRequest&) { return false; });
  ASSERT_EQ((std::vector<int>{1, 2, 0}), PagesOf(s.wanted));
  const RECT slice = s.wanted[0].slice;
  EXPECT_EQ(0, slice.left);
  EXPECT_EQ(0, slice.top);
  EXPECT_LT(slice.right, 4000);
  EXPECT_LT(slice.bottom, 4000);
  // At the top left the page starts one margin into the view, so the seen part of it is the view
  // less that margin; the slice must cover at least this much.
  EXPECT_GE(slice.right, 820 - PdfLayout::kMargin);
  EXPECT_GE(slice.bottom, 600 - PdfLayout::kMargin);
}

// Pages are taken by distance from the current one, the page before ahead of the page after at the
// same distance, up to 12 pages away. From page 5 that ends at 17, from page 28 at 16, and with
// pages 0 to 12 made nothing is left to want from page 0.
TEST(PdfController, ThumbnailsAreWantedNearestTheReadingPlaceFirst) {
  PdfController c;
  c.Open(Pages(30), {});
  struct Case {
    const char* what;
    int page;
    std::set<int> made;
    std::vector<int> wanted;
  } cases[] = {
      {"in the middle, two made", 5, {4, 6},
       {5, 3, 7, 2, 8, 1, 9, 0, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"near the end", 28, {}, {28, 27, 29, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16}},
      {"all made", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {}},
  };
  for (const Case& k : cases) {
    c.GoTo(k.page, 0);
    EXPECT_EQ(k.wanted, c.ThumbnailsWanted([&](int p) { return k.made.count(p) > 0; })) << k.what;
  }
  // The thumbnails' requests follow their size and the turn.
  const RenderRequest first = c.ThumbnailRequest(3);
  EXPECT_TRUE(first.IsThumbnail());
  // False covers both a size that changes nothing and a size that is refused; in each case the
  // requests stay as they were.
  EXPECT_FALSE(c.SetThumbnailSize(94, 120)) << "the size it has";
  EXPECT_FALSE(c.SetThumbnailSize(0, 120)) << "no size";
  EXPECT_FALSE(c.SetThumbnailSize(94, 1025)) << "too large";
  EXPECT_TRUE(c.SetThumbnailSize(60, 80));
  EXPECT_EQ(60, c.ThumbnailRequest(3).boxWidth);
  // A turn the other way from upright is 270 degrees and not -90. Thumbnails made before the turn
  // are then other work.
  c.Turn(false);
  EXPECT_EQ(270, c.ThumbnailRequest(3).rotation);
  EXPECT_FALSE(first.SameWork(c.ThumbnailRequest(3)));
}

TEST(PdfController, ThumbnailsBeyondTheMostKeptGoFarthestFirstFromBothEnds) {
  // Leaves 101 pages more than may be kept, so there is room to trim at either end. The count of
  // thumbnails made is passed apart from the test that says which pages have one.
  const int pages = PdfController::kMaxThumbnails + 101;
  PdfController c;
  c.Open(Pages(pages), {});
  auto all = [](int) { return true; };
  EXPECT_TRUE(c.ThumbnailsToTrim(PdfController::kMaxThumbnails, all).empty()) << "at the most kept";

  // From the middle the two ends take turns, the end ahead first at the same distance.
  ASSERT_EQ(pages - 1 - pages / 2, pages / 2);
  c.GoTo(pages / 2, 0);
  std::vector<int> trimmed = c.ThumbnailsToTrim(PdfController::kMaxThumbnails + 4, all);
  EXPECT_EQ((std::vector<int>{pages - 1, 0, pages - 2, 1}), trimmed);

  // Near the end only the start goes; pages never made are passed over without counting.
  c.GoTo(pages - 10, 0);
  std::vector<int> expected;
  // The ten odd pages 1 to 19, as many as the count is over the most kept. The pages after the
  // current one are at most 9 away, so the start is farther throughout.
  for (int p = 1; p <= 20; p += 2) expected.push_back(p);
  trimmed =
      c.ThumbnailsToTrim(PdfController::kMaxThumbnails + 10, [](int p) { return p % 2 == 1; });
  EXPECT_EQ(expected, trimmed);

  // Fewer made than the count says: it stops when none is left.
  trimmed = c.ThumbnailsToTrim(PdfController::kMaxThumbnails + 10, [](int p) { return p == 7; });
  EXPECT_EQ(std::vector<int>{7}, trimmed);
}

}  // namespace
