// The rendered pages the window keeps, on the window thread only. Bounded in bytes: when a
// new picture does not fit, the pictures farthest from the reading place go first.
#pragma once

#include <stddef.h>

#include <vector>

#include "render/RenderJob.h"

namespace pdfengine {

class PageCache {
 public:
  explicit PageCache(size_t budgetBytes) : m_budget(budgetBytes) {}

  // Takes a finished render; failures are kept too (they are shown as failed, not retried).
  void Put(RenderResultPtr result, int currentPage);
  // The picture made for exactly this request, or null.
  const RenderResult* Find(const RenderRequest& request) const;
  // Any good picture of the page (another zoom, turn or slice): shown scaled while the right
  // one is made, so the window never goes blank.
  const RenderResult* FindAny(int page, int rotation) const;
  // Drops every picture not of this zoom, turn and paper (after a change that outdates them,
  // once the new ones are there they would only take room).
  void DropAllBut(int zoom, int rotation, COLORREF paper, int keepPage);
  void Clear() { m_entries.clear(); m_bytes = 0; }
  size_t Bytes() const { return m_bytes; }
  size_t Count() const { return m_entries.size(); }
  size_t Budget() const { return m_budget; }
  // A smaller budget takes effect at the next Put.
  void SetBudget(size_t bytes) { m_budget = bytes; }

 private:
  void MakeRoom(size_t bytes, int currentPage);

  size_t m_budget;
  size_t m_bytes = 0;
  std::vector<RenderResultPtr> m_entries;
};

}  // namespace pdfengine
