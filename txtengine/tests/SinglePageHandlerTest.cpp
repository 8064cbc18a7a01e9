// The single-page layout over a real page view: slots and their styles, the strip's
// coordinates, rendering in line and page-end mode, navigation, offsets, measuring, relayout
// and the text a page shows on screen.
#include <gtest/gtest.h>

#include <functional>

#include "PageHandlerFixture.h"
#include "TextLineRule.h"
#include "pages/TxtSinglePageHandler.h"
#include "pagestore/TxtLinePageData.h"

namespace {

// The recording variant keeps the split requests in its fires list, and the tests hand in the
// split results themselves. This makes the moment and the size of each batch a matter of the test.
typedef RecordingHandler<CTxtSinglePageHandler> Single;
// Height of one page in the strip, where page p starts at (p - 1) * kPitch. The slots in the
// document stand kSlotPitch apart, which also counts the separator, so the two must not be
// exchanged.
const int kPitch = CTxtSinglePageHandler::kPagePitch;

CWString Trimmed(CWString text) {
  text.Trim(L"\r\n");
  return text;
}

// A ready single-page layout in a 800 x 1000 window, on a monitor of the given height.
class SinglePage : public ::testing::Test {
 protected:
  // With full set, pages are split by page ends and results arrive through OnNotifyLayoutResult;
  // otherwise they are split into lines and arrive through OnNotifyLineBaseResult.
  explicit SinglePage(bool full = false, int monitorHeight = 900)
      : m_options(full), view(true, 800, 1000) {
    handler.reset(new Single(&view));
    // Set before the wait for readiness, because the height decides how many pages are shown: two
    // beyond the current one's neighbours are added at 1200 but not at 900.
    handler->SetMonitorHeight(monitorHeight);
    view.SetHandler(handler.get());
    EXPECT_TRUE(WaitReady(*handler));
  }

  // Lays out a book of numbered lines, linesPerPage a page, all at once.
  void LayOut(int lines, int linesPerPage) {
    // The order matters: the text is in the view before the layout begins, and the result comes
    // after it. The empty table means nothing was saved, and true marks the batch as the last one.
    view.text = NumberedLines(lines);
    handler->BeginLayout(0, view.text, {});
    PageBatch pages = NumberedPages(lines, linesPerPage);
    handler->OnNotifyLineBaseResult(&pages, true);
  }

  // The text of line i of slot n, without its line break.
  CWString SlotLine(int n, int i) {
    CWString id;
    id.Format(L"DivContent%d%d", n, i);
    return Trimmed(TextOf(view, id.GetString()));
  }
  CWString LineOf(int line) {
    CWString text;
    text.Format(L"Line %02d", line);
    return text;
  }

  // No test passes the options on; they work by being alive. Being declared first, they are set
  // before the view and handler are made and go after both. The handler comes last because it
  // holds a pointer to the view and has to be destroyed before it.
  PageOptions m_options;
  FakeTxtPageView view;
  std::unique_ptr<Single> handler;
};

class SinglePageTall : public SinglePage {
 protected:
  SinglePageTall() : SinglePage(false, 1200) {}
};

class SinglePageEnds : public SinglePage {
 protected:
  SinglePageEnds() : SinglePage(true) {}
};

TEST(SinglePageStrip, PageFromYFindsThePageOfEveryYAndPageOneBeyondTheStrip) {
  for (int count = 1; count <= 12; ++count) {
    for (int y = 0; y < count * kPitch; y += 115)
      EXPECT_EQ(y / kPitch + 1, CTxtSinglePageHandler::FindPageAtY(y, count))
          << "y " << y << " of " << count;
    for (int page = 1; page <= count; ++page) {
      // The first and the last pixel of a page both belong to it: page 2 runs from kPitch through
      // 2 * kPitch - 1.
      EXPECT_EQ(page, CTxtSinglePageHandler::FindPageAtY((page - 1) * kPitch, count));
      EXPECT_EQ(page, CTxtSinglePageHandler::FindPageAtY(page * kPitch - 1, count));
    }
    EXPECT_EQ(1, CTxtSinglePageHandler::FindPageAtY(count * kPitch, count)) << count;
    EXPECT_EQ(1, CTxtSinglePageHandler::FindPageAtY(count * kPitch + 5000, count)) << count;
  }
  // A strip with no pages also answers 1, so a caller gets a page number that may not exist yet.
  EXPECT_EQ(1, CTxtSinglePageHandler::FindPageAtY(500, 0));
}

TEST(SinglePageStrip, SlotCssTextsAreTheStripsStyles) {
  typedef CTxtSinglePageHandler::SlotPart Part;
  // Stands for "no colour". The colour declaration is then dropped but its semicolon stays, which
  // is why some of the expected texts begin with one.
  const COLORREF none = static_cast<COLORREF>(-1);
  // The separator takes the desk colour and the slot background the page colour; the other parts
  // use neither. COLORREF stores red in the lowest byte, so #12ab0f also checks that the bytes are
  // not written in reverse.
  const struct {
    Part part;
    COLORREF desk, page;
    const wchar_t* css;
  } cases[] = {
      {Part::kSeparator, RGB(0x12, 0xab, 0x0f), none,
       L"background-color:#12ab0f;width:760px;overflow:hidden;height:3px"},
      {Part::kSeparator, none, RGB(1, 2, 3), L";width:760px;overflow:hidden;height:3px"},
      {Part::kDivBg, none, RGB(0xff, 0xee, 0x01), L"background-color:#ffee01;width:760px;height:1035px"},
      {Part::kDivBg, RGB(1, 2, 3), none, L";width:760px;height:1035px"},
      {Part::kDiv, none, none, L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;"},
      {Part::kDivContent, none, none, L"width:630px;HEIGHT:950px;"},
      {Part::kDivPage, none, none, L"width:630px;text-align:right;font-size:12px"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CWString(c.css), CTxtSinglePageHandler::SlotCssText(c.part, c.desk, c.page))
        << c.css;
}

TEST_F(SinglePage, SlotsSitAtTheirPitchWithTheViewsColoursAndKeepItThroughRelayouts) {
  view.deskColor = RGB(0x20, 0x30, 0x40);
  view.pageColor = RGB(0xf0, 0xe0, 0xd0);
  // The slots already exist at this point, so the new colours reach them through this call. Round
  // 0 checks them before any relayout.
  handler->OnDeskColorChanged();
  for (int round = 0; round < 4; ++round) {
    if (round > 0) {
      LOGFONTW style = {};
      style.lfHeight = 14 + round;
      handler->SetTextStyle(style);
      // A new text style makes the document unready until OnDocumentReady has built the slots
      // again, which the test calls directly instead of waiting for the view.
      EXPECT_FALSE(handler->IsDocumentReady());
      handler->OnDocumentReady();
    }
    ASSERT_EQ(3u, handler->GetSlots().size()) << round;
    pv::ElementPtr posDiv = view.GetElementById(L"posDiv");
    ASSERT_TRUE(posDiv);
    // Slots 1-3 and the two separators, nothing left over from earlier rounds.
    EXPECT_EQ(5u, posDiv->GetChildElements().size()) << round;
    for (int n = 1; n <= 3; ++n) {
      CWString id;
      id.Format(L"DivBG%d", n);
      pv::ElementPtr bg = view.GetElementById(id.GetString());
      ASSERT_TRUE(bg) << n;
      EXPECT_EQ((n - 1) * CTxtSinglePageHandler::kSlotPitch, view.GetElementOffset(bg).y)
          << "slot " << n << " round " << round;
      EXPECT_EQ(CWString(L"#f0e0d0"), bg->Style().GetBackgroundColor());
    }
    const auto& slots = handler->GetSlots();
    // The separator is stored with the slot below it, so the first slot has none.
    EXPECT_FALSE(slots[0].separator);
    EXPECT_EQ(CWString(L"#203040"), slots[1].separator->Style().GetBackgroundColor());
    EXPECT_EQ(3, slots[2].separator->GetOffsetHeight());
  }
}

TEST_F(SinglePage, MeasuresLinesInSlotOneAndSplitsWithThoseMeasures) {
  view.text = NumberedLines(10);
  handler->BeginLayout(0, view.text, {});
  const int lineHeight = TextLineHeightForFontSize(14);
  EXPECT_EQ(lineHeight, handler->GetLineHeight());
  // The area is a whole number of lines and stays below 950. With a line height of 19, which
  // divides 950 exactly, 949 / 19 gives 49 lines and an area of 931, not 950.
  EXPECT_EQ((950 - 1) / lineHeight * lineHeight, handler->GetTextAreaHeight());
  EXPECT_EQ(630, handler->GetContentWidth());
  // Without a saved table the whole text goes out as a single request that is also the last block.
  ASSERT_EQ(1u, handler->fires.size());
  EXPECT_EQ(view.text, handler->fires[0].textOrPath);
  EXPECT_TRUE(handler->fires[0].lastBlock);
  // Slot 1 is left as it was.
  EXPECT_EQ(950, view.GetElementById(L"DivContent1")->GetOffsetHeight());
  // Measuring happens inside the slot that later shows a page, so its trial content and any
  // changed height have to be gone afterwards.
  EXPECT_TRUE(TextOf(view, L"DivContent1").IsEmpty());
}

TEST_F(SinglePage, NoLineThatFitsIsAClearFailureNotADivisionByZero) {
  LOGFONTW style = {};
  style.lfHeight = 900;  // one line is taller than the page's text area
  handler->SetTextStyle(style);
  handler->OnDocumentReady();
  view.text = NumberedLines(10);
  handler->BeginLayout(0, view.text, {});
  EXPECT_TRUE(handler->fires.empty());
  EXPECT_EQ(0, handler->GetPageCount());
  // With no line fitting there are no pages, and navigation has to do nothing rather than divide
  // by the line count or ask for a page that is not there.
  handler->NextPage();
  handler->LineDown();
  handler->ScrollLines(3);
  // Filled beforehand so that an untouched excerpt can be told from one that was cleared.
  CWString excerpt(L"kept");
  ZQPosition position;
  handler->GetPositionString(&position, &excerpt);
  EXPECT_EQ(CWString(L"kept"), excerpt);
}

TEST(SinglePageMeasure, LineBreakMeasuringEndsWhateverTheElementDoes) {
  PageOptions options(false);
  FakeTxtPageView view(true, 400, 400);
  Single handler(&view);
  view.SetHandler(&handler);
  ASSERT_TRUE(WaitReady(handler));
  pv::CDocument* doc = view.GetDocument();
  pv::ElementPtr box = doc->CreateElement(L"div");
  view.GetBody()->AppendChild(box);
  const int lh = TextLineHeightForFontSize(16);
  // The styles below spell out 22px as text. If the line height rule changes, the test stops here
  // instead of failing in every case with a misleading number.
  ASSERT_EQ(22, lh);
  // The area must stay below the limit: 110 holds four lines of 22, or 88, while 111 holds five. A
  // limit of 22 yields a line height but no room for a line, so the call fails with that height
  // filled in. A box fixed at 30px never gets near 1000, so measuring must also end when adding a
  // break no longer makes it grow.
  const struct {
    const wchar_t* css;
    int limit;
    bool ok;
    int lineHeight, area;
  } cases[] = {
      // The page states the line height, as the views do.
      {L"font-size:16px;line-height:22px", 5 * lh, true, lh, 4 * lh},
      {L"font-size:16px;line-height:22px", 5 * lh + 1, true, lh, 5 * lh},
      {L"font-size:16px;line-height:22px;height:30px;overflow:hidden", 1000, true, 30, 30},  // never grows
      {L"display:none", 1000, false, 0, 0},
      {L"font-size:16px;line-height:22px", 0, false, 0, 0},
      {L"font-size:16px;line-height:22px", lh, false, lh, 0},
  };
  for (const auto& c : cases) {
    box->Style().SetCssText(c.css);
    // A fresh record for each case keeps a failing measurement from showing the numbers of the
    // case before it.
    txtpages::LineMeasures m;
    EXPECT_EQ(c.ok, txtpages::MeasureLineBreaks(box, c.limit, &m)) << c.css << " " << c.limit;
    EXPECT_EQ(c.lineHeight, m.lineHeight) << c.css;
    EXPECT_EQ(c.area, m.textAreaHeight) << c.css;
  }
}

TEST_F(SinglePage, SlotOfPageAroundTheCurrentPage) {
  LayOut(60, 3);  // 20 pages
  // From page 2 on, the current page sits in slot 2, so a nearby page maps to page - current + 2:
  // at page 6, page 8 gives slot 4. A page outside that range comes back unchanged. Page 1 at page
  // 6 thus gives 1, which is also the slot of page 5, so the result alone does not prove that a
  // page is shown.
  const struct {
    int current;
    std::vector<int> pages, slots;
  } cases[] = {
      {1, {1, 2, 3, 4, 7}, {1, 2, 3, 4, 7}},
      {2, {1, 2, 3, 4, 5, 9}, {1, 2, 3, 4, 5, 9}},
      {6, {1, 5, 6, 7, 8, 9, 12}, {1, 1, 2, 3, 4, 5, 12}},
  };
  for (const auto& c : cases) {
    handler->GotoPage({c.current, 0, 0, 0});
    ASSERT_EQ(c.current, handler->GetCurrentPage());
    for (size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_EQ(c.slots[i], handler->SlotOfPage(c.pages[i]))
          << "page " << c.pages[i] << " at " << c.current;
  }
}

TEST_F(SinglePage, PagesGoToTheirSlotsAndPageTwoKeepsPageOneInSlotOne) {
  LayOut(30, 3);  // 10 pages; page p holds lines 3p-2 .. 3p
  // The layout has already shown pages of its own; clearing the record lets the count below cover
  // just this one jump.
  view.biz.calls.clear();
  handler->GotoPage({1, 0, 0, 0});
  EXPECT_EQ(LineOf(1), SlotLine(1, 0));
  EXPECT_EQ(LineOf(3), SlotLine(1, 2));
  EXPECT_EQ(LineOf(4), SlotLine(2, 0));
  EXPECT_TRUE(SlotLine(3, 0).IsEmpty());  // a page of monitor height shows two pages
  EXPECT_EQ(2, view.biz.Count("OnPageShown"));

  handler->GotoPage({2, 0, 0, 0});
  EXPECT_EQ(LineOf(1), SlotLine(1, 0));
  EXPECT_EQ(LineOf(4), SlotLine(2, 0));
  EXPECT_EQ(LineOf(7), SlotLine(3, 0));
  // The current page comes first, then the one before it and the one after it, not the order of
  // the slots.
  EXPECT_EQ((std::vector<int>{2, 1, 3}), handler->GetShownPages());

  handler->GotoPage({7, 0, 0, 0});
  EXPECT_EQ(LineOf(16), SlotLine(1, 0));
  EXPECT_EQ(LineOf(19), SlotLine(2, 0));
  EXPECT_EQ(LineOf(21), SlotLine(2, 2));
  EXPECT_EQ(LineOf(22), SlotLine(3, 0));
  EXPECT_EQ(CWString(L"- 7 -"), TextOf(view, L"DivPage2"));
  EXPECT_EQ(CWString(L"right"), view.GetElementById(L"DivPage2")->Style().GetTextAlign());
  // Labels are asked for as right-hand (not left) pages.
  for (int ask : view.labelAsks) EXPECT_GT(ask, 0);
}

TEST_F(SinglePage, ALastPageWithFewerLinesEmptiesTheRestOfItsLineDivs) {
  LayOut(10, 4);  // pages of 4, 4, 2 lines
  handler->GotoPage({2, 0, 0, 0});
  EXPECT_EQ(LineOf(9), SlotLine(3, 0));
  EXPECT_EQ(LineOf(10), SlotLine(3, 1));
  handler->GotoPage({3, 0, 0, 0});
  EXPECT_EQ(LineOf(9), SlotLine(2, 0));
  EXPECT_EQ(LineOf(10), SlotLine(2, 1));
  EXPECT_TRUE(SlotLine(2, 2).IsEmpty());
  EXPECT_TRUE(SlotLine(2, 3).IsEmpty());
}

TEST_F(SinglePageTall, ATallMonitorShowsTwoMorePagesInSlotsFourAndFive) {
  LayOut(30, 3);
  // The current page stays in slot 2, so slot n shows page n + 2 here: page 3 is in slot 1 and
  // page 7 in slot 5.
  handler->GotoPage({4, 0, 0, 0});
  EXPECT_EQ(LineOf(13), SlotLine(3, 0));  // page 5
  EXPECT_EQ(LineOf(16), SlotLine(4, 0));  // page 6
  EXPECT_EQ(LineOf(19), SlotLine(5, 0));  // page 7
  ASSERT_EQ(5u, handler->GetSlots().size());
  EXPECT_EQ(4 * CTxtSinglePageHandler::kSlotPitch,
            view.GetElementOffset(view.GetElementById(L"DivBG5")).y);
  // Relayout takes slots 4 and 5 away too.
  handler->SetTextStyle(LOGFONTW{14});
  handler->OnDocumentReady();
  EXPECT_FALSE(view.GetElementById(L"DivBG4"));
  EXPECT_FALSE(view.GetElementById(L"DivBG5"));
  // Three slots and two separators again, even on the tall monitor: the two extra slots are not
  // part of the basic set but are added once pages are shown.
  EXPECT_EQ(5u, view.GetElementById(L"posDiv")->GetChildElements().size());
}

TEST_F(SinglePageEnds, PageEndModeShowsEveryCharacterOnceThroughTheLastOne) {
  view.text = L"abcdefghijklmnopqrstuvwxyz0123456789";
  handler->BeginLayout(0, view.text, {});
  // Ends are the offsets of the last characters. Page 1 is 0 to 6, seven letters, and the last
  // page is the single character at 35. Treating an end as exclusive would lose one character per
  // page, and starting a page at the previous end would repeat one.
  std::vector<int> ends = {6, 13, 20, 27, 34, 35};
  handler->OnNotifyLayoutResult(&ends);
  ASSERT_EQ(6, handler->GetPageCount());
  CWString shown;
  for (int page = 1; page <= 6; ++page) {
    handler->GotoPage({page, 0, 0, 0});
    // Page 1 is the one page that is shown in slot 1 while current; the others are read from slot
    // 2.
    shown += TextOf(view, page == 1 ? L"DivContent1" : L"DivContent2");
  }
  EXPECT_EQ(view.text, shown);
  EXPECT_EQ(6 * kPitch, handler->GetDocumentHeight());
}

TEST_F(SinglePageEnds, TheDocumentHeightCountsThePagesOfTheSavedTable) {
  view.text = NumberedLines(40);
  // A numbered line is 9 characters with its break, so 89, 179 and 269 end pages of ten lines. In
  // page-end mode the saved ends count as pages at once, before any split result arrives.
  handler->BeginLayout(0, view.text, {89, 179, 269});
  EXPECT_EQ(3, handler->GetPageCount());
  EXPECT_EQ(3 * kPitch, handler->GetDocumentHeight());
  int extent[2];
  handler->GetDocumentExtent(extent);
  EXPECT_EQ(3 * kPitch, extent[1]);
  EXPECT_EQ(3 * kPitch, view.GetElementById(L"content")->Style().GetPixelHeight());
  // The result is appended to the saved ends. 359 is the last character of the 40 lines and makes
  // a fourth page.
  std::vector<int> more = {359};
  handler->OnNotifyLayoutResult(&more);
  EXPECT_EQ(4 * kPitch, handler->GetDocumentHeight());
  const FakeBookBiz::Call* extentCall = view.biz.Last("OnExtentChanged");
  ASSERT_TRUE(extentCall);
  // The width told to the view is one less than the 757 that GetDocumentExtent returns.
  EXPECT_EQ(756, extentCall->a);
  EXPECT_EQ(4 * kPitch, extentCall->b);
}

TEST_F(SinglePage, BeforeAnyPageTheExtentIsOnePageHigh) {
  int extent[2];
  handler->GetDocumentExtent(extent);
  EXPECT_EQ(757, extent[0]);
  // An empty strip still counts as one page high, so the view has a height before the split brings
  // anything.
  EXPECT_EQ(kPitch, extent[1]);
  int size[2];
  handler->GetPageSize(size);
  EXPECT_EQ(757, size[0]);
  EXPECT_EQ(kPitch, size[1]);
}

TEST_F(SinglePage, GotoOffsetScrollsToItsShareOfThePage) {
  LayOut(30, 3);  // page p ends at 27p - 1
  // An offset moves down by its share of the page, scaled to 0.8 of the pitch. Page 1 divides by
  // its end, 26; later pages count from the end of the page before. Offset 40 is 14 past 26, on a
  // page of 27 characters, so it lies 14/27 of that 0.8 below the top of page 2. The last page
  // ignores the share.
  const struct {
    int offset;
    int page, y;
  } cases[] = {
      {0, 1, 0},
      {26, 1, static_cast<int>(26 * 0.8 * kPitch / 26)},
      {27, 2, kPitch + static_cast<int>(1 * 0.8 * kPitch / 27)},
      {40, 2, kPitch + static_cast<int>(14 * 0.8 * kPitch / 27)},
      {250, 10, 9 * kPitch},  // the last page: its top
  };
  for (const auto& c : cases) {
    handler->GotoOffset(c.offset);
    EXPECT_EQ(c.page, handler->GetCurrentPage()) << c.offset;
    int scroll[2];
    handler->GetScrollPos(scroll);
    EXPECT_EQ(c.y, scroll[1]) << c.offset;
  }
}

TEST_F(SinglePage, AnOffsetBeyondTheSplitWaitsThenItsPageIsShown) {
  view.text = NumberedLines(30);
  handler->BeginLayout(0, view.text, {});
  PageBatch first = NumberedPages(12, 3);  // 4 pages
  // False says that more batches follow. The four pages so far end at offset 107, so offset 200
  // cannot be placed yet and is kept as pending.
  handler->OnNotifyLineBaseResult(&first, false);
  handler->GotoOffset(200);  // page 8
  EXPECT_EQ(200, handler->GetPendingOffset());
  EXPECT_EQ(1, handler->GetCurrentPage());
  PageBatch all = NumberedPages(30, 3);
  // Batches are appended, so the second one leaves out the four pages already delivered; repeating
  // them would shift the page numbers after them.
  PageBatch rest(all.begin() + 4, all.end());
  handler->OnNotifyLineBaseResult(&rest, true);
  EXPECT_EQ(-1, handler->GetPendingOffset());
  EXPECT_EQ(8, handler->GetCurrentPage());
  EXPECT_EQ(LineOf(22), SlotLine(2, 0));
}

TEST_F(SinglePage, NavigationStopsAtTheEndsAndLastPageWaitsForTheLayout) {
  view.text = NumberedLines(30);
  handler->BeginLayout(0, view.text, {});
  PageBatch first = NumberedPages(12, 3);
  handler->OnNotifyLineBaseResult(&first, false);
  handler->LastPage();  // while the split runs: remembered
  // A request for the last page is kept as a pending position with a special page value, because
  // the real number is unknown until the split ends.
  EXPECT_EQ(CTxtPageHandlerBase::kPendingLastPage, handler->GetPendingPosition().page);
  EXPECT_EQ(1, handler->GetCurrentPage());
  PageBatch all = NumberedPages(30, 3);
  PageBatch rest(all.begin() + 4, all.end());
  handler->OnNotifyLineBaseResult(&rest, true);
  EXPECT_FALSE(handler->IsLayoutRunning());
  EXPECT_EQ(10, handler->GetCurrentPage());
  EXPECT_EQ(-1, handler->GetPendingPosition().page);
  // The end of the strip stops the move; it does not wrap to page 1.
  handler->NextPage();
  EXPECT_EQ(10, handler->GetCurrentPage());
  handler->FirstPage();
  handler->PrevPage();
  EXPECT_EQ(1, handler->GetCurrentPage());
  handler->GotoPage({0, 0, 0, 0});
  EXPECT_EQ(1, handler->GetCurrentPage());
}

// A request made after a last page asked during the split is the one the view follows: the
// layout's end no longer takes it to the last page. A sideways scroll is no such request.
TEST_F(SinglePage, ALaterRequestDuringTheSplitReplacesAWaitingLastPage) {
  typedef std::function<void(Single&)> Request;
  // The page is the one expected once the whole book is split. Going back or up from page 1 moves
  // nothing and yet still cancels the waiting last page. Offset 100 lies in page 4, which is
  // already split; offset 200 lies in page 8 and takes the waiting place itself. The sideways
  // scroll leaves the request standing and ends on page 10.
  const struct {
    const char* name;
    Request request;
    int page;
  } cases[] = {
      {"first page", [](Single& h) { h.FirstPage(); }, 1},
      {"previous page", [](Single& h) { h.PrevPage(); }, 1},
      {"next page", [](Single& h) { h.NextPage(); }, 2},
      {"page 3", [](Single& h) { h.GotoPage({3, 0, 0, 0}); }, 3},
      {"position", [](Single& h) { h.GotoPositionEx(3, 0, 0, 0); }, 3},
      {"offset split", [](Single& h) { h.GotoOffset(100); }, 4},
      {"offset of the first page", [](Single& h) { h.GotoOffset(5); }, 1},
      {"offset not split yet", [](Single& h) { h.GotoOffset(200); }, 8},
      {"scroll down", [](Single& h) { h.SetScrollPos(0, kPitch + 10); }, 2},
      {"lines", [](Single& h) { h.ScrollLines(2); }, 1},
      {"line down", [](Single& h) { h.LineDown(); }, 1},
      {"line up", [](Single& h) { h.LineUp(); }, 1},
      {"sideways", [](Single& h) { h.SetScrollPos(20, 0); }, 10},
  };
  for (const auto& c : cases) {
    // A new handler for each case, so that no pending position or page from the case before can
    // influence the result.
    handler.reset(new Single(&view));
    handler->SetMonitorHeight(900);
    view.SetHandler(handler.get());
    ASSERT_TRUE(WaitReady(*handler));
    view.text = NumberedLines(30);  // 10 pages of 3 lines
    handler->BeginLayout(0, view.text, {});
    PageBatch all = NumberedPages(30, 3);
    PageBatch first(all.begin(), all.begin() + 4);
    handler->OnNotifyLineBaseResult(&first, false);
    handler->LastPage();
    // The request has to fall between the two batches, while the last page is still waiting.
    c.request(*handler);
    PageBatch rest(all.begin() + 4, all.end());
    handler->OnNotifyLineBaseResult(&rest, true);
    EXPECT_FALSE(handler->IsLayoutRunning()) << c.name;
    EXPECT_EQ(c.page, handler->GetCurrentPage()) << c.name;
  }
}

TEST_F(SinglePage, PositionsReportThePageStartAndTheCountPastTheEnd) {
  LayOut(30, 3);
  ZQPosition position;
  handler->GetPosition(&position);
  EXPECT_EQ(1, position.page);
  EXPECT_EQ(1, position.offset);
  handler->GotoPage({4, 0, 0, 0});
  handler->GetPosition(&position);
  EXPECT_EQ(4, position.page);
  // The reported offset is the end of the page before plus one: page 3 ends at 80, which gives 81.
  // Page 1 has no page before it and reports 1, although its text starts at 0.
  EXPECT_EQ(81, position.offset);
  // A page of 0 means that the offset decides. Otherwise the page is used, and the last argument
  // is the distance in pixels below its top.
  handler->GotoPositionEx(0, 100, 0, 0);  // by offset: page 4 holds 81..107
  EXPECT_EQ(4, handler->GetCurrentPage());
  handler->GotoPositionEx(6, 0, 0, 300);
  EXPECT_EQ(6, handler->GetCurrentPage());
  int scroll[2];
  handler->GetScrollPos(scroll);
  EXPECT_EQ(5 * kPitch + 300, scroll[1]);
  CWString excerpt;
  handler->GetPositionString(&position, &excerpt);
  EXPECT_EQ(5 * kPitch + 300, position.currentpos);
  // 300 px into page 6: line (300 - 40) / line height of its slot; pages hold 3 lines, so
  // there is no such line div and the excerpt stays.
  EXPECT_TRUE(excerpt.IsEmpty());
  handler->GotoPositionEx(6, 0, 0, 41);
  handler->GetPositionString(&position, &excerpt);
  EXPECT_EQ(LineOf(16), Trimmed(excerpt));
}

TEST_F(SinglePage, ScrollingCrossesPagesAndStaysInsideTheStrip) {
  LayOut(30, 3);
  const int lh = handler->GetLineHeight();
  handler->SetScrollPos(0, 3 * kPitch + 10);
  EXPECT_EQ(4, handler->GetCurrentPage());
  int scroll[2];
  handler->GetScrollPos(scroll);
  EXPECT_EQ(3 * kPitch + 10, scroll[1]);
  // The two coordinates differ: page 4 begins at 3 * kPitch in the strip, but it is shown in slot
  // 2, so the body is scrolled just one slot pitch plus the same 10 px.
  EXPECT_EQ(10 + CTxtSinglePageHandler::kSlotPitch, view.GetBody()->GetScrollTop());
  handler->ScrollLines(-1000);
  handler->GetScrollPos(scroll);
  EXPECT_EQ(0, scroll[1]);
  EXPECT_EQ(1, handler->GetCurrentPage());
  handler->LineDown();
  handler->GetScrollPos(scroll);
  EXPECT_EQ(lh, scroll[1]);
  handler->ScrollLines(100000);
  handler->GetScrollPos(scroll);
  // The lowest position leaves the window's 1000 px filled with the end of the strip, so the top
  // of the last page itself is not needed to make page 10 current.
  EXPECT_EQ(10 * kPitch - 1000, scroll[1]);
  EXPECT_EQ(10, handler->GetCurrentPage());
}

TEST_F(SinglePage, ScrollingByKeysMovesTheSlotsAlong) {
  LayOut(30, 3);
  handler->GotoPage({2, 0, 0, 0});
  // The body scrolls natively into slot 3 (page 3).
  view.GetBody()->SetScrollTop(2 * CTxtSinglePageHandler::kSlotPitch + 100);
  // The scroll event arrives through the message queue; until it is handled, the layout still has
  // page 2 as current.
  PumpPending();
  EXPECT_EQ(3, handler->GetCurrentPage());
  EXPECT_EQ(LineOf(7), SlotLine(2, 0));
  int scroll[2];
  handler->GetScrollPos(scroll);
  // The body moved by one slot pitch plus 100 from the top of page 2. The slot pitch is 3 px more
  // than the page pitch because of the separator, and that difference stays in the strip position.
  EXPECT_EQ(2 * kPitch + 100 + 3, scroll[1]);
}

TEST_F(SinglePage, ThePageShowsItsTextWhereTheSplitPutIt) {
  view.text = NumberedLines(30);
  handler->BeginLayout(0, view.text, {});
  const int lh = handler->GetLineHeight();
  PageBatch pages = NumberedPages(30, 3);
  handler->OnNotifyLineBaseResult(&pages, true);
  // The page has to be painted before its picture is taken, so the waiting messages are handled
  // first.
  PumpPending();
  WindowPicture picture(view.GetViewWindow());
  // Page 1: three lines from the text's top inset, then blank page.
  for (int line = 0; line < 3; ++line) {
    // 65 and 40 are the left and top padding of the slot's page div, so each band covers exactly
    // one line of text.
    const RECT band = {65, 40 + line * lh, 400, 40 + (line + 1) * lh};
    EXPECT_GT(picture.DarkPixels(band), 20) << "line " << line;
  }
  const RECT below = {65, 40 + 3 * lh + 2, 700, 900};
  EXPECT_EQ(0, picture.DarkPixels(below));
  // Nothing left of the text column.
  const RECT left = {0, 0, 60, 900};
  EXPECT_EQ(0, picture.DarkPixels(left));
  // The first page shown sends the open statistics once.
  EXPECT_EQ(1, view.biz.Count("OnOpenStatistics"));
  handler->GotoPage({3, 0, 0, 0});
  EXPECT_EQ(1, view.biz.Count("OnOpenStatistics"));
}

TEST_F(SinglePage, PrintContentCarriesThePagesLinesAndTheSlotStyles) {
  LayOut(30, 3);
  // A message-only window is enough to receive the posted result and never appears on screen.
  HWND sink = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
  TxtPrintContentRequest* request = new TxtPrintContentRequest();
  request->printWindow = sink;
  request->pages = {5};
  request->newSequence = true;
  // Ownership of the request passes to the handler here; the raw pointer must not be used
  // afterwards.
  handler->PreparePrintContent(std::unique_ptr<TxtPrintContentRequest>(request));
  EXPECT_FALSE(handler->IsPrinting());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, sink, MessagePrintContentReady, MessagePrintContentReady,
                           PM_REMOVE));
  // The message carries the record as a plain pointer, and whoever takes the message from the
  // queue owns it. Without this wrapper it would leak.
  std::unique_ptr<TxtPrintContentRecord> record(
      reinterpret_cast<TxtPrintContentRecord*>(msg.wParam));
  ASSERT_EQ(3u, record->lines.size());
  EXPECT_EQ(LineOf(13), Trimmed(record->lines[0]));
  EXPECT_EQ(CWString(L"- 5 -"), record->label);
  EXPECT_EQ(5, record->firstPage);
  EXPECT_EQ(handler->GetLineHeight(), record->lineHeight);
  EXPECT_EQ(view.GetElementById(L"Div1")->Style().GetCssText(), record->pageStyle);
  EXPECT_FALSE(record->contentStyle.IsEmpty());
  DestroyWindow(sink);
}

}  // namespace

namespace {

// The real split in the engine's thread, with the layout's own measures: every line it made
// is one line of the page view at the line height, in order from the text's top.
TEST(SinglePageSplit, EveryLineOfTheSplitIsOneLineOfThePage) {
  PageOptions options(false);
  FakeTxtPageView view(true, 800, 1000);
  // The plain handler, not the recording one, so that the split really runs and its results come
  // back on their own.
  CTxtSinglePageHandler handler(&view);
  handler.SetMonitorHeight(900);
  view.SetHandler(&handler);
  ASSERT_TRUE(WaitReady(handler));
  view.text = Paragraphs(20000);
  handler.BeginLayout(0, view.text, {});
  // The results are delivered as messages, so the test has to keep handling them; a blocking wait
  // here would never see the layout end.
  ASSERT_TRUE(PumpUntil([&] { return !handler.IsLayoutRunning(); }, 20000));
  ASSERT_GT(handler.GetPageCount(), 3);
  auto* store = static_cast<CTxtLinePageData*>(handler.GetStore());
  handler.GotoPage({2, 0, 0, 0});
  const int lh = handler.GetLineHeight();
  for (int page = 1; page <= 3; ++page) {
    const int slot = page;  // current page 2: pages 1, 2, 3 in slots 1, 2, 3
    const std::vector<int>& ends = store->GetPage(page);
    ASSERT_FALSE(ends.empty());
    // The lines are cut from the text with the store's own ends, starting after the end of the
    // page before, so the view is compared with the split and not with itself.
    const std::vector<CWString> lines =
        txtpages::PageLines(view.text, store->GetPageEnd(page - 1), ends);
    CWString id;
    id.Format(L"DivContent%d", slot);
    const int top = view.GetElementOffset(view.GetElementById(id.GetString())).y;
    for (size_t i = 0; i < lines.size(); ++i) {
      id.Format(L"DivContent%d%d", slot, static_cast<int>(i));
      pv::ElementPtr line = view.GetElementById(id.GetString());
      ASSERT_TRUE(line) << page << " " << i;
      EXPECT_EQ(Unbroken(lines[i]), Unbroken(line->GetInnerText())) << page << " " << i;
      // A line that the split measured too narrow would wrap in the view and be two line heights
      // tall; this is where a difference between the two measurements shows.
      EXPECT_EQ(lh, line->GetOffsetHeight()) << page << " " << i;
      EXPECT_EQ(top + static_cast<int>(i) * lh, view.GetElementOffset(line).y) << page << " " << i;
    }
    EXPECT_LE(static_cast<int>(lines.size()) * lh, handler.GetTextAreaHeight());
  }
}

// Client points of slot 1's lines (current page 1, no scroll, zoom 100).
POINT LinePoint(int line, int x, int lineHeight) {
  // Half a line height below the line's top puts the point in its vertical middle, so rounding
  // cannot move it to a neighbouring line. Lines count from 0.
  return POINT{65 + x, 40 + line * lineHeight + lineHeight / 2};
}

TEST_F(SinglePage, AMouseSelectionIsKeptByOffsetsWhenItsPageMovesToAnotherSlot) {
  LayOut(30, 3);
  handler->GotoPage({2, 0, 0, 0});  // page 3 in slot 3
  const int lh = handler->GetLineHeight();
  const int slot3 = 2 * CTxtSinglePageHandler::kSlotPitch;
  view.GetBody()->SetScrollTop(slot3);
  PumpPending();
  ASSERT_EQ(3, handler->GetCurrentPage());  // scrolled into page 3: it moves to slot 2
  handler->GotoPage({2, 0, 0, 0});
  // The window's top is still inside slot 2, so page 2 stays current while page 3 begins 200 px
  // further down, where the mouse can reach it without a page change.
  view.GetBody()->SetScrollTop(slot3 - 200);  // the top of page 3 in view, still page 2
  PumpPending();
  ASSERT_EQ(2, handler->GetCurrentPage());
  // Taken from the real scroll position, so the mouse points stay right even if the body did not
  // stop exactly where it was asked to.
  const int y0 = slot3 - view.GetBody()->GetScrollTop();
  ASSERT_TRUE(handler->OnSelectMouseDown(POINT{65 + 15, y0 + 40 + lh / 2}));
  handler->OnSelectMouseMove(POINT{65 + 30, y0 + 40 + lh + lh / 2});
  handler->OnSelectMouseUp();
  ASSERT_TRUE(handler->GetSelectionRange());
  const CWString selected = handler->GetSelectionRange()->GetText();
  EXPECT_FALSE(selected.IsEmpty());
  EXPECT_NE(-1, Unbroken(selected).Find(L"07"));  // from line 7 into line 8
  // Page 3 becomes current and is shown in slot 2: the selection is made there again.
  handler->GotoPage({3, 0, 0, 0});
  ASSERT_TRUE(handler->GetSelectionRange());
  EXPECT_EQ(selected, handler->GetSelectionRange()->GetText());
  pv::RangePtr inSlot2 = view.RangeFromElement(view.GetElementById(L"DivContent2"));
  // The selection may start no earlier than the content of slot 2 and end no later, so it has been
  // made anew there and does not still point into slot 3.
  EXPECT_GE(handler->GetSelectionRange()->CompareEndPoints(pv::EndPoints::kStartToStart, *inSlot2), 0);
  EXPECT_LE(handler->GetSelectionRange()->CompareEndPoints(pv::EndPoints::kEndToEnd, *inSlot2), 0);
}

TEST_F(SinglePage, HitTestTellsTextSelectionAndBlankApart) {
  // Lines that begin with four ideographic blanks (14 px each at 14 px).
  CWString text;
  PageBatch pages(1);
  for (int i = 1; i <= 3; ++i) {
    text.AppendFormat(L"\x3000\x3000\x3000\x3000Line %02d\r\n", i);
    pages[0].push_back(text.GetLength() - 1);
  }
  view.text = text;
  handler->BeginLayout(0, view.text, {});
  handler->OnNotifyLineBaseResult(&pages, true);
  const int lh = handler->GetLineHeight();
  // Points are worked out in client coordinates, while HitTest expects screen coordinates.
  auto hit = [&](POINT client) {
    ClientToScreen(view.GetViewWindow(), &client);
    return handler->HitTest(client.x, client.y);
  };
  // The four blanks take 56 px, so x = 59 falls on the first letter, while x = 5 in the other
  // point falls inside the first blank.
  const POINT letter = LinePoint(0, 4 * 14 + 3, lh);
  const POINT blank = LinePoint(2, 5, lh);
  EXPECT_EQ(ZQ_HIT_CHARACTER, hit(letter));
  EXPECT_EQ(ZQ_HIT_NOTHING, hit(blank));
  ASSERT_TRUE(handler->OnSelectMouseDown(LinePoint(0, 4 * 14 + 1, lh)));
  handler->OnSelectMouseMove(LinePoint(1, 4 * 14 + 20, lh));
  handler->OnSelectMouseUp();
  EXPECT_EQ(ZQ_HIT_SELECTION, hit(LinePoint(0, 4 * 14 + 20, lh)));
  // The same point gave ZQ_HIT_NOTHING before. A blank is reported as such while a selection
  // exists elsewhere; once everything is selected, it counts as selection.
  EXPECT_EQ(ZQ_HIT_BLANK, hit(blank));
  EXPECT_EQ(ZQ_HIT_CHARACTER, hit(LinePoint(2, 4 * 14 + 3, lh)));
  handler->ClearSelection();
  EXPECT_EQ(ZQ_HIT_NOTHING, hit(blank));
  handler->SetSelectAll(1);
  EXPECT_EQ(ZQ_HIT_SELECTION, hit(blank));
}

TEST_F(SinglePage, DraggingBesideTheColumnSelectsFromItsLeftEdgeAtThePointersLine) {
  LayOut(30, 3);
  const int lh = handler->GetLineHeight();
  ASSERT_TRUE(handler->OnSelectMouseDown(LinePoint(0, 0, lh)));
  handler->OnSelectMouseMove(POINT{750, 40 + lh + lh / 2});  // right of the text, line 2
  ASSERT_TRUE(handler->GetSelectionRange());
  // To the start of line 2: all of line 1.
  EXPECT_EQ(LineOf(1), Trimmed(handler->GetSelectionRange()->GetText()));
}

// Hits far from the body's start (more than 10,000 characters before them) are found and
// the next one follows them.
TEST_F(SinglePage, SearchHitsAreReachedAtAnyDistanceFromTheBodyStart) {
  CWString filler;
  for (int i = 0; i < 1000; ++i) filler += L'x';
  CWString text;
  PageBatch pages(3);
  // Twelve lines of 1002 characters put the first needle beyond offset 12,000.
  for (int i = 0; i < 12; ++i) {  // page 1: 12 lines of 1000 characters
    text += filler + L"\r\n";
    pages[0].push_back(text.GetLength() - 1);
  }
  for (int i = 0; i < 3; ++i) {  // page 2: a needle on each line
    text += L"hay needle hay\r\n";
    pages[1].push_back(text.GetLength() - 1);
  }
  text += L"end\r\n";
  pages[2].push_back(text.GetLength() - 1);
  view.text = text;
  handler->BeginLayout(0, view.text, {});
  handler->OnNotifyLineBaseResult(&pages, true);
  // Just the page and the text are filled in; the needle is looked for on that page rather than at
  // a stored offset.
  SearchHit hit;
  hit.page = 2;
  hit.text = L"needle";
  // The first argument gives the direction, true for forwards. The third is false for a fresh
  // start at the hit's page and true to go on from the hit shown now.
  ASSERT_EQ(1, handler->ShowSearchHit(true, true, false, hit, false));
  EXPECT_EQ(2, handler->GetCurrentPage());
  pv::RangePtr first = handler->GetSearchHitRange();
  ASSERT_TRUE(first);
  EXPECT_EQ(CWString(L"needle"), first->GetText());
  EXPECT_GT(first->StartPosition(), 12000);
  int previous = first->StartPosition();
  for (int next = 0; next < 2; ++next) {
    ASSERT_EQ(1, handler->ShowSearchHit(true, true, true, hit, false)) << next;
    pv::RangePtr range = handler->GetSearchHitRange();
    EXPECT_EQ(CWString(L"needle"), range->GetText());
    // 15 positions a line: 14 characters and the line's break.
    EXPECT_EQ(previous + 15, range->StartPosition()) << next;
    previous = range->StartPosition();
  }
  // Backwards from the last one: the middle one.
  ASSERT_EQ(1, handler->ShowSearchHit(false, true, true, hit, false));
  // Going back from the third needle by one line's 15 positions lands on the second, so the search
  // continues from the current hit in both directions.
  EXPECT_EQ(previous - 15, handler->GetSearchHitRange()->StartPosition());
}

}  // namespace

namespace {

// With a saved table the line store splits blocks of pages on demand: an offset in a block
// not split yet waits for that block, and its page is found by the store, not guessed from
// the pages around it.
TEST(SinglePageBlocks, AnOffsetInABlockNotSplitYetWaitsForItsBlock) {
  // The second option makes blocks of two pages, which is what the saved ends below are spaced
  // for.
  PageOptions options(false, 2);
  FakeTxtPageView view(true, 800, 1000);
  Single handler(&view);
  handler.SetMonitorHeight(900);
  view.SetHandler(&handler);
  ASSERT_TRUE(WaitReady(handler));
  view.text = NumberedLines(24);  // 8 pages of 3 lines, page p ends at 27p - 1
  const PageBatch all = NumberedPages(24, 3);
  const std::vector<int> saved = {53, 107, 161, 215};  // blocks of two pages
  // Delivers the page given and the one after it, which is one block. feed(5) passes the pages
  // ending at 134 and 161.
  auto feed = [&](int firstPage) {
    PageBatch block(all.begin() + firstPage - 1, all.begin() + firstPage + 1);
    handler.OnNotifyLineBaseResult(&block, true);
  };
  handler.BeginLayout(0, view.text, saved);
  ASSERT_FALSE(handler.fires.empty());
  EXPECT_EQ(0, handler.fires.back().baseOffset);
  feed(1);
  EXPECT_EQ(1, handler.GetCurrentPage());
  handler.GotoOffset(150);  // page 6, block 3
  EXPECT_EQ(150, handler.GetPendingOffset());
  // Page 6 covers 135 to 161, and its block starts after the saved end 107, so the request has to
  // begin at 108.
  ASSERT_EQ(108, handler.fires.back().baseOffset);
  feed(5);
  // Pages 3 and 4 have not been split, yet the number is 6 and not 4: a block's place in the saved
  // table fixes its page numbers.
  EXPECT_EQ(6, handler.GetCurrentPage());
  EXPECT_EQ(-1, handler.GetPendingOffset());
  handler.GotoOffset(60);  // page 3, in block 2, which is not split
  // Offset 60 lies before pages that are already known. Choosing the nearest of those would show a
  // wrong page, so the view stays where it is until block 2 arrives.
  EXPECT_EQ(6, handler.GetCurrentPage());
  EXPECT_EQ(60, handler.GetPendingOffset());
  ASSERT_EQ(54, handler.fires.back().baseOffset);
  feed(3);
  EXPECT_EQ(3, handler.GetCurrentPage());
  EXPECT_EQ(-1, handler.GetPendingOffset());
}

}  // namespace

namespace {

TEST_F(SinglePage, GotoPageAndReadScrollAgreeOnTheStripsCoordinates) {
  LayOut(30, 3);
  const int slot = CTxtSinglePageHandler::kSlotPitch;
  // Page 1 sits in slot 1, so its body position has no slot part; the other pages sit in slot 2
  // and add one slot pitch. The last case asks for more than a whole page and keeps just the
  // remainder of 7, so it does not run on into page 6.
  const struct {
    int page, inPage;
    int scrollTop, y;
  } cases[] = {
      {1, 0, 0, 0},
      {1, 300, 300, 300},
      {2, 0, slot, kPitch},
      {3, 100, slot + 100, 2 * kPitch + 100},
      {10, 1034, slot + 1034, 9 * kPitch + 1034},
      {5, kPitch + 7, slot + 7, 4 * kPitch + 7},  // only the part inside one page counts
  };
  for (const auto& c : cases) {
    handler->GotoPage({c.page, 0, 0, c.inPage});
    EXPECT_EQ(c.scrollTop, view.GetBody()->GetScrollTop()) << c.page << " " << c.inPage;
    int scroll[2];
    handler->GetScrollPos(scroll);
    EXPECT_EQ(c.y, scroll[1]) << c.page << " " << c.inPage;
    const FakeBookBiz::Call* last = view.biz.Last("OnScrollPosChanged");
    ASSERT_TRUE(last);
    EXPECT_EQ(c.y, last->b);
  }
}

TEST_F(SinglePage, AStripShorterThanTheWindowNeverScrollsAboveItsTop) {
  LayOut(3, 3);  // one page, shorter than the 1000 px window at half size
  // The fake view does not scale itself, so its zoom value, the style of the body and the notice
  // to the handler are set together; leaving one out would make the measures disagree.
  view.zoom = 50;
  view.GetBody()->Style().SetZoom(L"50%");
  handler->OnZoomChanged(50);
  // At 50% the window covers 2000 px of the strip, more than the single page has. Strip height
  // minus window would be negative, so the lower bound of 0 has to win.
  handler->ScrollLines(5);
  int scroll[2];
  handler->GetScrollPos(scroll);
  EXPECT_EQ(0, scroll[1]);
  handler->LineDown();
  handler->GetScrollPos(scroll);
  EXPECT_EQ(0, scroll[1]);
  for (const FakeBookBiz::Call& call : view.biz.calls)
    if (call.name == "OnScrollPosChanged") EXPECT_GE(call.b, 0);
}

TEST_F(SinglePage, ZoomingOutAtTheEndKeepsTheStripsEndAtTheWindowsBottom) {
  LayOut(30, 3);  // 10 pages
  handler->SetScrollPos(0, 10 * kPitch - 1000);
  view.zoom = 50;
  view.GetBody()->Style().SetZoom(L"50%");
  handler->OnZoomChanged(50);
  int scroll[2];
  handler->GetScrollPos(scroll);
  // Before the zoom the strip's end was at the window's bottom with 1000 px in view. Now 2000 px
  // are in view, so the position moves up by 1000 to keep the end there.
  EXPECT_EQ(10 * kPitch - 2000, scroll[1]);
  const FakeBookBiz::Call* extent = view.biz.Last("OnExtentChanged");
  ASSERT_TRUE(extent);
  // The extent is told in zoomed pixels, 378 - 1 = 377 wide, whereas the scroll position above
  // stays in unzoomed strip pixels.
  EXPECT_EQ(757 / 2 - 1, extent->a);
  EXPECT_EQ(10 * kPitch / 2, extent->b);
}

TEST_F(SinglePage, SelectModeSetsTheTextCursorAndTellsTheView) {
  LayOut(30, 3);
  handler->GotoPage({4, 0, 0, 0});
  handler->ApplySelectMode(1);
  EXPECT_EQ(CWString(L"text"), view.GetElementById(L"content")->Style().GetCursor());
  handler->ApplySelectMode(0);
  EXPECT_TRUE(view.GetElementById(L"content")->Style().GetCursor().IsEmpty());
  // Each pair holds the mode told to the view and the page that was current. Switching on with 1
  // is told as 3, and switching off as 0.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{3, 4}, {0, 4}}), view.selectModeChanges);
}

TEST_F(SinglePage, ALayoutThatGoesTakesItsEventHooksWithIt) {
  LayOut(30, 3);
  // Holding the elements keeps them alive past the handler, so their hooks can still be examined
  // after it is gone.
  pv::ElementPtr body = view.GetBody();
  pv::ElementPtr content = view.GetElementById(L"DivContent2");
  ASSERT_TRUE(body->GetOnScroll());
  ASSERT_TRUE(content->GetOnMouseDown());
  ASSERT_TRUE(content->GetOnMouseUp());
  const pv::DomEventHandler kept = body->GetOnScroll();  // an event still on its way
  // The view has to let go of the handler before it is destroyed, or it would keep a pointer to
  // freed memory.
  view.SetHandler(nullptr);
  handler.reset();
  EXPECT_FALSE(body->GetOnScroll());
  EXPECT_FALSE(content->GetOnMouseDown());
  EXPECT_FALSE(content->GetOnMouseUp());
  // The copied callback outlives the handler it was made for, so calling it must end without
  // touching that handler.
  kept(pv::CDomEvent());  // reaches no layout
  body->SetScrollTop(500);
  PumpPending();
}

// The open's first page is painted when the batch that brings it has been handled, before the
// messages queued behind it; later page changes paint when the queue comes to them.
TEST_F(SinglePage, TheFirstPageIsPaintedWhenItsBatchIsHandledAndLaterOnesWhenTheQueueAsks) {
  ::ShowWindow(view.Frame(), SW_SHOWNOACTIVATE);
  PumpPending();
  HWND document = view.View()->GetDocumentWindow();
  // Windows keeps no update region for a hidden window, so without this check the expectations on
  // painting could pass or fail for the wrong reason.
  ASSERT_TRUE(document && ::IsWindowVisible(document));
  LayOut(30, 3);
  // An empty update region right after the batch, with no messages handled in between, shows that
  // the page was painted inside the call.
  EXPECT_FALSE(::GetUpdateRect(document, nullptr, FALSE));
  handler->GotoPage({5, 0, 0, 0});
  // A later page just marks the window as needing paint; handling the queue below is what draws
  // it.
  EXPECT_TRUE(::GetUpdateRect(document, nullptr, FALSE));
  PumpPending();
  EXPECT_FALSE(::GetUpdateRect(document, nullptr, FALSE));
  ::ShowWindow(view.Frame(), SW_HIDE);
}

}  // namespace
