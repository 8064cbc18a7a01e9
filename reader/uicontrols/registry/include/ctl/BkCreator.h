#pragma once
// The creators of the control classes: one per layout tag, kept by the control registry
// (CBkObjectPool). A creator hands out recycled controls first (last given back, first reused)
// and deletes every control it made when the registry is cleared at shut-down.
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "bk/BkPanel.h"
#include "bk/Services.h"
#include "kit/Guard.h"

class CBkObjectPool;

// The lists of a creator. Controls are remembered by their key in the core's key table, so a
// control deleted elsewhere (a host deleting it on request) is simply not found again: it is
// never handed out or deleted a second time.
class CBkCreatorLists {
 public:
  CBkCreatorLists() = default;
  CBkCreatorLists(const CBkCreatorLists&) = delete;
  CBkCreatorLists& operator=(const CBkCreatorLists&) = delete;

  // Enters a control made by the creator; false (nothing kept) when memory runs out.
  bool AddCreated(CBkWnd* control) noexcept;
  // The last recycled control that still exists, taken off the free list; null when none.
  CBkWnd* TakeFree() noexcept;
  // Puts a reset control on the free list once; the number kept.
  int PutFree(CBkWnd* control) noexcept;
  bool IsFree(const CBkWnd* control) const;
  // Deletes every control made or adopted that still exists; both lists end empty.
  void DeleteAll() noexcept;

  size_t FreeCount() const { return m_free.size(); }
  // Controls made or adopted that still exist.
  size_t LiveCount() const;

 private:
  // Drops the keys of controls deleted elsewhere once they make up half of the list.
  void Prune();

  std::vector<int> m_created;           // keys in creation order
  std::vector<int> m_free;              // keys of recycled controls, the last one is reused first
  std::unordered_map<int, bool> m_known;  // key -> on the free list
  size_t m_pruneAt = 64;
};

// The creator of control class T under one layout tag; T's default constructor gives the
// control its defaults and T::GetClass answers the same tag.
template <class T>
class CBkCreator : public ICreator {
 public:
  explicit CBkCreator(const char* tag) : m_tag(tag ? tag : "") {}
  ~CBkCreator() override = default;

  CBkWnd* Create(const char* tag) override {
    if (!tag || std::strcmp(tag, m_tag.c_str()) != 0) return nullptr;
    T* made = kit::Guarded<T*>(nullptr, [] { return new (std::nothrow) T; });
    if (!made) return nullptr;
    if (!m_lists.AddCreated(made)) {
      delete made;
      return nullptr;
    }
    return made;
  }

  CBkWnd* Acquire(const char* tag) override {
    CBkWnd* reused = m_lists.TakeFree();
    return reused ? reused : Create(tag);
  }

  // A control of another class is refused (0); one of this class not made here (a clone) is
  // adopted and deleted at shut-down with the others. A control already kept stays once.
  int Recycle(CBkWnd* object) override {
    if (!object) return 0;
    const char* cls = object->GetClass();
    if (!cls || std::strcmp(cls, m_tag.c_str()) != 0) return 0;
    if (m_lists.IsFree(object)) return static_cast<int>(m_lists.FreeCount());
    if (!kit::GuardedRun([&] { object->Reset(); })) return 0;
    return m_lists.PutFree(object);
  }

  int DestroyAll() override {
    m_lists.DeleteAll();
    return 1;
  }

  const char* GetTag() override { return m_tag.c_str(); }

  const CBkCreatorLists& Lists() const { return m_lists; }

 private:
  std::string m_tag;
  CBkCreatorLists m_lists;
};

// Stores the creator in the process-wide registry under its tag: 1, the registry owns it from
// now on; 0 for null or a tag already registered (the first creator stays; the refused one
// stays with the caller, who frees it).
int RegisterCreator(ICreator* creator);
int RegisterCreator(CBkObjectPool& pool, ICreator* creator);

// A creator of T under the tag, registered in the pool.
template <class T>
int RegisterCreatorOf(CBkObjectPool& pool, const char* tag) {
  std::unique_ptr<ICreator> creator(
      kit::Guarded<ICreator*>(nullptr, [&] { return new CBkCreator<T>(tag); }));
  if (!RegisterCreator(pool, creator.get())) return 0;
  creator.release();  // the pool's now
  return 1;
}
