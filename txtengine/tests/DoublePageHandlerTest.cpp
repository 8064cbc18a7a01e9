// The double-page layout over a real page view: spreads, turning, the key map, labels,
// positions, the spread's background, measuring, page-end mode and the text on screen.
#include <gtest/gtest.h>

#include <functional>

#include "PageHandlerFixture.h"
#include "TextLineRule.h"
#include "pages/TxtDoublePageHandler.h"
#include "pagestore/TxtLinePageData.h"

namespace {

// The recording wrapper keeps the splits that the handler starts in its fires list, so a test can
// check what BeginLayout sent out and then feed the page results back by hand.
typedef RecordingHandler<CTxtDoublePageHandler> Double;

// Takes its text by value, so the trim works on a copy. Line breaks go from the ends, because a
// page's text may carry the break that closes the line.
CWString Trimmed(CWString text) {
  text.Trim(L"\r\n");
  return text;
}

CWString LineOf(int line) {
  CWString text;
  text.Format(L"Line %02d", line);
  return text;
}

// Tests that use this fixture play the part of the splitter: BeginLayout opens a layout, then
// OnNotifyLineBaseResult or OnNotifyLayoutResult delivers pages, in one batch or in several. Page
// requests can thus be placed before, during or after the split.
class DoublePage : public ::testing::Test {
 protected:
  // The default argument lets TEST_F build the fixture without arguments. EXPECT_TRUE is used
  // because the ASSERT macros return from the function, which a constructor does not allow.
  explicit DoublePage(bool full = false) : m_options(full), view(true, 1000, 700) {
    handler.reset(new Double(&view));
    view.SetHandler(handler.get());
    EXPECT_TRUE(WaitReady(*handler));
  }

  // A book of numbered lines, linesPerPage a page, laid out at once.
  void LayOut(int lines, int linesPerPage) {
    // The text has to be set before BeginLayout, and the batch is accepted as the result of that
    // layout. Passing true marks the batch as the last one, so the page count is final when this
    // returns.
    view.text = NumberedLines(lines);
    handler->BeginLayout(0, view.text, {});
    PageBatch pages = NumberedPages(lines, linesPerPage);
    handler->OnNotifyLineBaseResult(&pages, true);
  }

  // Builds ids such as LeftContent_0; i counts from zero within the page, while page numbers and
  // the numbers in the text count from one.
  CWString PageLine(const wchar_t* side, int i) {
    CWString id;
    id.Format(L"%sContent_%d", side, i);
    return Trimmed(TextOf(view, id.GetString()));
  }

  // Declaration order matters here. The options are built first, so they are in force while the
  // view and handler start up, and the handler is destroyed before the view it points to.
  PageOptions m_options;
  FakeTxtPageView view;
  std::unique_ptr<Double> handler;
};

// Runs the same fixture with the option switched on, in which the split reports page ends through
// OnNotifyLayoutResult instead of batches of lines.
class DoublePageEnds : public DoublePage {
 protected:
  DoublePageEnds() : DoublePage(true) {}
};

TEST(DoublePageSpreads, TheLeftPageIsOddAndScreensAreSpreads) {
  // An odd page is its own left page and an even page belongs to the one before it: 4 gives 3, 5
  // stays 5, and 10 gives 9.
  const int lefts[][2] = {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {10, 9}};
  for (const auto& c : lefts) EXPECT_EQ(c[1], CTxtDoublePageHandler::LeftPageOf(c[0])) << c[0];
  // Nothing receives this object; it takes effect by being alive, so it must be declared before
  // the view and the handler.
  PageOptions options(false);
  FakeTxtPageView view;
  CTxtDoublePageHandler handler(&view);
  const struct {
    int a, b;
    bool same;
  } screens[] = {{3, 4, true}, {4, 5, false}, {1, 2, true}, {2, 3, false}, {7, 7, true}};
  for (const auto& c : screens) EXPECT_EQ(c.same, handler.IsSameScreen(c.a, c.b)) << c.a << c.b;
}

TEST(DoublePageSpreads, SpreadBackgroundJoinsColourAndImage) {
  // All bits set lies outside the 0x00bbggrr range of real colours, so it can mean "no colour"
  // while black, which is zero, stays usable.
  const COLORREF none = static_cast<COLORREF>(-1);
  // A COLORREF holds red in its lowest byte but CSS writes red first, so the bytes are turned
  // round and padded to two digits: RGB(1, 2, 3) becomes #010203. The space appears only when both
  // parts are present, and neither part gives an empty string.
  const struct {
    COLORREF colour;
    const wchar_t* path;
    const wchar_t* background;
  } cases[] = {
      {RGB(0xaa, 0x0b, 0xcc), L"", L"#aa0bcc"},
      {none, L"C:\\bg\\paper.png", L"url(C:\\bg\\paper.png)"},
      {RGB(1, 2, 3), L"C:\\p.jpg", L"#010203 url(C:\\p.jpg)"},
      {none, L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CWString(c.background),
              CTxtDoublePageHandler::SpreadBackground(c.colour, CWString(c.path)))
        << c.background;
}

TEST_F(DoublePage, StyleSpreadPutsTheBackgroundOnDragAndTheTextColourOnTheBody) {
  view.pageColor = RGB(0x10, 0x20, 0x30);
  view.textColor = RGB(0x40, 0x50, 0x60);
  handler->SetBackgroundImage(CWString(L"C:\\bg.png"));
  EXPECT_EQ(CWString(L"#102030 url(C:\\bg.png)"),
            view.GetElementById(L"drag")->Style().GetBackground());
  EXPECT_EQ(CWString(L"#405060"), view.GetBody()->Style().GetColor());
}

TEST_F(DoublePage, MeasuresOnTheLeftPageAndSplitsWithThoseMeasures) {
  view.text = NumberedLines(10);
  handler->BeginLayout(0, view.text, {});
  const int lh = TextLineHeightForFontSize(14);
  EXPECT_EQ(lh, handler->GetLineHeight());
  // The height is cut to whole lines and must stay below the container's 500 pixels, hence the
  // minus one. With a line height of 20, for example, 499 / 20 gives 24 lines and 480 pixels,
  // where 500 would have given 25 lines.
  EXPECT_EQ((500 - 1) / lh * lh, handler->GetTextAreaHeight());
  EXPECT_EQ(380, handler->GetContentWidth());
  // Exactly one split is started, and it gets the text itself.
  ASSERT_EQ(1u, handler->fires.size());
  EXPECT_EQ(view.text, handler->fires[0].textOrPath);
}

TEST_F(DoublePage, GotoPageShowsTheSpreadOfThePage) {
  LayOut(60, 3);  // 20 pages
  // The pairs are requested page and resulting left page. Zero and negative pages clamp to the
  // first spread, and page 20 shows 19 because it sits on the right.
  const int cases[][2] = {{4, 3}, {1, 1}, {0, 1}, {-3, 1}, {2, 1}, {7, 7}, {20, 19}};
  for (const auto& c : cases) {
    handler->GotoPage({c[0], 0, 0, 0});
    EXPECT_EQ(c[1], handler->GetLeftPage()) << c[0];
    EXPECT_EQ(LineOf(3 * c[1] - 2), PageLine(L"Left", 0)) << c[0];
    EXPECT_EQ(LineOf(3 * c[1] + 1), PageLine(L"Right", 0)) << c[0];
  }
}

TEST_F(DoublePage, TurningStopsAtBothEndsAndKeysTurnAsMapped) {
  LayOut(60, 3);  // 20 pages
  handler->PrevPage();
  EXPECT_EQ(1, handler->GetLeftPage());
  // Each entry starts from the spread the entry before it left, so the order matters: Page Down
  // goes from 1 to 3, Right to 5, Page Up back to 3. Backspace turns back from 19 to 17, and a key
  // without a mapping leaves the spread alone.
  const struct {
    int key;
    int left;
  } keys[] = {
      {VK_NEXT, 3}, {VK_RIGHT, 5}, {VK_PRIOR, 3}, {VK_LEFT, 1}, {VK_END, 19},
      {VK_BACK, 17}, {VK_HOME, 1}, {'A', 1},
  };
  for (const auto& k : keys) {
    handler->OnKeyDown(k.key);
    EXPECT_EQ(k.left, handler->GetLeftPage()) << k.key;
  }
  // The vertical arrows are sent as key releases here, unlike the keys in the table, which act
  // when pressed.
  handler->OnKeyUp(VK_DOWN);
  EXPECT_EQ(3, handler->GetLeftPage());
  handler->OnKeyUp(VK_UP);
  EXPECT_EQ(1, handler->GetLeftPage());
  handler->GotoPage({19, 0, 0, 0});
  handler->NextPage();
  EXPECT_EQ(19, handler->GetLeftPage());
  // In this layout a line of scrolling is a whole spread, that is two pages: three lines back from
  // 19 gives 13. Larger amounts stop at the first or last spread.
  handler->ScrollLines(-3);
  EXPECT_EQ(13, handler->GetLeftPage());
  handler->ScrollLines(100);
  EXPECT_EQ(19, handler->GetLeftPage());
  handler->ScrollLines(-100);
  EXPECT_EQ(1, handler->GetLeftPage());
}

TEST_F(DoublePage, ALoneLastPageEmptiesTheRightPageAndStillReportsIt) {
  LayOut(15, 3);  // 5 pages
  handler->GotoPage({5, 0, 0, 0});
  // The same spread is asked for twice and the calls are cleared in between, so the two reports
  // counted below come from the repeated request: showing a spread again still reports both of its
  // pages.
  view.biz.calls.clear();
  handler->GotoPage({5, 0, 0, 0});
  EXPECT_EQ(5, handler->GetLeftPage());
  EXPECT_EQ(LineOf(13), PageLine(L"Left", 0));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(PageLine(L"Right", i).IsEmpty()) << i;
  ASSERT_EQ(2, view.biz.Count("OnPageShown"));
  EXPECT_EQ(6, view.biz.Last("OnPageShown")->a);
  EXPECT_EQ(CWString(L"- 6 -"), TextOf(view, L"RightPageNum"));
  // Both labels are asked for as left pages.
  for (int ask : view.labelAsks) EXPECT_LT(ask, 0);
  // The displayed count is rounded up to a full spread, so five pages count as six and the empty
  // right page has a number of its own.
  EXPECT_EQ(6, handler->GetDisplayPageCount());
  ZQPosition position;
  handler->GetPosition(&position);
  EXPECT_EQ(5, position.page);
  // Each numbered line takes nine characters with its line break, so a page of three holds 27 and
  // page 5 starts at 4 * 27 = 108.
  EXPECT_EQ(108, position.offset);
}

TEST_F(DoublePage, PositionsOnTheLastSpreadOfAnEvenCountReportItsLeftPage) {
  LayOut(18, 3);  // 6 pages
  EXPECT_EQ(6, handler->GetDisplayPageCount());
  // Page 6 is the right half of the last spread. The position names the left page, so the offset
  // and the excerpt come from page 5, whose first line is 4 * 3 + 1 = 13.
  handler->GotoPage({6, 0, 0, 0});
  ZQPosition position;
  CWString excerpt;
  handler->GetPositionString(&position, &excerpt);
  EXPECT_EQ(5, position.page);
  EXPECT_EQ(4 * 27, position.offset);
  EXPECT_EQ(LineOf(13), Trimmed(excerpt));
  handler->GotoPage({3, 0, 0, 0});
  handler->GetPosition(&position);
  EXPECT_EQ(3, position.page);
  EXPECT_EQ(2 * 27, position.offset);
  // A page of zero leaves the offset to decide: 120 / 27 is 4 with a remainder, so the character
  // lies on the fifth page.
  handler->GotoPositionEx(0, 120, 0, 0);  // by offset: page 5
  EXPECT_EQ(5, handler->GetLeftPage());
}

TEST_F(DoublePage, ThePositionWaitsForTheLayoutAndALaterLayoutGoesBackToIt) {
  handler->GotoPage({4, 0, 0, 0});
  // The waiting request keeps the page as it was asked for, 4; it becomes left page 3 when the
  // layout can show it.
  EXPECT_EQ(4, handler->GetPendingPosition().page);
  LayOut(60, 3);
  EXPECT_EQ(3, handler->GetLeftPage());
  EXPECT_EQ(LineOf(7), PageLine(L"Left", 0));
}

// The last page asked before the layout began, and while an offset waited for the split:
// either way it waits for the layout's end.
TEST_F(DoublePage, ALastPageAskedBeforeTheLayoutEndsWaitsForItsEnd) {
  for (bool beforeLayout : {true, false}) {
    // Each round needs a fresh handler, since a waiting request would carry over. The reset
    // destroys the old one, so the view must be given the new pointer before it is used again.
    handler.reset(new Double(&view));
    view.SetHandler(handler.get());
    ASSERT_TRUE(WaitReady(*handler));
    view.text = NumberedLines(60);  // 20 pages of 3 lines
    if (beforeLayout) handler->LastPage();
    handler->BeginLayout(0, view.text, {});
    PageBatch all = NumberedPages(60, 3);
    // Four pages make two complete spreads, enough to show something while the true last page is
    // still unknown.
    PageBatch first(all.begin(), all.begin() + 4);
    handler->OnNotifyLineBaseResult(&first, false);
    if (!beforeLayout) {
      handler->GotoOffset(400);  // page 15, not split yet
      handler->LastPage();
    }
    EXPECT_EQ(1, handler->GetLeftPage()) << beforeLayout;
    PageBatch rest(all.begin() + 4, all.end());
    handler->OnNotifyLineBaseResult(&rest, true);
    EXPECT_EQ(19, handler->GetLeftPage()) << beforeLayout;
    EXPECT_EQ(LineOf(55), PageLine(L"Left", 0)) << beforeLayout;
  }
}

// A request made after a last page asked during the split is the one the view follows, also
// one that finds no spread to turn to.
TEST_F(DoublePage, ALaterRequestDuringTheSplitReplacesAWaitingLastPage) {
  typedef std::function<void(Double&)> Request;
  const struct {
    const char* name;
    Request request;
    int left;
  } cases[] = {
      {"first page", [](Double& h) { h.FirstPage(); }, 1},
      {"home", [](Double& h) { h.OnKeyDown(VK_HOME); }, 1},
      {"page up on the first spread", [](Double& h) { h.OnKeyDown(VK_PRIOR); }, 1},
      {"line up on the first spread", [](Double& h) { h.LineUp(); }, 1},
      {"next page", [](Double& h) { h.NextPage(); }, 3},
      {"page 6", [](Double& h) { h.GotoPage({6, 0, 0, 0}); }, 5},
      {"position", [](Double& h) { h.GotoPositionEx(8, 0, 0, 0); }, 7},
      {"offset split", [](Double& h) { h.GotoOffset(60); }, 3},
      {"offset not split yet", [](Double& h) { h.GotoOffset(400); }, 15},
      {"lines", [](Double& h) { h.ScrollLines(1); }, 3},
  };
  for (const auto& c : cases) {
    handler.reset(new Double(&view));
    view.SetHandler(handler.get());
    ASSERT_TRUE(WaitReady(*handler));
    view.text = NumberedLines(60);  // 20 pages of 3 lines
    handler->BeginLayout(0, view.text, {});
    PageBatch all = NumberedPages(60, 3);
    PageBatch first(all.begin(), all.begin() + 4);
    handler->OnNotifyLineBaseResult(&first, false);
    handler->LastPage();
    c.request(*handler);
    PageBatch rest(all.begin() + 4, all.end());
    handler->OnNotifyLineBaseResult(&rest, true);
    EXPECT_FALSE(handler->IsLayoutRunning()) << c.name;
    EXPECT_EQ(c.left, handler->GetLeftPage()) << c.name;
  }
}

TEST_F(DoublePage, TheFirstPageShownSendsTheOpenStatisticsOnce) {
  // The size is just over 32 bits, and the value reported is its low part: 0x100000123 arrives as
  // 0x123. Three spreads are shown in all, yet one call is made.
  view.fileSize = 0x100000123ull;
  LayOut(30, 3);
  handler->NextPage();
  handler->NextPage();
  ASSERT_EQ(1, view.biz.Count("OnOpenStatistics"));
  EXPECT_EQ(0x123, view.biz.Last("OnOpenStatistics")->b);
}

TEST_F(DoublePage, NoLineThatFitsIsAClearFailure) {
  LOGFONTW style = {};
  // A font of 600 cannot fit a line into a 500 pixel page. The line height then stays 0 and no
  // split is started, so the turns below have no pages to move to and must leave the spread at 1.
  style.lfHeight = 600;
  handler->SetTextStyle(style);
  handler->OnDocumentReady();
  view.text = NumberedLines(10);
  handler->BeginLayout(0, view.text, {});
  EXPECT_TRUE(handler->fires.empty());
  EXPECT_EQ(0, handler->GetLineHeight());
  handler->NextPage();
  handler->LastPage();
  EXPECT_EQ(1, handler->GetLeftPage());
}

TEST_F(DoublePage, HtmlToTextKeepsOnlyReadableText) {
  const struct {
    const wchar_t* html;
    bool ok;
    const wchar_t* text;
  } cases[] = {
      {L"", true, L""},
      {L"<p>Hello <b>there</b></p>", true, L"Hello there"},
      {L"<script>x()</script>", false, L"<script>x()</script>"},
      {L"<i>a</i>", false, L"<i>a</i>"},
  };
  for (const auto& c : cases) {
    CWString text(c.html);
    EXPECT_EQ(c.ok, handler->HtmlToText(text)) << c.html;
    EXPECT_EQ(CWString(c.text), Trimmed(text)) << c.html;
  }
}

TEST_F(DoublePageEnds, PageEndModeShowsEveryCharacterOnceAndLastPageWorksOnceSplit) {
  view.text = L"abcdefghijklmnopqrstuvwxyz0123456789";
  handler->BeginLayout(0, view.text, {});
  // Each number is the index of a page's last character, inclusive: 6 closes a first page of seven
  // characters, the next runs from 7 to 13, and 35 closes a last page holding one character.
  std::vector<int> ends = {6, 13, 20, 27, 34, 35};
  handler->OnNotifyLayoutResult(&ends);
  // In this mode delivering page ends does not close the layout; the separate finished call does.
  EXPECT_TRUE(handler->IsLayoutRunning());
  handler->OnNotifyLayoutFinished();
  EXPECT_FALSE(handler->IsLayoutRunning());
  CWString shown;
  for (int left = 1; left <= 5; left += 2) {
    handler->GotoPage({left, 0, 0, 0});
    // Joining the pages in reading order exposes a character lost or doubled at a page boundary,
    // which an inclusive end makes easy to get wrong.
    shown += TextOf(view, L"LeftContent") + TextOf(view, L"RightContent");
  }
  EXPECT_EQ(view.text, shown);
  handler->FirstPage();
  handler->LastPage();
  EXPECT_EQ(5, handler->GetLeftPage());
}

TEST_F(DoublePageEnds, LastPageDuringTheSplitRunsWhenTheSplitProgramEnds) {
  view.text = L"abcdefghijklmnopqrstuvwxyz0123456789";
  handler->BeginLayout(0, view.text, {});
  std::vector<int> ends = {6, 13, 20};
  handler->OnNotifyLayoutResult(&ends);
  handler->LastPage();
  EXPECT_EQ(1, handler->GetLeftPage());
  std::vector<int> more = {27, 34};
  handler->OnNotifyLayoutResult(&more);
  handler->OnNotifyLayoutFinished();
  EXPECT_EQ(5, handler->GetLeftPage());
  // Page 5 covers indexes 28 to 34. The digits begin at index 26, so it starts with 2 and ends
  // with 8.
  EXPECT_EQ(CWString(L"2345678"), TextOf(view, L"LeftContent"));
}

TEST_F(DoublePage, BothPagesShowTheirTextWhereTheSplitPutIt) {
  LayOut(30, 4);
  PumpPending();
  const int lh = handler->GetLineHeight();
  WindowPicture picture(view.GetViewWindow());
  for (int line = 0; line < 4; ++line) {
    // Each page's text is 380 pixels wide and starts 40 from the top: 46 to 426 on the left, 476
    // to 856 on the right. Dark pixels are counted line by line, so text moved by a line's height
    // leaves a strip empty.
    const RECT left = {46, 40 + line * lh, 426, 40 + (line + 1) * lh};
    const RECT right = {476, 40 + line * lh, 856, 40 + (line + 1) * lh};
    EXPECT_GT(picture.DarkPixels(left), 20) << line;
    EXPECT_GT(picture.DarkPixels(right), 20) << line;
  }
  // Starts two pixels under the fourth line and runs to the end of the 500 pixel text area, where
  // a page of four lines must leave no ink.
  const RECT belowLeft = {46, 40 + 4 * lh + 2, 426, 540};
  const RECT belowRight = {476, 40 + 4 * lh + 2, 856, 540};
  const RECT gutter = {0, 0, 44, 597};
  EXPECT_EQ(0, picture.DarkPixels(belowLeft));
  EXPECT_EQ(0, picture.DarkPixels(belowRight));
  EXPECT_EQ(0, picture.DarkPixels(gutter));
}

TEST_F(DoublePage, ZoomReportsTheSpreadsExtentAtTheZoom) {
  view.zoom = 150;
  handler->OnZoomChanged(150);
  const FakeBookBiz::Call* extent = view.biz.Last("OnExtentChanged");
  ASSERT_TRUE(extent);
  // The reported extent is scaled in whole numbers and the width loses one pixel: 902 becomes
  // 1353, then 1352, and 597 becomes 895. GetDocumentExtent below keeps the unzoomed size.
  EXPECT_EQ(902 * 150 / 100 - 1, extent->a);
  EXPECT_EQ(597 * 150 / 100, extent->b);
  int size[2];
  handler->GetDocumentExtent(size);
  EXPECT_EQ(902, size[0]);
  EXPECT_EQ(597, size[1]);
}

}  // namespace

namespace {

TEST(DoublePageSplit, EveryLineOfTheSplitIsOneLineOfItsPage) {
  PageOptions options(false);
  FakeTxtPageView view(true, 1000, 700);
  CTxtDoublePageHandler handler(&view);
  view.SetHandler(&handler);
  ASSERT_TRUE(WaitReady(handler));
  view.text = Paragraphs(20000);
  handler.BeginLayout(0, view.text, {});
  // The pages come from the split itself here, so messages must be pumped until it ends. This
  // checks that the measured line breaks agree with what the page really draws.
  ASSERT_TRUE(PumpUntil([&] { return !handler.IsLayoutRunning(); }, 20000));
  ASSERT_GT(handler.GetPageCount(), 4);
  // The cast relies on the options set above, which select splitting by lines and so this kind of
  // store.
  auto* store = static_cast<CTxtLinePageData*>(handler.GetStore());
  handler.GotoPage({4, 0, 0, 0});
  const int lh = handler.GetLineHeight();
  for (int page = 3; page <= 4; ++page) {
    const wchar_t* side = page % 2 ? L"LeftContent" : L"RightContent";
    const std::vector<CWString> lines =
        txtpages::PageLines(view.text, store->GetPageEnd(page - 1), store->GetPage(page));
    ASSERT_FALSE(lines.empty());
    const int top = view.GetElementOffset(view.GetElementById(side)).y;
    for (size_t i = 0; i < lines.size(); ++i) {
      CWString id;
      id.Format(L"%s_%d", side, static_cast<int>(i));
      pv::ElementPtr line = view.GetElementById(id.GetString());
      ASSERT_TRUE(line) << page << " " << i;
      EXPECT_EQ(Unbroken(lines[i]), Unbroken(line->GetInnerText())) << page << " " << i;
      EXPECT_EQ(lh, line->GetOffsetHeight()) << page << " " << i;
      EXPECT_EQ(top + static_cast<int>(i) * lh, view.GetElementOffset(line).y) << page << " " << i;
    }
    // The page's lines fit its container.
    EXPECT_LE(static_cast<int>(lines.size()) * lh, 500);
  }
}

TEST_F(DoublePage, DraggingToTheWindowsBottomScrollsTheZoomedSpreadByALine) {
  LayOut(60, 3);
  view.zoom = 200;
  // The zoom is set on the view and on the body, and the two must agree: one is the number the
  // view gives out, the other enlarges the elements.
  view.GetBody()->Style().SetZoom(L"200%");
  const int lh = handler->GetLineHeight();
  // Mouse points are in window pixels, so document positions are doubled. This one falls 5 pixels
  // into the left text and halfway down its first line.
  ASSERT_TRUE(handler->OnSelectMouseDown(POINT{2 * 46 + 10, 2 * (40 + lh / 2)}));
  int scroll[2];
  handler->GetScrollPos(scroll);
  EXPECT_EQ(0, scroll[1]);
  handler->OnSelectMouseMove(POINT{2 * 46 + 40, 700 - 5});  // at the window's bottom
  handler->GetScrollPos(scroll);
  EXPECT_EQ(lh, scroll[1]);
  handler->OnSelectMouseMove(POINT{2 * 46 + 40, 10});  // at its top
  handler->GetScrollPos(scroll);
  EXPECT_EQ(0, scroll[1]);
  EXPECT_TRUE(handler->GetSelectionRange());
}

}  // namespace

namespace {

TEST_F(DoublePage, SelectModeSetsTheTextCursorOnBothPages) {
  LayOut(30, 3);
  handler->GotoPage({5, 0, 0, 0});
  pv::ElementPtr left = view.GetElementById(L"LeftContent")->GetParentElement();
  pv::ElementPtr right = view.GetElementById(L"RightContent")->GetParentElement();
  handler->ApplySelectMode(1);
  EXPECT_EQ(CWString(L"text"), left->Style().GetCursor());
  EXPECT_EQ(CWString(L"text"), right->Style().GetCursor());
  handler->ApplySelectMode(0);
  EXPECT_TRUE(left->Style().GetCursor().IsEmpty());
  EXPECT_TRUE(right->Style().GetCursor().IsEmpty());
  // Turning the mode on and off again leaves a single recorded change.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 5}}), view.selectModeChanges);
}

}  // namespace

namespace {

TEST_F(DoublePage, ALargerTextSizeLeavesNoLinesOfTheOldSizeOnEitherPage) {
  LayOut(80, 20);
  EXPECT_EQ(LineOf(40), PageLine(L"Right", 19));
  LOGFONTW style = {};
  style.lfHeight = 20;
  handler->SetTextStyle(style);
  handler->OnDocumentReady();
  view.text = NumberedLines(80);
  handler->BeginLayout(0, view.text, {});
  const int perPage = handler->GetTextAreaHeight() / handler->GetLineHeight();
  // The larger size must give fewer lines a page, or the loop below would have nothing to check.
  ASSERT_LT(perPage, 20);
  PageBatch pages = NumberedPages(80, perPage);
  handler->OnNotifyLineBaseResult(&pages, true);
  EXPECT_EQ(LineOf(perPage + 1), PageLine(L"Right", 0));
  // The old layout filled line slots 0 to 19. The new one writes up to perPage - 1, so the slots
  // from perPage on would still show old text if they were not emptied.
  for (int i = perPage; i < 20; ++i) {
    EXPECT_TRUE(PageLine(L"Right", i).IsEmpty()) << i;
    EXPECT_TRUE(PageLine(L"Left", i).IsEmpty()) << i;
  }
}

// The open's first spread is painted by the render that writes it, before the messages queued
// behind it (the rest of the split); later turns paint when the queue comes to it.
TEST_F(DoublePage, TheFirstSpreadIsPaintedAsItIsWrittenAndLaterOnesWhenTheQueueAsks) {
  ::ShowWindow(view.Frame(), SW_SHOWNOACTIVATE);
  // Showing the window queues a paint of its own. It is drained first so that the update region
  // checked later comes from the page turns, and the window must be visible because a hidden one
  // collects no update region.
  PumpPending();
  HWND document = view.View()->GetDocumentWindow();
  ASSERT_TRUE(document && ::IsWindowVisible(document));
  LayOut(30, 3);
  // No messages have been pumped since the layout, so an empty update region means the spread was
  // painted during the call. After NextPage the region stays pending until the pump runs.
  EXPECT_FALSE(::GetUpdateRect(document, nullptr, FALSE));
  handler->NextPage();
  EXPECT_EQ(3, handler->GetLeftPage());
  EXPECT_TRUE(::GetUpdateRect(document, nullptr, FALSE));
  PumpPending();
  EXPECT_FALSE(::GetUpdateRect(document, nullptr, FALSE));
  ::ShowWindow(view.Frame(), SW_HIDE);
}

}  // namespace
