/*
 * Keeps a bounded list of page texts, one per page. Put replaces a page's text in place, or
 * appends it and then evicts down to the limit; Find shares ownership, so a text still held by a
 * caller outlives its eviction.
 */
#include "text/PageTextStore.h"

#include <stdlib.h>

#include <algorithm>

namespace pdfengine {

void PageTextStore::Put(PageTextPtr text, int currentPage) {
  if (!text) return;
  for (PageTextPtr& t : m_texts) {
    if (t->page == text->page) {
      t = std::move(text);
      return;
    }
  }
  m_texts.push_back(std::move(text));
  while (m_texts.size() > m_most) {
    // The text just added competes too, and goes itself if it is the farthest unpinned one.
    auto farthest = m_texts.end();
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it)
      if (!Pinned((*it)->page) &&
          (farthest == m_texts.end() || abs((*it)->page - currentPage) > abs((*farthest)->page - currentPage)))
        farthest = it;
    if (farthest == m_texts.end()) return;  // all pinned
    m_texts.erase(farthest);
  }
}

void PageTextStore::Unpin(int page) {
  // Removes one entry only, so repeated pins of a page nest.
  auto it = std::find(m_pinned.begin(), m_pinned.end(), page);
  if (it != m_pinned.end()) m_pinned.erase(it);
}

bool PageTextStore::Pinned(int page) const {
  return std::find(m_pinned.begin(), m_pinned.end(), page) != m_pinned.end();
}

PageTextPtr PageTextStore::Find(int page) const {
  for (const PageTextPtr& t : m_texts)
    if (t->page == page) return t;
  return nullptr;
}

}  // namespace pdfengine
