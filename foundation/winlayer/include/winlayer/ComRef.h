#pragma once
// An owning pointer to a COM interface: it holds one reference and releases it when it lets
// go of the pointer.
#include <windows.h>
#include <unknwn.h>

namespace wl {

template <class T>
class CComRef {
 public:
  CComRef() = default;
  // Takes a reference of its own (the caller keeps its reference).
  CComRef(T* p) : m_p(p) {
    if (m_p) m_p->AddRef();
  }
  CComRef(const CComRef& other) : CComRef(other.m_p) {}
  CComRef(CComRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  ~CComRef() { Release(); }

  CComRef& operator=(T* p) {
    if (p) p->AddRef();
    T* old = m_p;
    m_p = p;
    if (old) old->Release();
    return *this;
  }
  CComRef& operator=(const CComRef& other) { return *this = other.m_p; }
  CComRef& operator=(CComRef&& other) noexcept {
    if (this != &other) {
      T* old = m_p;
      m_p = other.m_p;
      other.m_p = nullptr;
      if (old) old->Release();
    }
    return *this;
  }

  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  operator T*() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

  // For out parameters: releases what is held and returns the slot to fill (one reference
  // is taken over from the callee).
  T** Receive() {
    Release();
    return &m_p;
  }
  // Takes over a reference without adding one.
  void Attach(T* p) {
    T* old = m_p;
    m_p = p;
    if (old) old->Release();
  }
  // Hands the reference to the caller.
  T* Detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  void Release() {
    T* p = m_p;
    m_p = nullptr;
    if (p) p->Release();
  }
  // *out receives the pointer with a reference added for the caller.
  HRESULT CopyTo(T** out) const {
    if (!out) return E_POINTER;
    *out = m_p;
    if (m_p) m_p->AddRef();
    return S_OK;
  }

  // Asks the held object for another interface.
  template <class Q>
  HRESULT QueryInterface(REFIID iid, CComRef<Q>& out) const {
    if (!m_p) return E_POINTER;
    return m_p->QueryInterface(iid, reinterpret_cast<void**>(out.Receive()));
  }
  // Replaces what is held with `source`'s interface iid (nothing on failure).
  HRESULT QueryFrom(IUnknown* source, REFIID iid) {
    Release();
    if (!source) return E_POINTER;
    return source->QueryInterface(iid, reinterpret_cast<void**>(&m_p));
  }

 private:
  T* m_p = nullptr;
};

}  // namespace wl
