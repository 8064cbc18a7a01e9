/*
 * Keeps rendered pages in a flat list with a running byte total, adjusted at each removal and
 * insertion so that it equals the sum over the entries. Put drops an entry for the same work, then
 * makes room, then stores. Lookups scan the list and return pointers the cache still owns, good
 * only until that entry is dropped.
 */
#include "render/PageCache.h"

#include <stdlib.h>

namespace pdfengine {

void PageCache::Put(RenderResultPtr result, int currentPage) {
  if (!result) return;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if ((*it)->request.SameWork(result->request)) {
      m_bytes -= (*it)->Bytes();
      m_entries.erase(it);
      break;
    }
  }
  MakeRoom(result->Bytes(), currentPage);
  m_bytes += result->Bytes();
  m_entries.push_back(std::move(result));
}

const RenderResult* PageCache::Find(const RenderRequest& request) const {
  for (const RenderResultPtr& e : m_entries) {
    if (e->request.SameWork(request)) return e.get();
  }
  return nullptr;
}

const RenderResult* PageCache::FindAny(int page, int rotation) const {
  const RenderResult* best = nullptr;
  for (const RenderResultPtr& e : m_entries) {
    const RenderRequest& r = e->request;
    if (r.page != page || r.rotation != rotation || e->outcome != RenderOutcome::kDone) continue;
    const RECT& s = r.slice;
    if (s.left != 0 || s.top != 0) continue;  // only whole pages scale to the page's place
    if (!best || e->Bytes() > best->Bytes()) best = e.get();
  }
  return best;
}

void PageCache::DropAllBut(int zoom, int rotation, COLORREF paper, int keepPage) {
  for (size_t i = 0; i < m_entries.size();) {
    const RenderRequest& r = m_entries[i]->request;
    const bool current = r.zoom == zoom && r.rotation == rotation && r.paper == paper;
    // Pictures of keepPage stay whatever their zoom, turn or paper.
    if (!current && r.page != keepPage) {
      m_bytes -= m_entries[i]->Bytes();
      m_entries.erase(m_entries.begin() + i);
    } else {
      ++i;
    }
  }
}

void PageCache::MakeRoom(size_t bytes, int currentPage) {
  // An emptied list also ends the loop, so a picture larger than the whole budget is still stored,
  // alone. With current page 5 and entries for pages 2, 5 and 9, the distances are 3, 0 and 4, so
  // page 9 goes first.
  while (!m_entries.empty() && m_bytes + bytes > m_budget) {
    size_t victim = 0;
    int farthest = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const int d = abs(m_entries[i]->request.page - currentPage);
      if (d > farthest) {
        farthest = d;
        victim = i;
      }
    }
    m_bytes -= m_entries[victim]->Bytes();
    m_entries.erase(m_entries.begin() + victim);
  }
}

}  // namespace pdfengine
