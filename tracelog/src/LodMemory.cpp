#include "LodMemory.h"

#include "ConfigString.h"
#include "SelfLog.h"

#include <algorithm>

CLODMemory::CLODMemory() {
  SelfLog(L"CLODMemory::CLODMemory");
}

CLODMemory::~CLODMemory() {
  SelfLog(L"CLODMemory::~CLODMemory");
}

HRESULT CLODMemory::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"memory");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODMemory::Open(BSTR config) {
  wl::CCritSecLock lock(lock_);
  HRESULT hr = ConfigureLocked(config);
  // Reopened after Close (a device disabled and enabled again): the ring comes back.
  if (ring_.empty() && lastSize_ > 1) Resize(lastSize_);
  return hr;
}

HRESULT CLODMemory::Close() {
  wl::CCritSecLock lock(lock_);
  Resize(0);
  return S_OK;
}

HRESULT CLODMemory::Flush() {
  wl::CCritSecLock lock(lock_);
  return S_OK;
}

HRESULT CLODMemory::Configure(BSTR config) {
  wl::CCritSecLock lock(lock_);
  return ConfigureLocked(config);
}

HRESULT CLODMemory::ConfigureLocked(BSTR config) {
  if (!config) return E_INVALIDARG;
  ULONG size = 0;
  if (CConfigMap::Parse(config).GetUnsigned(L"buf_size", size) && size > 1 &&
      size != ring_.size()) {
    try {
      Resize(size);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    lastSize_ = size;
  }
  return S_OK;
}

ULONG CLODMemory::CountLocked() const {
  const ULONG n = (ULONG)ring_.size();
  if (n == 0 || head_ >= n || tail_ >= n) return 0;
  return (tail_ + n - head_) % n;
}

void CLODMemory::Resize(ULONG slots) {
  const ULONG n = (ULONG)ring_.size();
  const ULONG count = CountLocked();
  const ULONG keep = slots == 0 ? 0 : std::min(count, slots - 1);
  std::vector<Slot> ring(slots);
  for (ULONG i = 0; i < keep; ++i) {
    Slot& from = ring_[(head_ + count - keep + i) % n];
    ring[i] = std::move(from);
  }
  ring_.swap(ring);
  head_ = 0;
  tail_ = keep;
}

HRESULT CLODMemory::Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                          BSTR tag, BSTR text) {
  if (!tag || !text) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  const ULONG n = (ULONG)ring_.size();
  if (n < 2) return ZVTRAK_E_NOT_OPEN;
  if (head_ >= n || tail_ >= n) head_ = tail_ = 0;
  try {
    Slot& s = ring_[tail_];
    s.tag = tag;
    s.text = text;
    s.used = true;
    s.seq = seq;
    s.time = time;
    s.msec = msec;
    s.tid = tid;
    s.cls = cls;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  tail_ = (tail_ + 1) % n;
  if (tail_ == head_) {
    Slot& oldest = ring_[head_];
    oldest = Slot();
    head_ = (head_ + 1) % n;
  }
  return S_OK;
}

HRESULT CLODMemory::GetCount(ULONG* count) {
  if (!count) return E_INVALIDARG;
  *count = CountLocked();
  return S_OK;
}

HRESULT CLODMemory::GetItem(ULONG index, ULONGLONG* seq, ULONGLONG* time, ULONG* msec,
                            ULONG* tid, LogClass* cls, BSTR* tag, BSTR* text) {
  if (index >= CountLocked()) return E_INVALIDARG;
  const Slot& s = ring_[(head_ + index) % ring_.size()];
  BSTR t = nullptr, x = nullptr;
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
  lock_.Lock();
  return S_OK;
}

HRESULT CLODMemory::Unlock() {
  lock_.Unlock();
  return S_OK;
}
