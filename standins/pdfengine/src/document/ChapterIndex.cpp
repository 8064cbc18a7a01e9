/*
 * Holds the same heading items twice: in a tree nested like the outline, and in a flat list in
 * reading order that page lookups walk through.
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
    if (!item) return;
    CZVPtr<CZQPdfCategoryImpl> held(item);
    // The id is the item's index in the flat list, so it must be taken before push_back.
    item->Set(node.title, node.page, node.place, static_cast<int>(m_flat.size()));
    m_tree->AppendChild(item, parent);
    m_flat.push_back(held);
    Add(node.kids, item);
  }
}

CZQPdfCategoryImpl* ChapterIndex::HeadingOf(int page) const {
  CZQPdfCategoryImpl* found = nullptr;
  for (const CZVPtr<CZQPdfCategoryImpl>& item : m_flat) {
    const int p = item->Page();
    // Of headings on the same page the later wins: with pages 1, 5, 5 and 9, page 7 gets the
    // second 5. Items without a positive page are passed over.
    if (p > 0 && p <= page && (!found || p >= found->Page())) found = item.p;
  }
  return found;
}
