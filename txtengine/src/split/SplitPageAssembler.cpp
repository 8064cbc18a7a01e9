/*
 * Collects line ends into pages and pages into batches for the target. AddLine passes on a failed
 * delivery as false; Finish must come last, as it flushes what remains.
 */
#include "split/SplitPageAssembler.h"

CSplitPageAssembler::CSplitPageAssembler(const SplitRequest& request, IBatchTarget& target)
    : m_target(target),
      m_base(request.baseOffset),
      m_lastBlock(request.lastBlock),
      m_linesPerPage(request.LinesPerPage()) {}

bool CSplitPageAssembler::AddLine(int index) {
  m_page.push_back(m_base + index);
  if (static_cast<int>(m_page.size()) >= m_linesPerPage) {
    m_batch.push_back(std::move(m_page));
    m_page.clear();
    const size_t limit = m_firstBatch ? 3 : 500;
    if (m_batch.size() > limit) return Post(false);
  }
  return true;
}

// With base 100 and length 50, an unfinished last line ends at 149, or at 150 in the last block.
void CSplitPageAssembler::Finish(int length, bool lastLineEmpty) {
  // A last block ends one past its last character, even after a closing line break.
  if (!lastLineEmpty || m_lastBlock) m_page.push_back(m_base + length - (m_lastBlock ? 0 : 1));
  if (!m_page.empty()) {
    m_batch.push_back(std::move(m_page));
    m_page.clear();
  }
  Post(true);
}

bool CSplitPageAssembler::Post(bool final) {
  PageBatch batch;
  // The swap leaves m_batch empty for the pages that follow.
  batch.swap(m_batch);
  m_firstBatch = false;
  return m_target.Deliver(std::move(batch), final);
}
