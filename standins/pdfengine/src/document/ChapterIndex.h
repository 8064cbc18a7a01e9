// The outline as the chapter list: a tree of heading items nested as the outline nests, and
// the heading that a page belongs to (the last one, in reading order, that starts on or
// before it).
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
  // The heading of a 1-based page, or null when the page comes before every heading.
  CZQPdfCategoryImpl* HeadingOf(int page) const;
  size_t Count() const { return m_flat.size(); }

 private:
  void Add(const std::vector<pdfengine::OutlineNode>& nodes, IZVInterface* parent);

  CZVPtr<IZVTree> m_tree;
  std::vector<CZVPtr<CZQPdfCategoryImpl>> m_flat;  // reading order
};
