// The search itself: a walk over the snapshot of the layout's pages, line by line, wrapping
// from the last page to page 1, collecting hits into the search state.
#pragma once

#include <windows.h>

#include "FoldCase.h"
#include "search/SearchState.h"

// What a run reads of its view and layout. Called on the task thread: the text stays as it
// is while a run exists; the page count is the layout's current one (read again every page).
class ISearchSource {
 public:
  virtual ~ISearchSource() = default;
  // The view's decoded text.
  virtual const wchar_t* GetSearchText(int* length) = 0;
  // The layout's current number of pages (0 before the first page).
  virtual int GetSearchPageCount() = 0;
  // The layout's current page, for a start page of -1.
  virtual int GetSearchCurrentPage() = 0;
  // Posts MessageSearchFirstHit or MessageSearchProgress to the view's window.
  virtual void PostSearchMessage(UINT message) = 0;
};

// What a snapshot reads of the layout (UI thread).
class ISearchPageSource {
 public:
  virtual ~ISearchPageSource() = default;
  virtual int GetSnapshotPageCount() = 0;
  // Line ends of page p (1-based); empty when the page is unknown.
  virtual std::vector<int> GetSnapshotPageLines(int page) = 0;
};

// Index of the first occurrence of text in line at or after start, comparing folded units;
// -1 when text is empty, start is negative or past the line, or there is none.
int FindNoCase(const wchar_t* line, int lineLength, const wchar_t* text, int textLength,
               int start);

// Replaces the state's snapshot with the layout's pages 1..count.
void SnapshotPages(SearchState& state, ISearchPageSource& layout);

// Searches the snapshot from the start page (or the page of the last hit when continuing),
// appending hits and posting the first-hit and progress messages. Ends when the walk is back
// at the page before the start, or after the page during which stopEvent was set.
void RunSearch(SearchState& state, ISearchSource& source, HANDLE stopEvent);
