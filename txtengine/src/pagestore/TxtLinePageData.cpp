#include "pagestore/TxtLinePageData.h"

#include <algorithm>

#include "engine/TxtMessages.h"

// ---- LineBlockTable ----

void LineBlockTable::Fill(const std::vector<int>& ends) {
  blocks.clear();
  blocks.reserve(ends.size());
  for (int end : ends) blocks.push_back(Block{end, nullptr});
}

int LineBlockTable::FindBlock(int offset) const {
  auto it = std::lower_bound(blocks.begin(), blocks.end(), offset,
                             [](const Block& b, int value) { return b.end < value; });
  return it == blocks.end() ? 0 : static_cast<int>(it - blocks.begin()) + 1;
}

int LineBlockTable::ResumeOffset(int block) const {
  if (block < 1 || block > Count()) return 0;
  const Block& b = blocks[block - 1];
  if (b.pages && !b.pages->empty() && !b.pages->back().empty()) return b.pages->back().back() + 1;
  return block == 1 ? 0 : blocks[block - 2].end + 1;
}

int LineBlockTable::PageCountOf(int block) const {
  if (block < 1 || block > Count() || !blocks[block - 1].pages) return 0;
  return static_cast<int>(blocks[block - 1].pages->size());
}

// ---- CTxtLinePageData ----

CTxtLinePageData::CTxtLinePageData(const TxtStoreLinks& links, int blockSize)
    : CTxtPageDataBase(links), m_blockSize(blockSize < 1 ? 1 : blockSize) {}

int CTxtLinePageData::GetPageCount() {
  if (!m_table) return static_cast<int>(m_pages.size());
  for (int b = m_table->Count(); b >= 1; --b) {
    const int pages = m_table->PageCountOf(b);
    if (pages > 0) return (b - 1) * m_blockSize + pages;
  }
  return 0;
}

int CTxtLinePageData::BlockOfPage(int page, int* position) const {
  if (!m_table || m_table->Count() == 0 || page < 1) return 0;
  int block = (page + m_blockSize - 1) / m_blockSize;
  if (block > m_table->Count()) block = m_table->Count();
  *position = page - m_blockSize * (block - 1);
  return block;
}

const std::vector<int>& CTxtLinePageData::GetPage(int page) {
  if (!m_table) {
    if (page < 1 || page > static_cast<int>(m_pages.size())) return EmptyPage();
    return m_pages[page - 1];
  }
  int position = 0;
  const int block = BlockOfPage(page, &position);
  if (!block) return EmptyPage();
  const PageBatch* pages = m_table->blocks[block - 1].pages.get();
  if (!pages || position < 1 || position > static_cast<int>(pages->size())) return EmptyPage();
  return (*pages)[position - 1];
}

int CTxtLinePageData::GetPageEnd(int page) {
  const std::vector<int>& lines = GetPage(page);
  if (!lines.empty()) return lines.back();
  // The last page of a full block ends where the block does, split or not.
  int position = 0;
  const int block = BlockOfPage(page, &position);
  if (block && block < m_table->Count() && position == m_blockSize)
    return m_table->blocks[block - 1].end;
  return kUnknownPageEnd;
}

int CTxtLinePageData::FindPageOfOffset(int offset) {
  if (!m_table) return CTxtPageDataBase::FindPageOfOffset(offset);
  const int block = m_table->FindBlock(offset < 0 ? 0 : offset);
  if (!block) return -1;
  const PageBatch* pages = m_table->blocks[block - 1].pages.get();
  if (!pages) return -1;
  auto it = std::lower_bound(
      pages->begin(), pages->end(), offset,
      [](const std::vector<int>& page, int value) { return page.empty() || page.back() < value; });
  if (it == pages->end()) return -1;
  return (block - 1) * m_blockSize + static_cast<int>(it - pages->begin()) + 1;
}

void CTxtLinePageData::SetSavedEnds(const std::vector<int>& ends) {
  m_savedEnds = ends;
  m_pages.clear();
}

void CTxtLinePageData::BeginLayout(bool, const CWString&, const std::vector<int>& savedEnds) {
  m_savedEnds = savedEnds;
  m_splittingBlock = 0;
  m_waitingBlock = 0;
  m_continueWaits = false;
  // Ends past the text that has come so far may still be the book's.
  const std::vector<int> ends = SaneEnds(savedEnds, m_textArriving ? 0 : TextLength());
  // An empty book has nothing a table could describe, and no block of it would ever be split:
  // its split, an empty final batch, ends the layout instead.
  if (!ends.empty() && (m_textArriving || TextLength() > 0)) {
    if (!m_table) m_table.reset(new LineBlockTable());
    m_table->Fill(ends);
    return;
  }
  // Without a usable table the line store always splits the view's whole text.
  m_table.reset();
  m_pages.clear();
  if (m_splitter) m_splitter->FireSplitPage(m_text, 0, false, true);
}

long long CTxtLinePageData::BlockLimit(int block) const {
  if (block == m_table->Count()) return m_textArriving ? 0x7FFFFFFFLL : TextLength();
  return static_cast<unsigned>(m_table->blocks[block - 1].end);
}

bool CTxtLinePageData::SplitBlock(int block) {
  if (!m_table || m_table->Count() == 0 || !m_splitter) return false;
  if (block < 1) block = 1;
  if (block > m_table->Count()) return false;
  const int start = m_table->ResumeOffset(block);
  const CWString& text = m_text;
  const bool last = block == m_table->Count();
  if (m_textArriving) {
    if (last) {
      // The rest of the book, read as it comes.
      m_splittingBlock = block;
      m_waitingBlock = 0;
      m_splitter->FireSplitPage(text, start, false, true);
      return true;
    }
    if (m_table->blocks[block - 1].end >= text.GetLength()) {
      // Split once its text has come; the wish waits with it.
      m_waitingBlock = block;
      return true;
    }
  }
  m_waitingBlock = 0;
  const long long length = last
                               ? static_cast<long long>(text.GetLength()) - start
                               : static_cast<long long>(m_table->blocks[block - 1].end) - start + 1;
  // Nothing of the block is left to split.
  if (length <= 0 || start >= text.GetLength()) return false;
  m_splittingBlock = block;
  m_splitter->FireSplitPage(text.Mid(start, static_cast<int>(length)), start, false, last);
  return true;
}

void CTxtLinePageData::Fulfil(std::set<int>& wanted, int block, bool print) {
  if (!block || !wanted.erase(block) || !wanted.empty() || !m_events) return;
  if (print)
    m_events->PrintPageDataReady();
  else
    m_events->RenderPages();
}

void CTxtLinePageData::OnLineBatch(PageBatch& batch, bool final) {
  if (!m_table) {
    for (auto& page : batch)
      if (!page.empty()) m_pages.push_back(std::move(page));
    if (m_events) m_events->UpdateContentHeight();
    CheckWishes(true);
    if (final) {
      PostToView(MessageLayoutComplete);
      if (m_events) m_events->OnLayoutFinished();
    }
    return;
  }

  // What the layout asks for while it hears of these pages (a pending offset reached, the
  // last page once the layout ends) waits for this split's end; ContinueSplit serves it.
  struct TakingBatch {
    bool& flag;
    explicit TakingBatch(bool& f) : flag(f) { flag = true; }
    ~TakingBatch() { flag = false; }
  } taking(m_takingBatch);
  batch.erase(std::remove_if(batch.begin(), batch.end(),
                             [](const std::vector<int>& page) { return page.empty(); }),
              batch.end());
  const bool hadPages = !batch.empty();
  const int last = hadPages ? batch.back().back() : 0;
  int c = hadPages ? m_table->FindBlock(last) : 0;
  auto appendTo = [this](int block, std::vector<int>&& page) {
    LineBlockTable::Block& b = m_table->blocks[block - 1];
    if (!b.pages) b.pages.reset(new PageBatch());
    b.pages->push_back(std::move(page));
  };
  if (hadPages && c) {
    for (auto& page : batch) appendTo(c, std::move(page));
  } else if (hadPages) {
    size_t i = 0;
    for (; i < batch.size(); ++i) {
      const int end = batch[i].back();
      if (const int f = m_table->FindBlock(end)) {
        appendTo(f, std::move(batch[i]));
        continue;
      }
      const int lastBlock = m_table->Count();
      if (m_table->PageCountOf(lastBlock) >= m_blockSize) break;
      appendTo(lastBlock, std::move(batch[i]));
      m_table->blocks[lastBlock - 1].end = end;
    }
    if (i < batch.size()) {
      c = m_table->Count();
      // The book's end, not yet known while the text arrives (OnTextGrown sets it).
      m_table->blocks.push_back(
          LineBlockTable::Block{m_textArriving ? 0x7FFFFFFF : TextLength() - 1, nullptr});
      for (; i < batch.size(); ++i) appendTo(m_table->Count(), std::move(batch[i]));
    }
  }

  if (m_pending) {
    const int pendingOffset = m_pending->GetPendingOffset();
    m_pending->SetPendingPositionOffset(pendingOffset);
    if (pendingOffset >= 0 && hadPages && last >= pendingOffset) m_pending->ApplyPendingOffset();
  }
  if (m_events) m_events->UpdateContentHeight();
  if (!final && c == 0) return;
  // A block is wanted for its requested pages: a batch that does not bring them all yet
  // leaves the wish waiting for the next one.
  if (final || !Missing(m_table->displayPages, c)) Fulfil(m_table->wantedForDisplay, c, false);
  if (final || !Missing(m_table->printPages, c)) Fulfil(m_table->wantedForPrint, c, true);
  if (!final) return;
  // The block that was being split is done, whatever its batches held (an empty rest, a
  // block of length 0): its wishes are met with what there is.
  const int split = m_splittingBlock;
  m_splittingBlock = 0;
  if (split != c) {
    Fulfil(m_table->wantedForDisplay, split, false);
    Fulfil(m_table->wantedForPrint, split, true);
  }
  if (hadPages && m_table->Count() > 0 && last == m_table->blocks.back().end && m_events)
    m_events->OnLayoutFinished();
  PostToView(MessageContinueSplit);
}

void CTxtLinePageData::ContinueSplit() {
  if (!m_table) return;
  // A wanted block with nothing left to split is dropped, so its wish is met at once.
  for (bool print : {false, true}) {
    std::set<int>& wanted = print ? m_table->wantedForPrint : m_table->wantedForDisplay;
    while (!wanted.empty()) {
      const int block = *wanted.begin();
      if (SplitBlock(block)) return;
      Fulfil(wanted, block, print);
    }
  }
  for (int b = m_table->Count(); b >= 1; --b) {
    if (static_cast<long long>(static_cast<unsigned>(m_table->ResumeOffset(b))) < BlockLimit(b) &&
        SplitBlock(b))
      return;
  }
  if (m_textArriving) {
    m_continueWaits = true;  // the book is not all there: done only once it is
    return;
  }
  PostToView(MessageLayoutComplete);
}

void CTxtLinePageData::OnTextGrown(bool complete) {
  CTxtPageDataBase::OnTextGrown(complete);
  if (!m_table) return;
  if (complete && TextLength() == 0) {
    // The book turned out empty: as at a layout's start, it is split whole whatever its table.
    // A split already reading the arrival ends with an empty final batch, which ends the
    // layout.
    const bool splitting = m_splittingBlock != 0;
    m_table.reset();
    m_pages.clear();
    m_splittingBlock = 0;
    m_waitingBlock = 0;
    m_continueWaits = false;
    if (!splitting && m_splitter) m_splitter->FireSplitPage(m_text, 0, false, true);
    return;
  }
  if (complete && m_table->Count() > 0 && m_table->blocks.back().end == 0x7FFFFFFF)
    m_table->blocks.back().end = TextLength() - 1;
  if (m_waitingBlock) {
    const int block = m_waitingBlock;
    if (complete || block == m_table->Count() || m_table->blocks[block - 1].end < TextLength())
      SplitBlock(block);
    return;
  }
  if (complete && m_continueWaits && !m_splittingBlock) {
    m_continueWaits = false;
    ContinueSplit();
  }
}

bool CTxtLinePageData::Missing(const std::vector<int>& pages, int block) {
  for (int page : pages) {
    int position = 0;
    if (BlockOfPage(page, &position) == block && GetPage(page).empty()) return true;
  }
  return false;
}

void CTxtLinePageData::RequestBlocks(const std::vector<int>& pages, std::set<int>& wanted,
                                     bool print) {
  (print ? m_table->printPages : m_table->displayPages) = pages;
  for (int page : pages) {
    if (page < 1 || !GetPage(page).empty()) continue;
    int block = (page + m_blockSize - 1) / m_blockSize;
    if (block > m_table->Count()) block = m_table->Count();
    if (block >= 1) wanted.insert(block);
  }
  if (m_takingBatch && !wanted.empty()) return;
  while (!wanted.empty()) {
    if (SplitBlock(*wanted.begin())) return;
    wanted.erase(wanted.begin());
  }
  if (!m_events) return;
  if (print)
    m_events->PrintPageDataReady();
  else
    m_events->RenderPages();
}

void CTxtLinePageData::RequestShow(const std::vector<int>& pages) {
  if (m_table) {
    RequestBlocks(pages, m_table->wantedForDisplay, false);
    return;
  }
  if (!pages.empty() && GetPageCount() < pages.back() - 1) {
    m_pendingShow = pages;
    return;
  }
  if (m_events) m_events->RenderPages();
}

void CTxtLinePageData::RequestPrint(const std::vector<int>& pages) {
  if (m_table) {
    RequestBlocks(pages, m_table->wantedForPrint, true);
    return;
  }
  if (!pages.empty() && GetPageCount() < pages.back() - 1) {
    m_pendingPrint = pages;
    return;
  }
  if (m_events) m_events->PrintPageDataReady();
}

void CTxtLinePageData::RequestOffset(int offset) {
  if (!m_table) return;
  const int block = m_table->FindBlock(offset);
  if (block && offset < m_table->ResumeOffset(block)) {
    if (m_pending) m_pending->ApplyPendingOffset();
    return;
  }
  // Within a batch the offset's block is split when ContinueSplit reaches it.
  if (!m_takingBatch) SplitBlock(block);
}

std::vector<int> CTxtLinePageData::GetSavedEnds() {
  std::vector<int> ends;
  if (!m_table) {
    const int n = static_cast<int>(m_pages.size());
    if (n <= m_blockSize) return ends;
    for (int p = m_blockSize; p <= n; p += m_blockSize) ends.push_back(GetPageEnd(p));
    if (ends.back() != GetPageEnd(n)) ends.push_back(GetPageEnd(n));
    return ends;
  }
  const int count = m_table->Count();
  if (count == 0) return ends;
  for (int b = 1; b < count; ++b) ends.push_back(m_table->blocks[b - 1].end);
  if (const PageBatch* pages = m_table->blocks[count - 1].pages.get()) {
    for (size_t p = m_blockSize; p <= pages->size(); p += m_blockSize)
      if (!(*pages)[p - 1].empty()) ends.push_back((*pages)[p - 1].back());
  }
  // The last block's end stays in the table, split or not.
  const int lastEnd = m_table->blocks[count - 1].end;
  if (!ends.empty() && ends.back() != lastEnd) ends.push_back(lastEnd);
  return ends;
}

void CTxtLinePageData::RenderSingle(ISinglePageRender* layout, int page) {
  if (layout) layout->ShowPage(page, *this);
}

void CTxtLinePageData::RenderDouble(IDoublePageRender* layout, int page) {
  if (layout) layout->ShowPage(page, *this);
}

void CTxtLinePageData::RenderPrintPage(ISinglePageRender* layout, int page) {
  if (layout) layout->AddPrintPage(page, *this);
}
