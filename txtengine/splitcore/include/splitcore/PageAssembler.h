// Turns the line ends of one split into pages and batches of pages, for the engine's split
// thread and the split program alike: a page holds lines-per-page lines; the first batch goes
// out at 4 pages, every later one at 501, the last one final.
#pragma once

#include <vector>

#include "splitcore/LineBreaker.h"

namespace splitcore {

// A batch of pages, each the line ends of one page (document indexes).
typedef std::vector<std::vector<int>> PageBatch;

// Lines on a page of pageHeight pixels: at least 1, never dividing by a line height of 0.
int LinesPerPage(int pageHeight, int lineHeight);

class CPageAssembler : public ILineSink {
 public:
  enum : int { kFirstBatchPages = 4, kBatchPages = 501 };

  // Hands a batch on; false when it could not be delivered (the split then stops).
  class IBatchTarget {
   public:
    virtual bool Deliver(PageBatch&& batch, bool final) = 0;

   protected:
    ~IBatchTarget() = default;
  };

  // baseOffset is added to every line end; lastBlock when the text runs to the end of the
  // document.
  CPageAssembler(int baseOffset, bool lastBlock, int linesPerPage, IBatchTarget& target);

  // A line ends at index (in the split text).
  bool AddLine(int index) override;
  // After the whole text of length characters was measured: the last line, ending at the
  // text's last character, and the final batch (also when it is empty).
  void Finish(int length, bool lastLineEmpty);
  // The final batch of an empty text.
  void FinishEmpty() { Post(true); }

 private:
  bool Post(bool final);

  IBatchTarget& m_target;
  const int m_base;
  const bool m_lastBlock;
  const int m_linesPerPage;
  std::vector<int> m_page;
  PageBatch m_batch;
  bool m_firstBatch = true;
  int m_lastEnd;  // the last line end added
};

}  // namespace splitcore
