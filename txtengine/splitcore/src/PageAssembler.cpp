#include "splitcore/PageAssembler.h"

namespace splitcore {

int LinesPerPage(int pageHeight, int lineHeight) {
  const int lh = lineHeight > 0 ? lineHeight : 1;
  const int lines = pageHeight / lh;
  return lines > 0 ? lines : 1;
}

CPageAssembler::CPageAssembler(int baseOffset, bool lastBlock, int linesPerPage,
                               IBatchTarget& target)
    : m_target(target),
      m_base(baseOffset),
      m_lastBlock(lastBlock),
      m_linesPerPage(linesPerPage > 0 ? linesPerPage : 1),
      m_lastEnd(baseOffset - 1) {
  m_page.reserve(m_linesPerPage);
}

bool CPageAssembler::AddLine(int index) {
  m_lastEnd = m_base + index;
  m_page.push_back(m_lastEnd);
  if (static_cast<int>(m_page.size()) >= m_linesPerPage) {
    m_batch.push_back(std::move(m_page));
    m_page.clear();
    // A page's room at once: one allocation a page instead of one per doubling.
    m_page.reserve(m_linesPerPage);
    const size_t limit = m_firstBatch ? kFirstBatchPages : kBatchPages;
    if (m_batch.size() >= limit) return Post(false);
  }
  return true;
}

void CPageAssembler::Finish(int length, bool lastLineEmpty) {
  // The last line ends at the text's last character. A last block keeps the line breaks
  // after its last line as a line of their own, but never a line past its end.
  const int end = m_base + length - 1;
  if ((!lastLineEmpty || m_lastBlock) && end > m_lastEnd) m_page.push_back(end);
  if (!m_page.empty()) {
    m_batch.push_back(std::move(m_page));
    m_page.clear();
  }
  Post(true);
}

bool CPageAssembler::Post(bool final) {
  PageBatch batch;
  batch.swap(m_batch);
  m_firstBatch = false;
  return m_target.Deliver(std::move(batch), final);
}

}  // namespace splitcore
