// The outline as the chapter list: a tree of heading items nested as the outline nests, and
// the headings in reading order with the pages they start on (which heading a page belongs
// to is the controller's choice).
#pragma once

#include <vector>

#include "ZVCom.h"
#include "document/PdfCategory.h"
#include "library/OutlineTree.h"

class ChapterIndex {
 public:
  // Builds the tree; an outline without items gives an empty tree.
  HRESULT Build(const std::vector<pdfengine::OutlineNode>& outline);
  IZVTree* Tree() const { return m_tree.p; }
  // The 1-based page each heading starts on, in reading order (0: it names no page).
  std::vector<int> StartPages() const;
  // The heading at that index in reading order, or null.
  CZQPdfCategoryImpl* At(int index) const;
  size_t Count() const { return m_flat.size(); }

 private:
  void Add(const std::vector<pdfengine::OutlineNode>& nodes, IZVInterface* parent);

  CZVPtr<IZVTree> m_tree;
  std::vector<CZVPtr<CZQPdfCategoryImpl>> m_flat;  // reading order
};
