/*
 * A short list of page texts, one per page, that drops the pages farthest from the current one
 * when it grows past m_most.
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
  // With current page 10 and pages 3, 9 and 12 held, page 3 goes first.
  while (m_texts.size() > m_most) {
    auto farthest = std::max_element(m_texts.begin(), m_texts.end(), [&](const PageTextPtr& a, const PageTextPtr& b) {
      return abs(a->page - currentPage) < abs(b->page - currentPage);
    });
    m_texts.erase(farthest);
  }
}

PageTextPtr PageTextStore::Find(int page) const {
  for (const PageTextPtr& t : m_texts)
    if (t->page == page) return t;
  return nullptr;
}

}  // namespace pdfengine
