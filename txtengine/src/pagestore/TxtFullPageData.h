// The page-offset store: one end offset per page, delivered by the split program.
#pragma once

#include "pagestore/TxtPageDataBase.h"

class CTxtFullPageData : public CTxtPageDataBase {
 public:
  explicit CTxtFullPageData(const TxtStoreLinks& links) : CTxtPageDataBase(links) {}

  int GetPageCount() override { return static_cast<int>(m_pageEnds.size()); }
  int GetPageEnd(int page) override;
  void OnPageEnds(const std::vector<int>& ends) override;
  // Every page end has arrived: the book counts as split.
  void OnSplitFinished() override;
  void SetSavedEnds(const std::vector<int>& ends) override { m_pageEnds = ends; }
  // The saved ends become the page ends; the split program continues after the last one. A
  // table that begins at 0 is split again.
  void BeginLayout(bool fromFile, const CWString& pathOrText,
                   const std::vector<int>& savedEnds) override;
  void RenderSingle(ISinglePageRender* layout, int page) override;
  void RenderDouble(IDoublePageRender* layout, int page) override;
  void RequestShow(const std::vector<int>& pages) override;
  // An offset on a page the store already has (the saved table's) is gone to at once.
  void RequestOffset(int offset) override;
  // The page ends, so that a reopened book continues where this split got to.
  std::vector<int> GetSavedEnds() override { return m_pageEnds; }

  const std::vector<int>& PageEnds() const { return m_pageEnds; }
  bool IsComplete() const { return m_complete; }

 private:
  std::vector<int> m_pageEnds;
  bool m_complete = false;
};
