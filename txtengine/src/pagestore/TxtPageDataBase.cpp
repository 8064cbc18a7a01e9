#include "pagestore/TxtPageDataBase.h"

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
    if (GetPageEnd(mid) < offset)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return lo <= count ? lo : -1;
}

void CTxtPageDataBase::CheckWishes(bool withPrint) {
  if (!m_layout) return;
  const int pendingOffset = m_layout->GetPendingOffset();
  m_layout->SetPendingPositionOffset(pendingOffset);
  const int count = GetPageCount();
  if (pendingOffset >= 0 && count > 0 && GetPageEnd(count) >= pendingOffset) {
    m_layout->ApplyPendingOffset();
    return;
  }
  if (!m_pendingShow.empty() && count >= m_pendingShow.back() - 1) {
    m_pendingShow.clear();
    m_layout->RenderPages();
  }
  if (withPrint && !m_pendingPrint.empty() && count >= m_pendingPrint.back() - 1) {
    m_pendingPrint.clear();
    m_layout->PrintPageDataReady();
  }
}

std::vector<int> CTxtPageDataBase::SaneEnds(const std::vector<int>& ends, int textLength) {
  std::vector<int> sane;
  sane.reserve(ends.size());
  for (int end : ends) {
    if (end < 0 || (!sane.empty() && end <= sane.back())) continue;
    if (textLength > 0 && end > textLength) continue;
    sane.push_back(end);
  }
  return sane;
}

void CTxtPageDataBase::PostToView(UINT message) {
  if (m_layout && m_layout->GetViewWindow()) PostMessageW(m_layout->GetViewWindow(), message, 0, 0);
}
