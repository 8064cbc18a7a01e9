#include "pagestore/TxtFullPageData.h"

#include "engine/TxtMessages.h"

int CTxtFullPageData::GetPageEnd(int page) {
  if (page < 1 || page > GetPageCount()) return kUnknownPageEnd;
  return m_pageEnds[page - 1];
}

void CTxtFullPageData::OnPageEnds(const std::vector<int>& ends) {
  // A split program may end the last page at the text's length, one past its last character.
  for (int end : ends) {
    if (end > 0 && end == TextLength()) end = end - 1;
    if (m_pageEnds.empty() || end > m_pageEnds.back()) m_pageEnds.push_back(end);
  }
  CheckWishes(false);
}

void CTxtFullPageData::OnSplitFinished() {
  m_complete = true;
  PostToView(MessageLayoutComplete);
  if (m_events) m_events->OnLayoutFinished();
}

void CTxtFullPageData::BeginLayout(bool fromFile, const CWString& pathOrText,
                                   const std::vector<int>& savedEnds) {
  m_complete = false;
  // {0} is the page-info record's mark for a mode without a table, not a page ending at the
  // first character. Earlier versions adopted it as one and stored the pages they split after
  // it: no page of a layout ends there (each holds lines enough to pass it), so such a table
  // is split again.
  const bool fromMark = !savedEnds.empty() && savedEnds.front() == 0;
  m_pageEnds = fromMark ? std::vector<int>() : SaneEnds(savedEnds, TextLength());
  const int base = m_pageEnds.empty() ? 0 : m_pageEnds.back() + 1;
  if (m_splitter) m_splitter->FireSplitPage(pathOrText, base, fromFile, true);
}

void CTxtFullPageData::RenderSingle(ISinglePageRender* layout, int page) {
  if (layout) layout->ShowPage(page, *this);
}

void CTxtFullPageData::RenderDouble(IDoublePageRender* layout, int page) {
  if (layout) layout->ShowPage(page, *this);
}

void CTxtFullPageData::RequestOffset(int offset) {
  // A saved table that reaches the end leaves the split program no page to send, and so no
  // later check that would go to the offset.
  const int count = GetPageCount();
  if (m_pending && count > 0 && GetPageEnd(count) >= offset) m_pending->ApplyPendingOffset();
}

void CTxtFullPageData::RequestShow(const std::vector<int>& pages) {
  if (!pages.empty() && GetPageCount() < pages.back() - 1) {
    m_pendingShow = pages;
    return;
  }
  if (m_events) m_events->RenderPages();
}
