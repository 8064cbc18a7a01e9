#pragma once
// Owners of global memory and of OLE storage media:
//   kit::CGlobalMemory  GlobalAlloc blocks (null when empty)
//   kit::CGlobalLock    GlobalLock for a scope, with the block's size
//   kit::CStgMedium     a STGMEDIUM released with ReleaseStgMedium (TYMED_NULL when empty)
//   kit::COpenClipboard the clipboard, open for a scope
#include <windows.h>

#include <ole2.h>

#include <cstddef>
#include <utility>

#include "kit/Handles.h"

namespace kit {

struct GlobalMemoryTraits {
  typedef HGLOBAL Type;
  static HGLOBAL Invalid() noexcept { return nullptr; }
  static bool Close(HGLOBAL h) noexcept { return ::GlobalFree(h) == nullptr; }
};
typedef CUniqueHandle<GlobalMemoryTraits> CGlobalMemory;

// Locks a block for the scope; Get() is null when the block could not be locked.
class CGlobalLock {
 public:
  explicit CGlobalLock(HGLOBAL h) noexcept : m_h(h), m_p(h ? ::GlobalLock(h) : nullptr) {}
  ~CGlobalLock() {
    if (m_p) ::GlobalUnlock(m_h);
  }
  CGlobalLock(const CGlobalLock&) = delete;
  CGlobalLock& operator=(const CGlobalLock&) = delete;
  void* Get() const noexcept { return m_p; }
  // The block's size in bytes (0 when it is not locked).
  size_t Size() const noexcept { return m_p ? ::GlobalSize(m_h) : 0; }

 private:
  HGLOBAL m_h;
  void* m_p;
};

// A storage medium owned as OLE defines it: ReleaseStgMedium frees the handle (or only the
// release object when there is one).
class CStgMedium {
 public:
  CStgMedium() noexcept = default;
  ~CStgMedium() { Reset(); }
  CStgMedium(CStgMedium&& o) noexcept : m_medium(o.Release()) {}
  CStgMedium& operator=(CStgMedium&& o) noexcept {
    if (this != &o) {
      Reset();
      m_medium = o.Release();
    }
    return *this;
  }
  CStgMedium(const CStgMedium&) = delete;
  CStgMedium& operator=(const CStgMedium&) = delete;

  void Reset() noexcept {
    if (m_medium.tymed != TYMED_NULL) ::ReleaseStgMedium(&m_medium);
    m_medium = STGMEDIUM{};
  }
  // Gives the medium up without freeing it.
  STGMEDIUM Release() noexcept { return std::exchange(m_medium, STGMEDIUM{}); }
  // For out parameters: frees what is held and returns the slot the callee fills.
  STGMEDIUM* Receive() noexcept {
    Reset();
    return &m_medium;
  }
  const STGMEDIUM& Get() const noexcept { return m_medium; }

 private:
  STGMEDIUM m_medium{};
};

// Opens the clipboard for a scope; Opened() tells whether it could.
class COpenClipboard {
 public:
  explicit COpenClipboard(HWND owner) noexcept : m_open(::OpenClipboard(owner) != FALSE) {}
  ~COpenClipboard() {
    if (m_open) ::CloseClipboard();
  }
  COpenClipboard(const COpenClipboard&) = delete;
  COpenClipboard& operator=(const COpenClipboard&) = delete;
  bool Opened() const noexcept { return m_open; }

 private:
  bool m_open;
};

}  // namespace kit
