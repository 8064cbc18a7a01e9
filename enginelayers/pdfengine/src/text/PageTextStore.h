// The pages' texts with their boxes and pictures that the window thread keeps: the shown pages
// and the latest others, bounded in number; the farthest from the reading place go first,
// except pages pinned while something waits for them (the store then holds more a while).
#pragma once

#include <vector>

#include "text/PageText.h"

namespace pdfengine {

class PageTextStore {
 public:
  explicit PageTextStore(size_t most = 48) : m_most(most) {}

  void Put(PageTextPtr text, int currentPage);
  PageTextPtr Find(int page) const;
  void Clear() { m_texts.clear(); }
  size_t Count() const { return m_texts.size(); }
  // A pinned page is kept once it is put, until as many unpins as pins.
  void Pin(int page) { m_pinned.push_back(page); }
  void Unpin(int page);

 private:
  bool Pinned(int page) const;

  size_t m_most;
  std::vector<PageTextPtr> m_texts;
  std::vector<int> m_pinned;
};

}  // namespace pdfengine
