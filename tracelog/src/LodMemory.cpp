/*
 * Keeps the latest log entries in a ring of slots and hands them back by index, oldest first.
 * Write fills the slot at m_tail and moves on; when m_tail meets m_head the oldest entry is
 * dropped, so equal positions mean empty and n slots hold at most n - 1 entries. Open and
 * Configure set the size, and Close empties the ring. GetCount and GetItem take no lock
 * themselves: the caller holds Lock across them, so indexes stay valid until Unlock.
 */
#include "LodMemory.h"

#include "ConfigString.h"
#include "SelfLog.h"
#include "kit/Guard.h"

#include <algorithm>

CLODMemory::CLODMemory() { SelfLog(L"CLODMemory::CLODMemory"); }

CLODMemory::~CLODMemory() { SelfLog(L"CLODMemory::~CLODMemory"); }

HRESULT CLODMemory::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"memory");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODMemory::Open(BSTR config) {
  wl::CCritSecLock lock(m_lock);
  HRESULT hr = ConfigureLocked(config);
  // Reopened after Close (a device disabled and enabled again): the ring comes back.
  if (m_ring.empty() && m_lastSize > 1 && !kit::GuardedRun([&] { Resize(m_lastSize); }))
    return E_OUTOFMEMORY;
  return hr;
}

HRESULT CLODMemory::Close() {
  wl::CCritSecLock lock(m_lock);
  Resize(0);
  return S_OK;
}

HRESULT CLODMemory::Flush() {
  wl::CCritSecLock lock(m_lock);
  return S_OK;
}

HRESULT CLODMemory::Configure(BSTR config) {
  wl::CCritSecLock lock(m_lock);
  return ConfigureLocked(config);
}

HRESULT CLODMemory::ConfigureLocked(BSTR config) {
  if (!config) return E_INVALIDARG;
  ULONG size = 0;
  if (CConfigMap::Parse(config).GetUnsigned(L"buf_size", size) && size > 1 &&
      size != m_ring.size()) {
    // A size the ring cannot take (out of memory, beyond what a vector can hold) leaves it as
    // it was.
    if (!kit::GuardedRun([&] { Resize(size); })) return E_OUTOFMEMORY;
    // Set only after Resize succeeded, so Open never brings back a size that was refused.
    m_lastSize = size;
  }
  return S_OK;
}

ULONG CLODMemory::CountLocked() const {
  const ULONG n = (ULONG)m_ring.size();
  if (n == 0 || m_head >= n || m_tail >= n) return 0;
  // Adding n first keeps the unsigned difference from wrapping: n = 8, m_head = 6, m_tail = 1
  // gives (1 + 8 - 6) % 8 = 3.
  return (m_tail + n - m_head) % n;
}

// Keeps the newest entries, packed from slot 0. With 5 entries and 4 new slots, keep is 3 and the
// two oldest are left behind. The new vector is allocated before anything moves, so a failed
// allocation changes nothing.
void CLODMemory::Resize(ULONG slots) {
  const ULONG n = (ULONG)m_ring.size();
  const ULONG count = CountLocked();
  const ULONG keep = slots == 0 ? 0 : std::min(count, slots - 1);
  std::vector<Slot> ring(slots);
  for (ULONG i = 0; i < keep; ++i) {
    Slot& from = m_ring[(m_head + count - keep + i) % n];
    ring[i] = std::move(from);
  }
  m_ring.swap(ring);
  m_head = 0;
  m_tail = keep;
}

HRESULT CLODMemory::Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                          BSTR tag, BSTR text) {
  if (!tag || !text) return E_INVALIDARG;
  wl::CCritSecLock lock(m_lock);
  const ULONG n = (ULONG)m_ring.size();
  if (n < 2) return ZVTRAK_E_NOT_OPEN;
  if (m_head >= n || m_tail >= n) m_head = m_tail = 0;
  const bool stored = kit::GuardedRun([&] {
    Slot& s = m_ring[m_tail];
    s.tag = tag;
    s.text = text;
    s.used = true;
    s.seq = seq;
    s.time = time;
    s.msec = msec;
    s.tid = tid;
    s.cls = cls;
  });
  // m_tail has not moved yet, so a half-filled slot stays outside the counted range and the next
  // Write overwrites it.
  if (!stored) return E_OUTOFMEMORY;
  m_tail = (m_tail + 1) % n;
  if (m_tail == m_head) {
    Slot& oldest = m_ring[m_head];
    oldest = Slot();
    m_head = (m_head + 1) % n;
  }
  return S_OK;
}

HRESULT CLODMemory::GetCount(ULONG* count) {
  if (!count) return E_INVALIDARG;
  *count = CountLocked();
  return S_OK;
}

HRESULT CLODMemory::GetItem(ULONG index, ULONGLONG* seq, ULONGLONG* time, ULONG* msec, ULONG* tid,
                            LogClass* cls, BSTR* tag, BSTR* text) {
  if (index >= CountLocked()) return E_INVALIDARG;
  const Slot& s = m_ring[(m_head + index) % m_ring.size()];
  BSTR t = nullptr, x = nullptr;
  // Both strings are allocated before any output is set, so a failure leaves the caller's
  // variables untouched.
  if (tag && !(t = SysAllocStringLen(s.tag.data(), (UINT)s.tag.size()))) return E_OUTOFMEMORY;
  if (text && !(x = SysAllocStringLen(s.text.data(), (UINT)s.text.size()))) {
    SysFreeString(t);
    return E_OUTOFMEMORY;
  }
  if (seq) *seq = s.seq;
  if (time) *time = s.time;
  if (msec) *msec = s.msec;
  if (tid) *tid = s.tid;
  if (cls) *cls = s.cls;
  if (tag) *tag = t;
  if (text) *text = x;
  return S_OK;
}

HRESULT CLODMemory::Lock() {
  m_lock.Lock();
  return S_OK;
}

HRESULT CLODMemory::Unlock() {
  m_lock.Unlock();
  return S_OK;
}
