// The reading view's searcher: the search controller, its state and the view's side of a run.
// A search started before the layout is complete waits; when the layout completes it starts
// again over the whole book.
#pragma once

#include <atomic>

#include "search/TxtSearcher.h"
#include "view/TxtSearchSlot.h"

class CTxtViewSearcher : public ITxtSearcher,
                         public ISearchSource,
                         public ISearchPageSource,
                         public ISearchListener {
 public:
  CTxtViewSearcher();
  ~CTxtViewSearcher() override;

  // ITxtSearcher (UI thread)
  void Start(CTxtPageHandlerBase* handler, HWND view, const CWString& text, bool matchCase,
             int startPage, bool layoutComplete) override;
  void OnLayoutComplete() override;
  void Stop() override;
  int HitCount() const override { return m_state.HitCount(); }
  const SearchHit* GetHit(int index) const override;

  // ISearchSource (task thread): what Start took from the view.
  const wchar_t* GetSearchText(int* length) override;
  int GetSearchPageCount() override { return m_pageCount.load(); }
  int GetSearchCurrentPage() override { return m_startPage; }
  void PostSearchMessage(UINT message) override;

  // ISearchPageSource (UI thread): the layout's pages.
  int GetSnapshotPageCount() override;
  std::vector<int> GetSnapshotPageLines(int page) override;

  // ISearchListener: the run progressed or ended; the view reports the count.
  void OnSearchCountChanged() override;

 private:
  void Run();

  SearchState m_state;
  CTxtSearcher m_searcher;
  CTxtPageHandlerBase* m_handler = nullptr;  // the view's; a mode switch stops the run first
  HWND m_view = nullptr;
  CWString m_text;
  bool m_matchCase = false;
  int m_startPage = 1;
  bool m_waiting = false;  // started before the layout was complete
  std::atomic<int> m_pageCount{0};
  mutable SearchHit m_hitCopy;
};
