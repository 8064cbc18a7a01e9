// The page stores: page questions, saved tables, blocks, wishes and the render dispatch.
#include <gtest/gtest.h>

#include "TxtTestSupport.h"
#include "pagestore/TxtFullPageData.h"
#include "pagestore/TxtLinePageData.h"

namespace {

// n pages of one line each; page p ends at 10 p - 1.
PageBatch Pages(int n, int first = 1) {
  PageBatch pages;
  for (int p = first; p < first + n; ++p) pages.push_back({10 * p - 1});
  return pages;
}

// A book of `lines` lines of "abcd\n", one line per page: page p ends at 5 p - 1.
CWString Book(int lines) {
  CWString text;
  for (int i = 0; i < lines; ++i) text += L"abcd\n";
  return text;
}

// Runs the split a store asked for, as the engine's thread would, and hands the batches back.
void RunFire(CTxtPageDataBase& store, RecordingLayout& layout, size_t fire, int linesPerPage = 1) {
  ASSERT_LT(fire, layout.fires.size());
  const RecordingLayout::Fire f = layout.fires[fire];
  for (SplitBatch& b : SplitWithTable1(f.textOrPath, f.baseOffset, f.lastBlock, 1000, linesPerPage))
    store.OnLineBatch(b.pages, b.final);
}

TEST(LineStore, SavesEveryBlockthPageEndAndTheLastOne) {
  RecordingLayout layout;
  CTxtLinePageData store(layout.Links(), 500);
  store.SetPages(Pages(1200));
  EXPECT_EQ((std::vector<int>{4999, 9999, 11999}), store.GetSavedEnds());
  store.SetPages(Pages(1000));
  EXPECT_EQ((std::vector<int>{4999, 9999}), store.GetSavedEnds());
  store.SetPages(Pages(500));
  EXPECT_TRUE(store.GetSavedEnds().empty());
}

TEST(LineStore, WithoutATableSplitsTheWholeTextAndTakesItsBatches) {
  RecordingLayout layout;
  layout.text = Book(30);
  CTxtLinePageData store(layout.Links(), 500);
  store.SetPages(Pages(3));
  store.BeginLayout(true, CWString(L"C:\\ignored.txt"), {});
  EXPECT_EQ(0, store.GetPageCount());
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_EQ(layout.text, layout.fires[0].textOrPath);
  EXPECT_EQ(0, layout.fires[0].baseOffset);
  EXPECT_FALSE(layout.fires[0].fromFile);
  EXPECT_TRUE(layout.fires[0].lastBlock);
  RunFire(store, layout, 0);
  EXPECT_EQ(30, store.GetPageCount());
  EXPECT_EQ(2, layout.heightUpdates);
  EXPECT_EQ(1, layout.finished);
  PumpPending();
  EXPECT_EQ(1, layout.CompleteMessages());
  EXPECT_EQ(0, layout.ContinueMessages());
  EXPECT_EQ(4, store.GetPageEnd(1));
  EXPECT_EQ(149, store.GetPageEnd(30));
}

TEST(LineStore, ShowAndPrintWishesWaitForTheirPages) {
  RecordingLayout layout;
  CTxtLinePageData store(layout.Links(), 500);
  store.SetPages(Pages(5));
  store.RequestShow({5, 6});  // 5 pages are at least 6 - 1
  EXPECT_EQ(1, layout.renders);
  store.RequestShow({6, 7});
  store.RequestPrint({8});
  EXPECT_EQ(1, layout.renders);
  EXPECT_EQ((std::vector<int>{6, 7}), store.PendingShow());
  PageBatch batch = Pages(1, 6);
  store.OnLineBatch(batch, false);
  EXPECT_EQ(2, layout.renders);
  EXPECT_TRUE(store.PendingShow().empty());
  EXPECT_EQ(0, layout.printReady);
  batch = Pages(1, 7);
  store.OnLineBatch(batch, false);
  EXPECT_EQ(1, layout.printReady);
}

TEST(LineStore, APendingOffsetGoesFirstOnceItsPageIsThere) {
  RecordingLayout layout;
  CTxtLinePageData store(layout.Links(), 500);
  store.RequestShow({2, 3});
  layout.pendingOffset = 45;
  PageBatch batch = Pages(4);  // ends 9 .. 39
  store.OnLineBatch(batch, false);
  EXPECT_TRUE(layout.appliedOffsets.empty());
  EXPECT_EQ(45, layout.pendingPositionOffset);
  EXPECT_EQ(1, layout.renders);
  layout.pendingOffset = 45;
  batch = Pages(1, 5);  // ends 49
  store.OnLineBatch(batch, false);
  EXPECT_EQ(std::vector<int>{45}, layout.appliedOffsets);
}

TEST(LineStore, FindsPagesByOffsetAndKnowsNoPageOutsideItsRange) {
  RecordingLayout layout;
  CTxtLinePageData store(layout.Links(), 500);
  EXPECT_EQ(-1, store.FindPageOfOffset(0));
  store.SetPages(Pages(10));
  struct Case {
    int offset, page;
  } cases[] = {{0, 1}, {9, 1}, {10, 2}, {59, 6}, {60, 7}, {99, 10}, {100, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.page, store.FindPageOfOffset(c.offset)) << c.offset;
  EXPECT_EQ(CTxtPageDataBase::kUnknownPageEnd, store.GetPageEnd(0));
  EXPECT_EQ(CTxtPageDataBase::kUnknownPageEnd, store.GetPageEnd(11));
  EXPECT_TRUE(store.GetPage(11).empty());
}

// A 1500-page book split once without blocks: its saved table with Block 500.
std::vector<int> SavedTableOf1500Pages(const CWString& text) {
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {});
  RunFire(store, layout, 0);
  return store.GetSavedEnds();
}

TEST(LineStore, BlocksSplitWhatIsWantedThenTheRestFromTheEndBackwards) {
  const CWString text = Book(1500);
  const std::vector<int> saved = SavedTableOf1500Pages(text);
  ASSERT_EQ((std::vector<int>{2499, 4999, 7499}), saved);

  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, saved);
  ASSERT_NE(nullptr, store.Blocks());
  EXPECT_EQ(3, store.Blocks()->Count());
  EXPECT_EQ(0, store.GetPageCount());
  EXPECT_TRUE(layout.fires.empty()) << "no split starts before a page is wanted";

  store.RequestShow({700});
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_EQ(2500, layout.fires[0].baseOffset);
  EXPECT_EQ(text.Mid(2500, 2500), layout.fires[0].textOrPath);
  EXPECT_FALSE(layout.fires[0].lastBlock);
  std::vector<SplitBatch> batches = SplitWithTable1(layout.fires[0].textOrPath, 2500, false, 1000, 1);
  ASSERT_EQ(2u, batches.size());
  store.OnLineBatch(batches[0].pages, false);
  EXPECT_EQ(0, layout.renders) << "page 700 is not in the first batch";
  store.OnLineBatch(batches[1].pages, true);
  EXPECT_EQ(1, layout.renders);
  EXPECT_EQ(std::vector<int>{3499}, store.GetPage(700));
  EXPECT_EQ(1000, store.GetPageCount());
  PumpPending();
  EXPECT_EQ(1, layout.ContinueMessages());

  // Unwanted blocks: the last one, then the first.
  store.ContinueSplit();
  ASSERT_EQ(2u, layout.fires.size());
  EXPECT_EQ(5000, layout.fires[1].baseOffset);
  EXPECT_TRUE(layout.fires[1].lastBlock);
  RunFire(store, layout, 1);
  EXPECT_EQ(1, layout.finished);
  store.ContinueSplit();
  ASSERT_EQ(3u, layout.fires.size());
  EXPECT_EQ(0, layout.fires[2].baseOffset);
  RunFire(store, layout, 2);
  store.ContinueSplit();
  EXPECT_EQ(3u, layout.fires.size());
  PumpPending();
  EXPECT_EQ(1, layout.CompleteMessages());
  EXPECT_EQ(1500, store.GetPageCount());
  EXPECT_EQ(saved, store.GetSavedEnds());
  EXPECT_EQ(7499, store.GetPageEnd(1500));
}

TEST(LineStore, KeepsTheTextSourcesStringAndSplitsWhatItHoldsWhenTheSplitStarts) {
  // The view decodes its text after its layout (and so the store) is made.
  RecordingLayout layout;
  CTxtLinePageData store(layout.Links(), 500);
  layout.text = Book(1500);
  store.BeginLayout(false, CWString(), {2499, 4999, 7500});
  for (int page : {1, 700, 1200}) {
    store.RequestShow({page});
    RunFire(store, layout, layout.fires.size() - 1);
  }
  store.ContinueSplit();
  ASSERT_EQ(3u, layout.fires.size());
  EXPECT_EQ(layout.text.Mid(0, 2500), layout.fires[0].textOrPath);
  EXPECT_EQ(layout.text.Mid(5000), layout.fires[2].textOrPath);
  EXPECT_EQ(1, layout.textAsks) << "the store asks for the text once and keeps it";
}

TEST(Stores, LinkedToNothingTheyKeepPagesAndCallNobody) {
  CTxtLinePageData lines(TxtStoreLinks(), 500);
  lines.BeginLayout(false, CWString(L"abc"), {});
  lines.RequestShow({1});
  PageBatch batch = Pages(3);
  lines.OnLineBatch(batch, true);
  EXPECT_EQ(3, lines.GetPageCount());
  lines.BeginLayout(false, CWString(), {9, 19});
  lines.RequestShow({2});
  lines.ContinueSplit();
  EXPECT_EQ(0, lines.GetPageCount());
  CTxtFullPageData ends(TxtStoreLinks{});
  ends.BeginLayout(true, CWString(L"C:\\book.txt"), {5, 10});
  ends.OnPageEnds({20});
  ends.OnSplitFinished();
  EXPECT_EQ((std::vector<int>{5, 10, 20}), ends.PageEnds()) << "no text: saved ends are not bounded";
}

TEST(LineStore, PagesOfUnsplitBlocksAreUnknownSoFindingByOffsetStaysRight) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {2499, 4999, 7500});
  store.RequestShow({1});
  RunFire(store, layout, 0);
  store.RequestShow({1200});
  RunFire(store, layout, 1);
  EXPECT_EQ(1500, store.GetPageCount());
  EXPECT_EQ(CTxtPageDataBase::kUnknownPageEnd, store.GetPageEnd(501));
  EXPECT_EQ(CTxtPageDataBase::kUnknownPageEnd, store.GetPageEnd(999));
  // The last page of an unsplit block ends where the block does.
  EXPECT_EQ(4999, store.GetPageEnd(1000));
  EXPECT_EQ(21, store.FindPageOfOffset(100));
  EXPECT_EQ(-1, store.FindPageOfOffset(3000)) << "block 2 is not split";
  EXPECT_EQ(1201, store.FindPageOfOffset(6000));
  EXPECT_EQ(1201, store.FindPageOfOffset(6004));
  EXPECT_EQ(-1, store.FindPageOfOffset(7501));
  // Asking for the offset splits its block; once there, the offset is applied.
  layout.pendingOffset = 3000;
  store.RequestOffset(3000);
  ASSERT_EQ(3u, layout.fires.size());
  EXPECT_EQ(2500, layout.fires[2].baseOffset);
  RunFire(store, layout, 2);
  EXPECT_EQ(std::vector<int>{3000}, layout.appliedOffsets);
  EXPECT_EQ(601, store.FindPageOfOffset(3000));
  layout.pendingOffset = 10;
  store.RequestOffset(10);
  EXPECT_EQ(3u, layout.fires.size()) << "already split: applied at once";
  EXPECT_EQ((std::vector<int>{3000, 10}), layout.appliedOffsets);
}

TEST(LineStore, ABatchBeyondEveryBlockGrowsTheLastBlockThenOpensANewOne) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {99});
  store.RequestShow({1});
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_TRUE(layout.fires[0].lastBlock);
  RunFire(store, layout, 0);
  ASSERT_EQ(2, store.Blocks()->Count());
  EXPECT_EQ(2499, store.Blocks()->blocks[0].end);
  EXPECT_EQ(500, store.Blocks()->PageCountOf(1));
  EXPECT_EQ(7499, store.Blocks()->blocks[1].end);
  EXPECT_EQ(1000, store.Blocks()->PageCountOf(2));
  EXPECT_EQ(1500, store.GetPageCount());
  EXPECT_EQ(7499, store.GetPageEnd(1500));
  EXPECT_EQ(1, layout.finished);
}

TEST(LineStore, AnEmptyFinalBatchChangesNoBlockAndContinues) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {2499, 4999, 7500});
  PageBatch empty;
  store.OnLineBatch(empty, true);
  EXPECT_EQ(0, store.GetPageCount());
  EXPECT_EQ(1, layout.heightUpdates);
  PumpPending();
  EXPECT_EQ(1, layout.ContinueMessages());
  EXPECT_EQ(0, layout.finished);
}

// An empty text: whatever table it comes with (the record's {0} for none, or one of another
// text), no block of it could ever be split; the split of the whole nothing ends its layout.
TEST(LineStore, AnEmptyTextIsSplitWholeAndItsLayoutEnds) {
  for (const std::vector<int>& table : {std::vector<int>{0}, std::vector<int>{9, 19}}) {
    RecordingLayout layout;
    CTxtLinePageData store(layout.Links(), 500);
    store.BeginLayout(false, layout.text, table);
    EXPECT_EQ(nullptr, store.Blocks()) << table.size();
    ASSERT_EQ(1u, layout.fires.size()) << table.size();
    EXPECT_TRUE(layout.fires[0].textOrPath.IsEmpty());
    EXPECT_TRUE(layout.fires[0].lastBlock);
    RunFire(store, layout, 0);
    EXPECT_EQ(0, store.GetPageCount());
    EXPECT_EQ(1, layout.finished) << table.size();
    PumpPending();
    EXPECT_EQ(1, layout.CompleteMessages()) << table.size();
  }
}

// The record's mark for "no table", {0}, is no page end, nor is a table an earlier version
// split after it: the page-end store splits the book again from its start.
TEST(FullStore, ATableFromTheMarkOfNoTableIsSplitAgain) {
  for (const std::vector<int>& table : {std::vector<int>{0}, std::vector<int>{0, 999, 1999}}) {
    RecordingLayout layout;
    layout.text = CWString(L'x', 2000);
    CTxtFullPageData store(layout.Links());
    store.BeginLayout(true, CWString(L"C:\\book.txt"), table);
    EXPECT_EQ(0, store.GetPageCount()) << table.size();
    ASSERT_EQ(1u, layout.fires.size());
    EXPECT_EQ(0, layout.fires[0].baseOffset);
    store.OnPageEnds({999, 1999});
    EXPECT_EQ((std::vector<int>{999, 1999}), store.GetSavedEnds());
  }
}

// An offset on a page of the saved table is gone to at once: a table that reaches the end
// leaves the split program nothing to send that would bring it.
TEST(FullStore, AnOffsetOnASavedPageIsAppliedAtOnce) {
  RecordingLayout layout;
  layout.text = CWString(L'x', 2000);
  CTxtFullPageData store(layout.Links());
  store.BeginLayout(true, CWString(L"C:\\book.txt"), {999, 1999});
  layout.pendingOffset = 1500;
  store.RequestOffset(1500);
  EXPECT_EQ((std::vector<int>{1500}), layout.appliedOffsets);
  layout.pendingOffset = 2500;
  store.RequestOffset(2500);
  EXPECT_EQ(1u, layout.appliedOffsets.size()) << "past the known pages it waits";
}

TEST(LineStore, RepeatingOrDescendingSavedEndsMakeOrderedBlocks) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {2499, 2499, 1000, -4, 4999, 99999, 7500});
  ASSERT_EQ(3, store.Blocks()->Count());
  EXPECT_EQ(4999, store.Blocks()->blocks[1].end);
  // Earlier versions ended a book's last page one past its last character.
  EXPECT_EQ(7499, store.Blocks()->blocks[2].end);
  store.RequestShow({700});
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_EQ(2500, layout.fires[0].baseOffset);
}

TEST(LineStore, AWantedBlockWhoseSplitEndsEmptyIsStillServedAndNeverSplitAgain) {
  // The saved table promises 8 pages in block 2, the text now has 4 there, the last one
  // closing with CR LF: its split brings 4 pages and then an empty final batch.
  CWString text;
  for (int i = 0; i < 16; ++i) text += L"abc\r\n";
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 8);
  store.BeginLayout(false, text, {19, 39, 80});
  store.RequestShow({14});
  ASSERT_EQ(1u, layout.fires.size());
  std::vector<SplitBatch> batches = SplitWithTable1(layout.fires[0].textOrPath, 20, false, 1000, 1);
  ASSERT_EQ(2u, batches.size());
  EXPECT_TRUE(batches[1].pages.empty());
  store.OnLineBatch(batches[0].pages, false);
  EXPECT_EQ(0, layout.renders);
  store.OnLineBatch(batches[1].pages, true);
  EXPECT_EQ(1, layout.renders) << "the wish is met with what there is";
  // The rest is split once each, then the book is complete: no split repeats forever.
  for (int step = 0; step < 10 && layout.CompleteMessages() == 0; ++step) {
    const size_t fires = layout.fires.size();
    store.ContinueSplit();
    if (layout.fires.size() > fires) RunFire(store, layout, fires);
    PumpPending();
  }
  EXPECT_EQ(1, layout.CompleteMessages());
  EXPECT_EQ(3u, layout.fires.size());
}

TEST(LineStore, AWantedPageWithNothingLeftToSplitRendersAtOnce) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {2499, 4999, 7500});
  store.RequestShow({1200});
  RunFire(store, layout, 0);
  const int renders = layout.renders;
  store.RequestShow({1600});  // beyond the book: its block has nothing left
  EXPECT_EQ(renders + 1, layout.renders);
  EXPECT_EQ(1u, layout.fires.size());
  store.RequestPrint({1700});
  EXPECT_EQ(1, layout.printReady);
}

TEST(LineStore, TheSavedTableKeepsTheLastBlocksEndWhileItIsUnsplit) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  store.BeginLayout(false, text, {2499, 4999, 7499});
  EXPECT_EQ((std::vector<int>{2499, 4999, 7499}), store.GetSavedEnds());
  store.RequestShow({700});
  RunFire(store, layout, 0);
  EXPECT_EQ((std::vector<int>{2499, 4999, 7499}), store.GetSavedEnds());
  // A last block that is split only in part keeps its end too.
  RecordingLayout other;
  other.text = text;
  CTxtLinePageData partial(other.Links(), 500);
  partial.BeginLayout(false, text, {2499, 4999, 7499});
  partial.RequestShow({1001});
  std::vector<SplitBatch> batches = SplitWithTable1(other.fires[0].textOrPath, 5000, true, 1000, 1);
  partial.OnLineBatch(batches[0].pages, false);
  EXPECT_EQ((std::vector<int>{2499, 4999, 7499}), partial.GetSavedEnds());
}

// A layout that goes to the page of its pending offset once the store has it, showing the
// pages around it as the strip does.
class GoingLayout : public RecordingLayout {
 public:
  int ApplyPendingOffset() override {
    RecordingLayout::ApplyPendingOffset();
    const int page = store->FindPageOfOffset(appliedOffsets.back());
    store->RequestShow({page - 2, page - 1, page, page + 1});
    return 1;
  }
  CTxtLinePageData* store = nullptr;
};

// Pages asked for while the store takes a batch (the page of a pending offset, beside it the
// end of the block before) are split after that batch's split has ended, never from inside
// it: that would stop the split whose message is still being handled.
TEST(LineStore, PagesAskedWhileABatchIsTakenWaitForThatSplitsEnd) {
  const CWString text = Book(1500);
  GoingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  layout.store = &store;
  store.BeginLayout(false, text, {2499, 4999, 7499});
  layout.pendingOffset = 2500;  // page 501, the first of block 2
  store.RequestOffset(2500);
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_EQ(2500, layout.fires[0].baseOffset);
  std::vector<SplitBatch> batches = SplitWithTable1(layout.fires[0].textOrPath, 2500, false, 1000, 1);
  ASSERT_GT(batches.size(), 1u);
  for (SplitBatch& b : batches) {
    store.OnLineBatch(b.pages, b.final);
    EXPECT_EQ(1u, layout.fires.size()) << "no split starts inside a batch";
  }
  EXPECT_EQ((std::vector<int>{2500}), layout.appliedOffsets);
  EXPECT_EQ(500, store.Blocks()->PageCountOf(2)) << "block 2 was split whole";
  EXPECT_EQ(0, layout.renders) << "pages 499 and 500 are not there yet";
  PumpPending();
  ASSERT_EQ(1, layout.ContinueMessages());
  store.ContinueSplit();
  ASSERT_EQ(2u, layout.fires.size());
  EXPECT_EQ(0, layout.fires[1].baseOffset) << "the block of the pages asked for comes next";
  RunFire(store, layout, 1);
  EXPECT_EQ(1, layout.renders);
  for (int page : {499, 500, 501, 502}) EXPECT_FALSE(store.GetPage(page).empty()) << page;
}

TEST(LineStore, AnInterruptedLastBlockIsSplitOnLater) {
  const CWString text = Book(1500);
  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), 500);
  // A table saved before the split had reached the end of the book.
  store.BeginLayout(false, text, {2499, 2999});
  store.ContinueSplit();
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_EQ(2500, layout.fires[0].baseOffset);
  EXPECT_TRUE(layout.fires[0].lastBlock);
  EXPECT_EQ(5000, layout.fires[0].textOrPath.GetLength());
  RunFire(store, layout, 0);
  store.ContinueSplit();
  RunFire(store, layout, 1);
  store.ContinueSplit();
  PumpPending();
  EXPECT_EQ(1, layout.CompleteMessages());
  EXPECT_EQ(1500, store.GetPageCount());
  EXPECT_EQ(7499, store.GetPageEnd(1500));
}

// A table stored before closing marks hung: its blocks are split by the new rule, and still
// every character is on one page, no page holds more lines and no block more pages.
TEST(LineStore, ATableStoredBeforeClosingMarksHungStaysValid) {
  const int kBlock = 8, kLines = 3, kWidth = 43;  // three ideographs a line in table 1
  CWString text;
  for (int i = 0; i < 600; ++i) text += i % 7 == 6 ? L"\x4E00\xFF0C" : L"\x4E00";
  // The same widths with nothing that hangs: the lines and pages of before.
  CWString before = text;
  before.Replace(L"\xFF0C", L"\x4E8C");
  PageBatch oldPages;
  for (SplitBatch& b : SplitWithTable1(before, 0, true, kWidth, kLines))
    for (auto& page : b.pages) oldPages.push_back(page);
  std::vector<int> table;
  for (size_t p = kBlock; p <= oldPages.size(); p += kBlock) table.push_back(oldPages[p - 1].back());
  if (table.back() != oldPages.back().back()) table.push_back(oldPages.back().back());

  RecordingLayout layout;
  layout.text = text;
  CTxtLinePageData store(layout.Links(), kBlock);
  store.BeginLayout(false, text, table);
  for (int step = 0; step < 100 && layout.CompleteMessages() == 0; ++step) {
    const size_t fires = layout.fires.size();
    store.ContinueSplit();
    for (size_t f = fires; f < layout.fires.size(); ++f) {
      const RecordingLayout::Fire fire = layout.fires[f];
      for (SplitBatch& b :
           SplitWithTable1(fire.textOrPath, fire.baseOffset, fire.lastBlock, kWidth, kLines))
        store.OnLineBatch(b.pages, b.final);
    }
    PumpPending();
  }
  ASSERT_EQ(1, layout.CompleteMessages());
  ASSERT_EQ(static_cast<int>(table.size()), store.Blocks()->Count());
  int next = 0;
  for (int p = 1; p <= store.GetPageCount(); ++p) {
    const std::vector<int>& lines = store.GetPage(p);
    EXPECT_LE(lines.size(), static_cast<size_t>(kLines)) << p;
    for (int end : lines) {
      EXPECT_GE(end, next) << p;
      next = end + 1;
    }
  }
  EXPECT_EQ(text.GetLength(), next) << "every character once";
  for (int b = 1; b <= store.Blocks()->Count(); ++b) EXPECT_LE(store.Blocks()->PageCountOf(b), kBlock);
}

TEST(FullStore, ContinuesAfterTheSavedEndsAndReportsTheEndOfTheSplit) {
  RecordingLayout layout;
  layout.text = CWString(L'x', 20000);
  CTxtFullPageData store(layout.Links());
  store.BeginLayout(true, CWString(L"C:\\book.txt"), {5000, 10000});
  ASSERT_EQ(1u, layout.fires.size());
  EXPECT_EQ(10001, layout.fires[0].baseOffset);
  EXPECT_TRUE(layout.fires[0].fromFile);
  EXPECT_TRUE(layout.fires[0].lastBlock);
  EXPECT_EQ(CWString(L"C:\\book.txt"), layout.fires[0].textOrPath);
  EXPECT_EQ(2, store.GetPageCount());
  store.RequestShow({3, 4});
  EXPECT_EQ(0, layout.renders);
  // A program may end the last page at the text's length: it ends at the last character.
  store.OnPageEnds({15000, 20000});
  EXPECT_EQ(1, layout.renders);
  EXPECT_EQ(4, store.GetPageCount());
  EXPECT_EQ(3, store.FindPageOfOffset(10001));
  EXPECT_EQ((std::vector<int>{5000, 10000, 15000, 19999}), store.GetSavedEnds());
  EXPECT_EQ(0, layout.finished);
  store.OnSplitFinished();
  EXPECT_TRUE(store.IsComplete());
  EXPECT_EQ(1, layout.finished);
  PumpPending();
  EXPECT_EQ(1, layout.CompleteMessages());

  RecordingLayout fresh;
  fresh.text = layout.text;
  CTxtFullPageData empty(fresh.Links());
  empty.BeginLayout(false, fresh.text, {9000, 4000, 9000});
  ASSERT_EQ(1u, fresh.fires.size());
  EXPECT_EQ(9001, fresh.fires[0].baseOffset);
  empty.BeginLayout(false, fresh.text, {});
  EXPECT_EQ(0, fresh.fires[1].baseOffset);
  EXPECT_EQ(0, empty.GetPageCount());
}

TEST(FullStore, APendingOffsetIsAppliedWhenItsPageArrives) {
  RecordingLayout layout;
  CTxtFullPageData store(layout.Links());
  layout.pendingOffset = 1500;
  store.OnPageEnds({999});
  EXPECT_TRUE(layout.appliedOffsets.empty());
  layout.pendingOffset = 1500;
  store.OnPageEnds({1999});
  EXPECT_EQ(std::vector<int>{1500}, layout.appliedOffsets);
}

TEST(RenderDispatch, EachStoreCallsTheRoutineForItsKindOfData) {
  RecordingLayout layout;
  CTxtLinePageData lines(layout.Links(), 500);
  CTxtFullPageData ends(layout.Links());
  CTxtPageDataBase* stores[] = {&lines, &ends};
  for (CTxtPageDataBase* store : stores) {
    store->RenderSingle(&layout, 1);
    store->RenderDouble(layout.DoublePage(), 2);
    store->RenderPrintPage(&layout, 3);
  }
  ASSERT_EQ(5u, layout.shown.size());
  const struct {
    int page;
    char kind;
    bool doublePage;
  } expected[] = {{1, 'L', false}, {2, 'L', true}, {3, 'P', false}, {1, 'F', false}, {2, 'F', true}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(expected[i].page, layout.shown[i].page) << i;
    EXPECT_EQ(expected[i].kind, layout.shown[i].kind) << i;
    EXPECT_EQ(expected[i].doublePage, layout.shown[i].doublePage) << i;
  }
}

}  // namespace
