/*
 * Searches page ends, filters saved tables and serves waiting requests for the derived stores,
 * reading their pages through the virtual GetPageCount and GetPageEnd. The search needs ascending
 * ends, which SaneEnds enforces on a saved table. CheckWishes must run after new pages are stored,
 * since it compares requests with the current count.
 */
#include "pagestore/TxtPageDataBase.h"

namespace {

const CWString& NoText() {
  // Static, because m_text keeps a reference that must outlive the constructor.
  static const CWString empty;
  return empty;
}

}  // namespace

CTxtPageDataBase::CTxtPageDataBase(const TxtStoreLinks& links)
    : m_splitter(links.splitter),
      m_events(links.events),
      m_pending(links.pending),
      m_text(links.text ? links.text->GetFullText() : NoText()) {}

const std::vector<int>& CTxtPageDataBase::EmptyPage() {
  static const std::vector<int> empty;
  return empty;
}

int CTxtPageDataBase::FindPageOfOffset(int offset) {
  const int count = GetPageCount();
  if (count <= 0 || GetPageEnd(count) < offset) return -1;
  int lo = 1;
  int hi = count;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    // Finds the first page ending at or after offset: with ends 9, 19, 29, offset 10 gives page 2.
    if (GetPageEnd(mid) < offset)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return lo <= count ? lo : -1;
}

void CTxtPageDataBase::CheckWishes(bool withPrint) {
  const int count = GetPageCount();
  if (m_pending) {
    const int pendingOffset = m_pending->GetPendingOffset();
    m_pending->SetPendingPositionOffset(pendingOffset);
    if (pendingOffset >= 0 && count > 0 && GetPageEnd(count) >= pendingOffset) {
      m_pending->ApplyPendingOffset();
      return;
    }
  }
  if (!m_events) return;
  // One page short is enough: a request for {4, 5} is served at 4 pages.
  if (!m_pendingShow.empty() && count >= m_pendingShow.back() - 1) {
    m_pendingShow.clear();
    m_events->RenderPages();
  }
  if (withPrint && !m_pendingPrint.empty() && count >= m_pendingPrint.back() - 1) {
    m_pendingPrint.clear();
    m_events->PrintPageDataReady();
  }
}

std::vector<int> CTxtPageDataBase::SaneEnds(const std::vector<int>& ends, int textLength) {
  std::vector<int> sane;
  sane.reserve(ends.size());
  for (int end : ends) {
    if (textLength > 0 && end == textLength) end = textLength - 1;
    // With length 100, ends 99 and 100 both become 99, and the second is dropped here.
    if (end < 0 || (!sane.empty() && end <= sane.back())) continue;
    if (textLength > 0 && end > textLength) continue;
    sane.push_back(end);
  }
  return sane;
}

void CTxtPageDataBase::PostToView(UINT message) {
  if (const HWND view = m_events ? m_events->GetViewWindow() : nullptr)
    PostMessageW(view, message, 0, 0);
}
