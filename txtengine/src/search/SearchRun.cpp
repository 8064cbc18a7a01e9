#include "search/SearchRun.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/TxtMessages.h"

int FindNoCase(const wchar_t* line, int lineLength, const wchar_t* text, int textLength,
               int start) {
  if (!text || textLength <= 0 || start < 0 || start > lineLength || !line) return -1;
  for (int i = start; i + textLength <= lineLength; ++i) {
    int k = 0;
    while (k < textLength && FoldCase(line[i + k]) == FoldCase(text[k])) ++k;
    if (k == textLength) return i;
  }
  return -1;
}

void SnapshotPages(SearchState& state, ISearchPageSource& layout) {
  state.pages.clear();
  const int count = layout.GetSnapshotPageCount();
  for (int p = 1; p <= count; ++p) state.pages.push_back(layout.GetSnapshotPageLines(p));
}

namespace {

// One line of the book, [start, end] inclusive, searched for every non-overlapping occurrence.
// Without match case the line is folded once into folded and searched for the folded text:
// the same answers as FindNoCase at each start, without folding every unit again per start.
void SearchLine(SearchState& state, ISearchSource& source, std::wstring_view book, int start,
                int end, int page, SearchHit& building, std::wstring_view foldedText,
                std::wstring& folded) {
  if (start > end) return;
  const int wantedLength = building.text.GetLength();
  // The split's line ends are where the layout wrapped, not breaks of the text: an occurrence
  // that begins on this line may run on into the next. The line is searched with what follows
  // it, and only occurrences beginning on it count, so each is found once.
  const int lineLength = end - start + 1;
  const size_t reach = std::min(book.size() - static_cast<size_t>(start),
                                static_cast<size_t>(lineLength) + (wantedLength > 0 ? wantedLength - 1 : 0));
  std::wstring_view line = book.substr(start, reach);
  std::wstring_view text(building.text.GetString(), wantedLength);
  if (!state.matchCase) {
    folded.assign(line.begin(), line.end());
    for (wchar_t& c : folded) c = FoldCase(c);
    line = folded;
    text = foldedText;
  }
  int from = 0;
  for (;;) {
    const size_t found = line.find(text, from);
    const int index = found == std::wstring_view::npos ? -1 : static_cast<int>(found);
    if (index < 0 || index >= lineLength) return;
    building.previousOffset = building.offset;
    building.offset = start + index;
    building.page = page;
    if (state.AppendHitIsFirst(building)) source.PostSearchMessage(MessageSearchFirstHit);
    from = index + wantedLength;
  }
}

}  // namespace

void RunSearch(SearchState& state, ISearchSource& source, HANDLE stopEvent) {
  // Continuing starts at the page of the previous run's last hit, so read it before the list
  // is emptied.
  const int lastHitPage = state.GetHit(state.HitCount()).page;
  state.ClearHits();
  SearchHit building;
  building.text = state.searchText;
  // An empty text would match everywhere without advancing: it finds nothing.
  if (building.text.GetLength() == 0) return;

  int start = state.startPage;
  if (state.continueFromLastHit) {
    start = lastHitPage;
  } else if (start == -1) {
    start = source.GetSearchCurrentPage();
  }

  int length = 0;
  const wchar_t* raw = source.GetSearchText(&length);
  if (!raw || length <= 0) return;
  const std::wstring_view book(raw, length);
  const int snapshotPages = static_cast<int>(state.pages.size());
  std::wstring foldedText(building.text.GetString(), building.text.GetLength());
  for (wchar_t& c : foldedText) c = FoldCase(c);
  std::wstring folded;

  int searched = 0;
  DWORD lastStopTest = 0;
  int a = start;
  while (a >= 1 && a <= snapshotPages) {
    const std::vector<int>& lines = state.pages[a - 1];
    int lineStart = 0;
    if (a > 1 && !state.pages[a - 2].empty()) lineStart = state.pages[a - 2].back() + 1;
    for (int end : lines) {
      // Line ends that lie outside the text are not searched.
      const int last = end < length ? end : length - 1;
      if (lineStart >= 0)
        SearchLine(state, source, book, lineStart, last, a, building, foldedText, folded);
      lineStart = end + 1;
    }
    // Each test of the event is a round trip to the system: after the first page it is
    // tested once per clock tick, so a stop still ends the run within a tick of pages.
    const DWORD tick = ::GetTickCount();
    if (stopEvent && (searched == 0 || tick != lastStopTest)) {
      lastStopTest = tick;
      if (::WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return;
    }

    const int count = source.GetSearchPageCount();
    ++searched;
    if (searched == count || searched % 50 == 0) source.PostSearchMessage(MessageSearchProgress);
    if (count <= 0) return;
    if (a == ((count + start - 2) % count) + 1) return;
    a = (a % count) + 1;
  }
}
