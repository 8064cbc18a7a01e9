/*
 * Keeps one search run's hits and walks through them as a ring. Begin hands out a generation that
 * Take compares with each batch, so late results of an earlier run change nothing. Step moves the
 * 1-based position and puts its hit on show for Shown.
 */
#include "search/PdfSearch.h"

namespace pdfengine {

void PdfSearch::Reset(bool active) {
  m_active = active;
  ++m_generation;
  m_hits.clear();
  m_current = 0;
  m_shown = false;
  m_searched = 0;
  m_finished = false;
}

int PdfSearch::Begin() {
  Reset(true);
  return m_generation;
}

void PdfSearch::End() { Reset(false); }

PdfSearch::Taken PdfSearch::Take(const TextWorker::Results& results) {
  Taken taken;
  if (!m_active || results.searchGeneration != m_generation) return taken;
  const bool hadHits = !m_hits.empty();
  for (const SearchHitRecord& r : results.hits) m_hits.push_back(Hit{r.page, r.match.start, r.match.end, r.text});
  taken.firstHit = !hadHits && !m_hits.empty();
  if (results.searchFinished && !m_finished) {
    m_finished = true;
    taken.report = true;
  }
  // Whole fifties are compared, so a batch going from 48 to 53 pages reports.
  if (results.searchedPages / 50 > m_searched / 50) taken.report = true;
  m_searched = results.searchedPages;
  return taken;
}

bool PdfSearch::Step(bool forward, bool* wrapped) {
  const int n = Count();
  if (n == 0) return false;
  const int c = m_current + (forward ? 1 : -1);
  if (wrapped) *wrapped = c == 0 || c == n + 1;
  // With 5 hits, forward from 5: c = 6, 10 % 5 + 1 = 1.
  m_current = ((c + n - 1) % n + n) % n + 1;
  m_shown = true;
  return true;
}

const PdfSearch::Hit* PdfSearch::Shown() const {
  if (!m_shown || m_current < 1 || m_current > Count()) return nullptr;
  return &m_hits[static_cast<size_t>(m_current - 1)];
}

}  // namespace pdfengine
