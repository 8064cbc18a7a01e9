/*
 * Takes a message of page ends whole or not at all, against a moving lower bound.
 */
#include "split/PageEndFilter.h"

void CPageEndFilter::Begin(DWORD processId, int baseOffset, long long limit) {
  m_processId = processId;
  // Accept wants more than m_last: base offset 100 gives 99, so 100 passes.
  m_last = baseOffset - 1;
  m_limit = limit;
}

bool CPageEndFilter::Accept(DWORD sender, const int* ends, int count, std::vector<int>& out) {
  out.clear();
  if (!m_processId || sender != m_processId || !ends || count <= 0) return false;
  int last = m_last;
  for (int i = 0; i < count; ++i) {
    if (ends[i] <= last || ends[i] > m_limit) return false;
    last = ends[i];
  }
  m_last = last;
  out.assign(ends, ends + count);
  return true;
}
