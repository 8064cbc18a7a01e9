#pragma once
// COM objects: CComRoot holds the interlocked reference count and the QueryInterface walk over
// the class's interface table (WL_BEGIN_COM_MAP ... WL_END_COM_MAP); CComInstance<T> is the
// most derived class that implements IUnknown for T and deletes the object at its last
// Release.
//
//   class CDevice : public wl::CComRoot, public wl::CDispatchStub<IDevice> {
//     WL_BEGIN_COM_MAP(CDevice)
//       WL_COM_INTERFACE_IID(IID_IDevice, IDevice)
//       WL_COM_INTERFACE_IID(IID_IDispatch, IDevice)
//     WL_END_COM_MAP()
//     ...
//   };
//   wl::CComInstance<CDevice>* device;
//   HRESULT hr = wl::CComInstance<CDevice>::CreateInstance(&device);  // one reference
//
// IUnknown is answered with the table's first entry.
#include <windows.h>
// After windows.h, which it needs.
#include <unknwn.h>

#include <cstddef>
#include <new>
#include <utility>

#include "winlayer/LayerLog.h"

namespace wl {

struct CComMapEntry {
  const IID* iid;    // null ends the table
  ptrdiff_t offset;  // of the interface inside the class
};

// Offset of base Itf inside Cls, as the interface table needs it.
template <class Cls, class Itf>
ptrdiff_t ComInterfaceOffset() {
  Cls* object = reinterpret_cast<Cls*>(0x1000);
  return reinterpret_cast<char*>(static_cast<Itf*>(object)) - reinterpret_cast<char*>(object);
}

class CComRoot {
 public:
  ULONG InternalAddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
  ULONG InternalRelease() { return static_cast<ULONG>(::InterlockedDecrement(&m_refs)); }
  ULONG RefCount() const { return static_cast<ULONG>(m_refs); }

  // Overridable steps of the object's life: after construction (a failure deletes the new
  // object) and before deletion.
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // QueryInterface over an interface table; `self` is the object as the table's class.
  static HRESULT InternalQueryInterface(void* self, const CComMapEntry* map, REFIID iid,
                                        void** out);

 protected:
  CComRoot() = default;
  ~CComRoot() = default;
  // Keeps a count that destruction-time AddRef/Release pairs cannot bring back to 0.
  void MarkDestroying() { m_refs = -(LONG_MAX / 2); }

 private:
  template <class T>
  friend class CComInstance;
  volatile LONG m_refs = 0;
};

inline HRESULT CComRoot::InternalQueryInterface(void* self, const CComMapEntry* map, REFIID iid,
                                                void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!map || !map[0].iid) return E_NOINTERFACE;
  const CComMapEntry* hit = nullptr;
  if (::IsEqualIID(iid, IID_IUnknown)) {
    hit = &map[0];
  } else {
    for (const CComMapEntry* e = map; e->iid; ++e) {
      if (::IsEqualIID(iid, *e->iid)) {
        hit = e;
        break;
      }
    }
  }
  if (!hit) return E_NOINTERFACE;
  IUnknown* itf = reinterpret_cast<IUnknown*>(static_cast<char*>(self) + hit->offset);
  itf->AddRef();
  *out = itf;
  return S_OK;
}

template <class T>
class CComInstance final : public T {
 public:
  template <class... Args>
  explicit CComInstance(Args&&... args) : T(std::forward<Args>(args)...) {}

  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG refs = this->InternalRelease();
    if (refs == 0) {
      this->MarkDestroying();
      GuardedReport(L"COM object release", [this] { this->FinalRelease(); });
      delete this;
    }
    return refs;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    return CComRoot::InternalQueryInterface(static_cast<T*>(this), T::GetComMap(), iid, out);
  }

  // Creates an object holding one reference (the caller's), after FinalConstruct succeeded.
  template <class... Args>
  static HRESULT CreateInstance(CComInstance<T>** out, Args&&... args) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CComInstance<T>* object = nullptr;
    if (!GuardedReport(L"COM object construction", [&] {
          object = new (std::nothrow) CComInstance<T>(std::forward<Args>(args)...);
        }))
      return E_FAIL;
    if (!object) return E_OUTOFMEMORY;
    object->InternalAddRef();
    HRESULT hr = E_FAIL;
    if (!GuardedReport(L"COM object construction", [&] { hr = object->FinalConstruct(); }))
      hr = E_FAIL;
    if (FAILED(hr)) {
      object->MarkDestroying();
      delete object;
      return hr;
    }
    *out = object;
    return S_OK;
  }

 private:
  ~CComInstance() = default;
};

}  // namespace wl

#define WL_BEGIN_COM_MAP(theClass)               \
 public:                                         \
  typedef theClass WlComMapClass_;               \
  static const ::wl::CComMapEntry* GetComMap() { \
    static const ::wl::CComMapEntry wlComMap_[] = {
#define WL_COM_INTERFACE_IID(iid, Itf) {&(iid), ::wl::ComInterfaceOffset<WlComMapClass_, Itf>()},

// For interfaces declared with a uuid (__uuidof).
#define WL_COM_INTERFACE(Itf) WL_COM_INTERFACE_IID(__uuidof(Itf), Itf)

#define WL_END_COM_MAP()                                                                       \
  { nullptr, 0 }                                                                               \
  }                                                                                            \
  ;                                                                                            \
  return wlComMap_;                                                                            \
  }                                                                                            \
  IUnknown* GetUnknown() {                                                                     \
    return reinterpret_cast<IUnknown*>(reinterpret_cast<char*>(this) + GetComMap()[0].offset); \
  }
