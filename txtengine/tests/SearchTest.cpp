// Book search: the walk order and progress points, matching rules, stops, the hit list read
// while the task appends, and the searcher replacing a running search.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "TxtTestSupport.h"
#include "engine/TxtMessages.h"
#include "search/TxtSearcher.h"

namespace {

// A book of pages given as lines; posts are recorded instead of sent to a window.
class FakeBook : public ISearchSource, public ISearchPageSource {
 public:
  // Each stored value is the offset of a line's last character in the whole text, not the position
  // after it. Pages {"ab", "c"} and {"d"} give the text "abcd" with the ends {1, 2} and {3}, so an
  // empty line would repeat the end before it.
  explicit FakeBook(const std::vector<std::vector<std::wstring>>& pages) {
    for (const auto& page : pages) {
      std::vector<int> ends;
      for (const auto& line : page) {
        m_text += line;
        ends.push_back(static_cast<int>(m_text.size()) - 1);
      }
      m_pages.push_back(ends);
    }
  }
  const wchar_t* GetSearchText(int* length) override {
    *length = static_cast<int>(m_text.size());
    return m_text.c_str();
  }
  int GetSearchPageCount() override { return static_cast<int>(m_pages.size()); }
  int GetSearchCurrentPage() override { return currentPage; }
  // Reads the hit count at the moment of the first-hit post, so a test can tell whether the hit
  // was stored before the message went out. With no state attached it records -1.
  void PostSearchMessage(UINT message) override {
    (message == MessageSearchFirstHit ? firstHitPosts : progressPosts)++;
    if (message == MessageSearchFirstHit) hitsAtFirstPost = state ? state->HitCount() : -1;
  }
  int GetSnapshotPageCount() override { return static_cast<int>(m_pages.size()); }
  // Pages are numbered from 1, hence the minus one; page 0 or a page past the count would index
  // outside the vector.
  std::vector<int> GetSnapshotPageLines(int page) override { return m_pages[page - 1]; }

  int currentPage = 1;
  std::atomic<int> firstHitPosts{0};
  std::atomic<int> progressPosts{0};
  int hitsAtFirstPost = 0;
  SearchState* state = nullptr;

 private:
  std::wstring m_text;
  std::vector<std::vector<int>> m_pages;
};

// Runs one search synchronously on the calling thread. The state is local, so the book's pointer
// to it is cleared before the return and the hits are handed back as a copy.
std::vector<SearchHit> Search(FakeBook& book, const wchar_t* text, int matchCase = 0,
                              int startPage = 1, HANDLE stop = nullptr) {
  SearchState state;
  book.state = &state;
  SnapshotPages(state, book);
  state.searchText = text;
  state.matchCase = matchCase;
  state.startPage = startPage;
  RunSearch(state, book, stop);
  book.state = nullptr;
  return state.CopyHits();
}

// Each page holds one "x" and one "mark", both in its second line, so a full walk finds as many
// hits as there are pages and the pages of the hits show the order of the walk.
std::vector<std::vector<std::wstring>> PagesWithMarker(int count) {
  std::vector<std::vector<std::wstring>> pages;
  for (int p = 1; p <= count; ++p) pages.push_back({L"plain line\r\n", L"the x mark\r\n"});
  return pages;
}

TEST(SearchRun, WrapsFromTheStartPageAndReportsProgressEvery50PagesAndAtTheEnd) {
  FakeBook book(PagesWithMarker(120));
  const auto hits = Search(book, L"x", 0, 100);
  ASSERT_EQ(120u, hits.size());
  std::vector<int> order;
  for (const auto& hit : hits) order.push_back(hit.page);
  std::vector<int> expected;
  // Starting at 100 the walk covers 100 to 120, which is 21 pages, then wraps to 1 to 99, which
  // makes 120 with no page visited twice.
  for (int p = 100; p <= 120; ++p) expected.push_back(p);
  for (int p = 1; p <= 99; ++p) expected.push_back(p);
  EXPECT_EQ(expected, order);
  EXPECT_EQ(3, book.progressPosts);  // after 50, 100 and 120 pages
  EXPECT_EQ(1, book.firstHitPosts);
  // Exactly one hit is stored when the first-hit message goes out: it is sent after the append and
  // before the second hit.
  EXPECT_EQ(1, book.hitsAtFirstPost);
  EXPECT_EQ(hits[0].offset, hits[1].previousOffset);
}

TEST(SearchRun, MatchingRules) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::wstring>> pages;
    const wchar_t* text;
    int matchCase;
    std::vector<int> offsets;
  };
  // Expected offsets count from the start of the book, not of the page. In "aaaa" a match at 0
  // moves the search on to 2, so the occurrence at 1 is passed over.
  const Case cases[] = {
      {"overlapping occurrences do not overlap", {{L"aaaa"}}, L"aa", 0, {0, 2}},
      {"case folded without match case", {{L"xx abc ABC"}}, L"ABC", 0, {3, 7}},
      {"exact with match case", {{L"xx abc ABC"}}, L"ABC", 1, {7}},
      {"across a line end of the split, once", {{L"hel", L"lo hel", L"lo"}}, L"hello", 0, {0, 6}},
      {"across a page end, once", {{L"ab", L"c"}, {L"d"}}, L"cd", 0, {2}},
      {"not across a break of the text", {{L"hel\r\n", L"lo"}}, L"hello", 0, {}},
      {"first line from offset 0 through its end", {{L"ab", L"cd"}}, L"ab", 0, {0}},
      {"a line's last character is searched", {{L"xyz\r\n", L"q"}}, L"z\r\n", 1, {2}},
      {"later pages start after the previous page", {{L"12"}, {L"34", L"35"}}, L"3", 0, {2, 4}},
      {"text longer than the book", {{L"short"}}, L"much longer than the book", 0, {}},
      {"empty text finds nothing", {{L"abc"}}, L"", 1, {}},
      {"blanks are text like any other", {{L"a  b"}}, L"  ", 0, {1}},
      {"Greek folded", {{L"x \x03c3\x03bf\x03c6\x03b9\x03b1"}}, L"\x03a3\x039f\x03a6\x0399\x0391", 0, {2}},
      {"accented Greek folded", {{L"\x03ac\x03ad"}}, L"\x0386\x0388", 0, {0}},
      {"Cyrillic folded", {{L"\x0436\x0443\x043a"}}, L"\x0416\x0423\x041a", 0, {0}},
      {"full-width folded", {{L"\xff41\xff42"}}, L"\xff21\xff22", 0, {0}},
      {"Latin-1 folded", {{L"caf\x00e9"}}, L"CAF\x00c9", 0, {0}},
  };
  for (const auto& c : cases) {
    FakeBook book(c.pages);
    std::vector<int> offsets;
    for (const auto& hit : Search(book, c.text, c.matchCase)) offsets.push_back(hit.offset);
    EXPECT_EQ(c.offsets, offsets) << c.name;
  }
}

TEST(SearchRun, AStopEndsTheRunAfterThePageAndKeepsItsHits) {
  FakeBook book(PagesWithMarker(10));
  // The event is manual-reset and signalled from the start, so the stop is pending before the
  // first page. Page 4 is still searched to its end because the stop takes effect between pages.
  kit::CHandle stop(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  const auto hits = Search(book, L"x", 0, 4, stop.Get());
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ(4, hits[0].page);
}

TEST(SearchRun, StartPageMinusOneIsTheCurrentPageAndContinuingStartsAtTheLastHit) {
  FakeBook book(PagesWithMarker(5));
  book.currentPage = 3;
  SearchState state;
  SnapshotPages(state, book);
  state.searchText = L"x";
  state.startPage = -1;
  RunSearch(state, book, nullptr);
  ASSERT_EQ(5, state.HitCount());
  EXPECT_EQ(3, state.GetHit(1).page);
  EXPECT_EQ(2, state.GetHit(5).page);
  // The start page is still -1 and the book is still at page 3, yet this run begins at page 2,
  // where hit 5 was. The flag therefore outranks the start page.
  state.continueFromLastHit = 1;
  RunSearch(state, book, nullptr);
  EXPECT_EQ(2, state.GetHit(1).page);
  // A second run that appended would have ten hits; an empty sixth record shows that the list was
  // started afresh.
  EXPECT_EQ(0, state.GetHit(6).page);  // beyond the list: the empty record
  EXPECT_TRUE(state.GetHit(0).text.IsEmpty());
}

TEST(SearchRun, FindNoCaseRefusesBadStarts) {
  const wchar_t* line = L"Hello";
  EXPECT_EQ(-1, FindNoCase(line, 5, L"", 0, 0));
  EXPECT_EQ(-1, FindNoCase(line, 5, L"l", 1, -1));
  EXPECT_EQ(-1, FindNoCase(line, 5, L"l", 1, 6));
  // "Hello" has an l at 2 and at 3. The last argument is the index where looking begins, and that
  // index itself is included, so a start of 3 still finds 3 while 4 leaves just the "o".
  EXPECT_EQ(2, FindNoCase(line, 5, L"L", 1, 0));
  EXPECT_EQ(3, FindNoCase(line, 5, L"L", 1, 3));
  EXPECT_EQ(-1, FindNoCase(line, 5, L"L", 1, 4));
}

TEST(SearchState, WakeBeforeAndAfterTheRunsEventIsHarmless) {
  SearchState state;
  state.Wake();
  HANDLE wake = state.OpenWake();
  ASSERT_TRUE(wake);
  state.Wake();
  // A zero timeout asks for the event's state without waiting, so a lost wake fails here instead
  // of hanging the test.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(wake, 0));
  state.CloseWake();
  state.Wake();
}

class Listener : public ISearchListener {
 public:
  void OnSearchCountChanged() override { ++reports; }
  int reports = 0;
};

std::vector<std::vector<std::wstring>> ManyHitPages(int pages, int linesPerPage) {
  std::vector<std::vector<std::wstring>> book(pages);
  for (auto& page : book)
    for (int i = 0; i < linesPerPage; ++i) page.push_back(L"ab ab ab ab ab ab ab ab\r\n");
  return book;
}

TEST(Searcher, RunsOnATaskAndReportsTheCount) {
  FakeBook book(ManyHitPages(200, 20));
  Listener listener;
  SearchState state;
  CTxtSearcher searcher(&listener);
  SnapshotPages(state, book);
  ASSERT_TRUE(searcher.StartSearch(&book, &state, L"AB", 0, 1));
  // The UI thread reads the hit list while the task appends to it.
  int lastSeen = 0;
  bool grewMonotonically = true;
  ASSERT_TRUE(PumpUntil(
      [&] {
        // The count is read once and then used to fetch that very record. A count that became
        // visible before its record was filled in would show up as a page of 0.
        const int count = state.HitCount();
        if (count < lastSeen) grewMonotonically = false;
        lastSeen = count;
        if (count > 0 && state.GetHit(count).page <= 0) grewMonotonically = false;
        return !searcher.IsSearching();
      },
      20000));
  EXPECT_TRUE(grewMonotonically);
  EXPECT_EQ(200 * 20 * 8, state.HitCount());
  EXPECT_GE(listener.reports, 1);
  EXPECT_EQ(1, book.firstHitPosts);
}

TEST(Searcher, ANewSearchStopsAWaitingOneAtOnce) {
  FakeBook book(PagesWithMarker(3));
  Listener listener;
  SearchState state;
  CTxtSearcher searcher(&listener);
  // No snapshot yet: the task waits for the layout.
  ASSERT_TRUE(searcher.StartSearch(&book, &state, L"x", 0, 1));
  // A condition that is never true makes this a pause of 100 ms with messages still handled, long
  // enough for the task to reach its wait.
  PumpUntil([] { return false; }, 100);
  EXPECT_TRUE(searcher.IsSearching());
  // Unsigned subtraction gives the right span even if the tick count wraps between the two
  // readings.
  const DWORD before = GetTickCount();
  SnapshotPages(state, book);
  ASSERT_TRUE(searcher.StartSearch(&book, &state, L"mark", 0, 1));
  EXPECT_LT(GetTickCount() - before, 900u);  // no one-second freeze on the stop
  ASSERT_TRUE(PumpUntil([&] { return !searcher.IsSearching(); }));
  EXPECT_EQ(3, state.HitCount());
  // Both texts occur three times in this book, so the count alone could not tell which search
  // filled the list; the text of the hit does.
  EXPECT_EQ(L"mark", std::wstring(state.GetHit(1).text.GetString()));
}

TEST(Searcher, AWaitingSearchEndsWhenTheLayoutCompletes) {
  FakeBook book(PagesWithMarker(3));
  Listener listener;
  SearchState state;
  CTxtSearcher searcher(&listener);
  ASSERT_TRUE(searcher.StartSearch(&book, &state, L"x", 0, 1));
  PumpUntil([] { return false; }, 100);
  // The wake comes without a snapshot, so the run goes on with no pages: it ends with no hits and
  // still reports once.
  state.Wake();
  ASSERT_TRUE(PumpUntil([&] { return !searcher.IsSearching(); }));
  EXPECT_EQ(0, state.HitCount());
  EXPECT_EQ(1, listener.reports);
}

}  // namespace
