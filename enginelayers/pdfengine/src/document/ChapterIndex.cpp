/*
 * Walks the outline depth first, each parent before its children, and puts every heading made into
 * both the tree and a flat list, whose order is the reading order.
 */
#include "document/ChapterIndex.h"

#include "ZVIds.h"

HRESULT ChapterIndex::Build(const std::vector<pdfengine::OutlineNode>& outline) {
  m_flat.clear();
  m_tree.Release();
  HRESULT hr = m_tree.CreateInstance(ZVClassId::Tree);
  if (FAILED(hr)) return hr;
  Add(outline, ZV_TREE_ROOT);
  return S_OK;
}

void ChapterIndex::Add(const std::vector<pdfengine::OutlineNode>& nodes, IZVInterface* parent) {
  for (const pdfengine::OutlineNode& node : nodes) {
    CZQPdfCategoryImpl* item = nullptr;
    CZVObject<CZQPdfCategoryImpl>::Create(&item);
    // Ends this level only; the levels above go on with their next node.
    if (!item) return;
    CZVPtr<CZQPdfCategoryImpl> held(item);
    // The id is the index the item is about to get, so it must be taken before the push.
    item->Set(node.title, node.page, node.place, static_cast<int>(m_flat.size()));
    m_tree->AppendChild(item, parent);
    m_flat.push_back(held);
    Add(node.kids, item);
  }
}

std::vector<int> ChapterIndex::StartPages() const {
  std::vector<int> pages;
  pages.reserve(m_flat.size());
  for (const CZVPtr<CZQPdfCategoryImpl>& item : m_flat) pages.push_back(item->Page());
  return pages;
}

CZQPdfCategoryImpl* ChapterIndex::At(int index) const {
  return index >= 0 && static_cast<size_t>(index) < m_flat.size() ? m_flat[index].p : nullptr;
}
