/*
 * Guards the hit list and the wake event with one lock, so the search thread can append and wait
 * while the UI thread reads copies and signals.
 */
#include "search/SearchState.h"

void SearchState::ClearHits() {
  wl::CCritSecLock lock(m_lock);
  m_hits.clear();
}

void SearchState::AppendHit(const SearchHit& hit) { AppendHitIsFirst(hit); }

bool SearchState::AppendHitIsFirst(const SearchHit& hit) {
  wl::CCritSecLock lock(m_lock);
  m_hits.push_back(hit);
  // Decided under the same lock as the append, so no other append or clear can come between.
  return m_hits.size() == 1;
}

int SearchState::HitCount() const {
  wl::CCritSecLock lock(m_lock);
  return static_cast<int>(m_hits.size());
}

SearchHit SearchState::GetHit(int i) const {
  wl::CCritSecLock lock(m_lock);
  // Index 0 lands here too, so GetHit(HitCount()) on an empty list gives the empty record.
  if (i < 1 || static_cast<size_t>(i) > m_hits.size()) return SearchHit();
  return m_hits[i - 1];
}

std::vector<SearchHit> SearchState::CopyHits() const {
  wl::CCritSecLock lock(m_lock);
  return m_hits;
}

HANDLE SearchState::OpenWake() {
  wl::CCritSecLock lock(m_lock);
  // Auto-reset and initially unset: one Wake releases one wait.
  m_wake.Reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  return m_wake.Get();
}

void SearchState::CloseWake() {
  wl::CCritSecLock lock(m_lock);
  m_wake.Reset();
}

void SearchState::Wake() {
  wl::CCritSecLock lock(m_lock);
  // Holding the lock keeps CloseWake from closing the handle between the test and SetEvent.
  if (m_wake) ::SetEvent(m_wake.Get());
}
