#include "search/TxtViewSearcher.h"

#include "engine/TxtMessages.h"
#include "pages/TxtPageHandlerBase.h"
#include "pagestore/TxtPageDataBase.h"

CTxtViewSearcher::CTxtViewSearcher() : m_searcher(this) {}

CTxtViewSearcher::~CTxtViewSearcher() { Stop(); }

void CTxtViewSearcher::Start(CTxtPageHandlerBase* handler, HWND view, const CWString& text,
                             bool matchCase, int startPage, bool layoutComplete) {
  // The old run ends before anything it reads is replaced.
  m_searcher.StopSearch();
  m_handler = handler;
  m_view = view;
  m_text = text;
  m_matchCase = matchCase;
  m_startPage = startPage;
  m_waiting = !layoutComplete;
  if (layoutComplete && handler) {
    SnapshotPages(m_state, *this);
  } else {
    // A snapshot of a partial (or another) layout would give wrong pages: wait instead.
    m_state.pages.clear();
  }
  Run();
}

void CTxtViewSearcher::Run() {
  m_pageCount = static_cast<int>(m_state.pages.size());
  m_searcher.StartSearch(this, &m_state, m_text, m_matchCase ? 1 : 0, m_startPage);
}

void CTxtViewSearcher::OnLayoutComplete() {
  m_state.Wake();
  if (!m_waiting || !m_handler) return;
  // The waiting run has ended on the wake: search the whole book now.
  m_waiting = false;
  m_searcher.StopSearch();
  SnapshotPages(m_state, *this);
  Run();
}

void CTxtViewSearcher::Stop() {
  m_searcher.StopSearch();
  m_waiting = false;
  m_handler = nullptr;
}

const SearchHit* CTxtViewSearcher::GetHit(int index) const {
  if (index < 1 || index > m_state.HitCount()) return nullptr;
  m_hitCopy = m_state.GetHit(index);
  return &m_hitCopy;
}

const wchar_t* CTxtViewSearcher::GetSearchText(int* length) {
  if (!m_handler) {
    *length = 0;
    return nullptr;
  }
  const CWString& text = m_handler->GetFullText();
  *length = text.GetLength();
  return text.GetString();
}

void CTxtViewSearcher::PostSearchMessage(UINT message) {
  if (m_view) ::PostMessageW(m_view, message, 0, 0);
}

int CTxtViewSearcher::GetSnapshotPageCount() {
  CTxtPageDataBase* store = m_handler ? m_handler->GetStore() : nullptr;
  return store ? store->GetPageCount() : 0;
}

std::vector<int> CTxtViewSearcher::GetSnapshotPageLines(int page) {
  CTxtPageDataBase* store = m_handler ? m_handler->GetStore() : nullptr;
  if (!store) return std::vector<int>();
  std::vector<int> lines = store->GetPage(page);
  // A store of page ends only (the split program's) searches each page as one line.
  if (lines.empty()) {
    const int end = store->GetPageEnd(page);
    if (end >= 0) lines.push_back(end);
  }
  return lines;
}

void CTxtViewSearcher::OnSearchCountChanged() {
  // The view reports the current hit and the count on this message.
  if (m_view) ::PostMessageW(m_view, MessageSearchProgress, 0, 0);
}
