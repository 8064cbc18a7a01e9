// Turns the line ends of one split into pages and batches of pages: a page holds lines per page
// lines; the first batch goes out at 4 pages, every later one at 501, the last one final.
#pragma once

#include <vector>

#include "split/SplitRequest.h"
#include "splitcore/LineBreaker.h"

class CSplitPageAssembler : public splitcore::ILineSink {
 public:
  // Hands a batch on; false when it could not be delivered (the split then stops).
  class IBatchTarget {
   public:
    virtual bool Deliver(PageBatch&& batch, bool final) = 0;

   protected:
    ~IBatchTarget() = default;
  };

  CSplitPageAssembler(const SplitRequest& request, IBatchTarget& target);

  // A line ends at index (in the split text).
  bool AddLine(int index) override;
  // After the whole text of length characters was measured: the last line and the final
  // batch (also when it is empty).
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
};
