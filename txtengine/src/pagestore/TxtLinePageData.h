// The line store: pages of line end offsets from the engine's split. Without a saved table it
// splits the whole text at once and takes the pages in batches; with one it works in blocks of
// [Intro] Block pages whose ends are known and splits a block only when a page in it is wanted
// or ContinueSplit reaches it (unwanted blocks from the end of the book backwards).
#pragma once

#include <memory>
#include <set>

#include "pagestore/TxtPageDataBase.h"

// The blocks of a line store, in document order. Block i (1-based) covers the characters
// after block i - 1's end (from 0 for block 1) up to its own end; every block but the last
// holds up to Block pages.
struct LineBlockTable {
  struct Block {
    int end;                           // the end of the block's last page
    std::unique_ptr<PageBatch> pages;  // absent until the block's first page arrives
  };
  std::vector<Block> blocks;
  std::set<int> wantedForDisplay;
  std::set<int> wantedForPrint;
  // The pages of the last show and print requests.
  std::vector<int> displayPages;
  std::vector<int> printPages;

  int Count() const { return static_cast<int>(blocks.size()); }
  // Frees every block and makes one per saved end, without pages.
  void Fill(const std::vector<int>& ends);
  // The first block whose end is at or after the offset; 0 after the last block's end.
  int FindBlock(int offset) const;
  // Where the block's split goes on: after its last line, else at its start.
  int ResumeOffset(int block) const;
  int PageCountOf(int block) const;
};

class CTxtLinePageData : public CTxtPageDataBase {
 public:
  CTxtLinePageData(const TxtStoreLinks& links, int blockSize);

  int GetPageCount() override;
  int GetPageEnd(int page) override;
  void OnLineBatch(PageBatch& batch, bool final) override;
  void SetPages(const PageBatch& pages) override { m_pages = pages; }
  void SetSavedEnds(const std::vector<int>& ends) override;
  void BeginLayout(bool fromFile, const CWString& pathOrText,
                   const std::vector<int>& savedEnds) override;
  void RenderSingle(ISinglePageRender* layout, int page) override;
  void RenderDouble(IDoublePageRender* layout, int page) override;
  void RenderPrintPage(ISinglePageRender* layout, int page) override;
  void ContinueSplit() override;
  void RequestShow(const std::vector<int>& pages) override;
  void RequestPrint(const std::vector<int>& pages) override;
  void RequestOffset(int offset) override;
  const std::vector<int>& GetPage(int page) override;
  std::vector<int> GetSavedEnds() override;
  int FindPageOfOffset(int offset) override;
  void OnTextGrown(bool complete) override;

  int BlockSize() const { return m_blockSize; }
  const LineBlockTable* Blocks() const { return m_table.get(); }
  // The block whose split runs now, 0 for none.
  int SplittingBlock() const { return m_splittingBlock; }

 private:
  // Starts the split of a block from where it stands; false when nothing of it is left.
  bool SplitBlock(int block);
  void RequestBlocks(const std::vector<int>& pages, std::set<int>& wanted, bool print);
  // Drops a block from a wish set; when that empties the set, its wish is met.
  void Fulfil(std::set<int>& wanted, int block, bool print);
  // A page of the request that lies in the block is not there yet.
  bool Missing(const std::vector<int>& pages, int block);
  // The block holding page p and p's position in it (1-based); 0 when there is no table.
  int BlockOfPage(int page, int* position) const;
  // The end of the text a block may reach: the last block runs to the end of the book.
  long long BlockLimit(int block) const;

  int m_blockSize;
  std::unique_ptr<LineBlockTable> m_table;
  int m_splittingBlock = 0;
  // A block whose text has not all come yet, split when it has (0: none).
  int m_waitingBlock = 0;
  // ContinueSplit found nothing to split before the whole text came.
  bool m_continueWaits = false;
  // A batch is being taken: the split that delivered it is still dispatching its message, so
  // no split may start before it returns (starting one stops the running one).
  bool m_takingBatch = false;
};
