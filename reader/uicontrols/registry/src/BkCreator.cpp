/*
 * Tracks one creator's controls by integer key: a vector in creation order, a free list, and a map
 * whose flag says whether a key is on that list. A key becomes a pointer only through
 * FindBkWndByKey at the moment of use, so keys of deleted controls may linger until Prune or
 * DeleteAll drops them. The functions at the end hand a finished creator to the pool.
 */
#include "ctl/BkCreator.h"

#include "bk/KeyTable.h"

bool CBkCreatorLists::AddCreated(CBkWnd* control) noexcept {
  if (!control) return false;
  return kit::GuardedRun([&] {
    if (m_created.size() >= m_pruneAt) Prune();
    int key = control->GetKey();
    m_known.emplace(key, false);
    // The caller deletes the control when told false, so a failed push must also take its key out
    // of the map.
    try {
      m_created.push_back(key);
    } catch (...) {
      m_known.erase(key);
      throw;
    }
  });
}

CBkWnd* CBkCreatorLists::TakeFree() noexcept {
  while (!m_free.empty()) {
    int key = m_free.back();
    m_free.pop_back();
    auto it = m_known.find(key);
    // Left set, the flag would make PutFree ignore this control when it is given back.
    if (it != m_known.end()) it->second = false;
    CBkWnd* control = FindBkWndByKey(key);
    if (control) return control;
  }
  return nullptr;
}

int CBkCreatorLists::PutFree(CBkWnd* control) noexcept {
  int key = control->GetKey();
  bool kept = kit::GuardedRun([&] {
    auto it = m_known.find(key);
    if (it == m_known.end()) {
      // Not made here (a clone): adopted, so that shut-down deletes it with the others.
      if (m_created.size() >= m_pruneAt) Prune();
      m_created.push_back(key);
      it = m_known.emplace(key, false).first;
    }
    if (it->second) return;
    // Pushed before the flag is set: if the push throws, the key stays unflagged and can be
    // recycled later.
    m_free.push_back(key);
    it->second = true;
  });
  (void)kept;
  return static_cast<int>(m_free.size());
}

bool CBkCreatorLists::IsFree(const CBkWnd* control) const {
  if (!control) return false;
  auto it = m_known.find(control->GetKey());
  return it != m_known.end() && it->second;
}

void CBkCreatorLists::DeleteAll() noexcept {
  std::vector<int> created;
  // Emptied before the first delete, so a destructor calling back cannot change the vector being
  // walked.
  created.swap(m_created);
  m_free.clear();
  m_known.clear();
  m_pruneAt = 64;
  // Destructors may delete or give back other controls: each key is looked up when its turn
  // comes, so nothing is deleted twice.
  for (int key : created) {
    CBkWnd* control = FindBkWndByKey(key);
    if (control) kit::GuardedRun([&] { delete control; });
  }
}

size_t CBkCreatorLists::LiveCount() const {
  size_t live = 0;
  for (int key : m_created)
    if (FindBkWndByKey(key)) ++live;
  return live;
}

void CBkCreatorLists::Prune() {
  std::vector<int> kept;
  kept.reserve(m_created.size());
  for (int key : m_created) {
    if (FindBkWndByKey(key)) {
      kept.push_back(key);
    } else {
      m_known.erase(key);
    }
  }
  if (kept.size() != m_created.size()) {
    std::vector<int> free;
    free.reserve(m_free.size());
    for (int key : m_free)
      if (m_known.count(key)) free.push_back(key);
    m_free.swap(free);
  }
  m_created.swap(kept);
  // With 54 keys kept the next pass waits for 108; with 20 it waits for 64.
  m_pruneAt = m_created.size() * 2 < 64 ? 64 : m_created.size() * 2;
}

int RegisterCreator(CBkObjectPool& pool, ICreator* creator) {
  if (!creator) return 0;
  return kit::Guarded(0, [&] {
    // A refused creator stays with the caller: the pool must not touch it.
    const char* tag = creator->GetTag();
    if (!tag || pool.HasTag(tag)) return 0;
    return pool.Register(creator) ? 1 : 0;
  });
}

int RegisterCreator(ICreator* creator) { return RegisterCreator(CBkObjectPool::Instance(), creator); }
