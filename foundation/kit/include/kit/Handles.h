#pragma once
// Owners of kernel handles: each closes what it holds exactly once, when it goes or is reset.
//   kit::CHandle      events, mutexes, mappings, processes, threads, tokens (null when empty)
//   kit::CFileHandle  files, pipes, directories (INVALID_HANDLE_VALUE when empty)
//   kit::CFindHandle  FindFirstFile searches (INVALID_HANDLE_VALUE when empty)
//   kit::CMappedView  MapViewOfFile views
//   kit::CLibrary     LoadLibrary modules
//   kit::CIcon        icons and cursors made for the caller (CreateIcon..., SHGetFileInfo)
//   kit::CRegKey      registry keys (RegCreateKeyEx, RegOpenKeyEx)
//   kit::CLocalMemory memory the system hands out to be LocalFree'd (CommandLineToArgvW, ...)
//   kit::CClosedBy    a handle freed by an entry point found at run time (kept with it)
#include <windows.h>

#include <utility>

namespace kit {

// Traits: Invalid() is the empty value, Close(h) frees a valid one and tells whether it could.
template <class Traits>
class CUniqueHandle {
 public:
  typedef typename Traits::Type Type;

  CUniqueHandle() noexcept = default;
  explicit CUniqueHandle(Type h) noexcept : m_h(h) {}
  ~CUniqueHandle() { Reset(); }
  CUniqueHandle(CUniqueHandle&& o) noexcept : m_h(o.Release()) {}
  CUniqueHandle& operator=(CUniqueHandle&& o) noexcept {
    if (this != &o) Reset(o.Release());
    return *this;
  }
  CUniqueHandle(const CUniqueHandle&) = delete;
  CUniqueHandle& operator=(const CUniqueHandle&) = delete;

  // Closes what is held and takes h.
  void Reset(Type h = Traits::Invalid()) noexcept {
    Type old = m_h;
    m_h = h;
    if (old != Traits::Invalid()) Traits::Close(old);
  }
  // Closes now and tells whether the platform closed it (a file's last write can fail at its
  // close); true when nothing was held.
  bool Close() noexcept {
    Type old = Release();
    return old == Traits::Invalid() || Traits::Close(old);
  }
  // Gives up ownership without closing.
  Type Release() noexcept { return std::exchange(m_h, Traits::Invalid()); }
  Type Get() const noexcept { return m_h; }
  bool Valid() const noexcept { return m_h != Traits::Invalid(); }
  explicit operator bool() const noexcept { return Valid(); }
  // For out parameters: closes what is held and returns the slot the callee fills.
  Type* Receive() noexcept {
    Reset();
    return &m_h;
  }

 private:
  Type m_h = Traits::Invalid();
};

struct KernelHandleTraits {
  typedef HANDLE Type;
  static HANDLE Invalid() noexcept { return nullptr; }
  static bool Close(HANDLE h) noexcept { return ::CloseHandle(h) != FALSE; }
};
struct FileHandleTraits {
  typedef HANDLE Type;
  static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Close(HANDLE h) noexcept { return ::CloseHandle(h) != FALSE; }
};
struct FindHandleTraits {
  typedef HANDLE Type;
  static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static bool Close(HANDLE h) noexcept { return ::FindClose(h) != FALSE; }
};
struct MappedViewTraits {
  typedef void* Type;
  static void* Invalid() noexcept { return nullptr; }
  static bool Close(void* p) noexcept { return ::UnmapViewOfFile(p) != FALSE; }
};
struct LibraryTraits {
  typedef HMODULE Type;
  static HMODULE Invalid() noexcept { return nullptr; }
  static bool Close(HMODULE h) noexcept { return ::FreeLibrary(h) != FALSE; }
};

struct IconTraits {
  typedef HICON Type;
  static HICON Invalid() noexcept { return nullptr; }
  static bool Close(HICON h) noexcept { return ::DestroyIcon(h) != FALSE; }
};

struct RegKeyTraits {
  typedef HKEY Type;
  static HKEY Invalid() noexcept { return nullptr; }
  static bool Close(HKEY h) noexcept { return ::RegCloseKey(h) == ERROR_SUCCESS; }
};

struct LocalMemoryTraits {
  typedef HLOCAL Type;
  static HLOCAL Invalid() noexcept { return nullptr; }
  static bool Close(HLOCAL h) noexcept { return ::LocalFree(h) == nullptr; }
};

typedef CUniqueHandle<KernelHandleTraits> CHandle;
typedef CUniqueHandle<FileHandleTraits> CFileHandle;
typedef CUniqueHandle<FindHandleTraits> CFindHandle;
typedef CUniqueHandle<MappedViewTraits> CMappedView;
typedef CUniqueHandle<LibraryTraits> CLibrary;
typedef CUniqueHandle<IconTraits> CIcon;
typedef CUniqueHandle<RegKeyTraits> CRegKey;
typedef CUniqueHandle<LocalMemoryTraits> CLocalMemory;

// A handle whose closer is an entry point looked up at run time (a library another part of the
// process loaded): the closer is taken with the handle and called once; without a closer the
// handle is only forgotten.
template <class T, class R>
class CClosedBy {
 public:
  typedef R(WINAPI* Closer)(T);

  CClosedBy() noexcept = default;
  ~CClosedBy() { Reset(); }
  CClosedBy(CClosedBy&& o) noexcept : m_h(o.m_h), m_close(o.m_close) {
    o.m_h = T();
    o.m_close = nullptr;
  }
  CClosedBy& operator=(CClosedBy&& o) noexcept {
    if (this != &o) {
      Reset(o.m_h, o.m_close);
      o.m_h = T();
      o.m_close = nullptr;
    }
    return *this;
  }
  CClosedBy(const CClosedBy&) = delete;
  CClosedBy& operator=(const CClosedBy&) = delete;

  // Closes what is held and takes h with its closer.
  void Reset(T h = T(), Closer close = nullptr) noexcept {
    T old = m_h;
    Closer oldClose = m_close;
    m_h = h;
    m_close = close;
    if (old != T() && oldClose) oldClose(old);
  }
  T Get() const noexcept { return m_h; }
  bool Valid() const noexcept { return m_h != T(); }
  explicit operator bool() const noexcept { return Valid(); }

 private:
  T m_h = T();
  Closer m_close = nullptr;
};

// The calling thread's last error as an HRESULT; E_FAIL when the call set none.
inline HRESULT HResultFromLastError() noexcept {
  DWORD error = ::GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace kit
