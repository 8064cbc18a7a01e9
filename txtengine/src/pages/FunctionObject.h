// The dispatch object through which a layout receives a DOM event: its Invoke with dispatch
// id 0 calls the owner's bound operation. A layout cuts it loose (SetOwner(nullptr)) before
// it goes, so an event that is still delivered calls nothing.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "pageview/PageEvents.h"
#include "winlayer/ComRef.h"

// The DOM event being delivered to a function object (the script host's window.event), null
// outside a delivery.
const pv::CDomEvent* CurrentDomEvent();
void SetCurrentDomEvent(const pv::CDomEvent* event);

template <class T>
class CFunctionObject final : public IDispatch {
 public:
  typedef void (T::*Operation)(int data, VARIANT* result);

  CFunctionObject() = default;
  CFunctionObject(const CFunctionObject&) = delete;
  CFunctionObject& operator=(const CFunctionObject&) = delete;

  // A new object with one reference, bound to owner's operation.
  static CFunctionObject* Create(T* owner, Operation operation, int data) {
    CFunctionObject* object = new CFunctionObject();
    object->m_owner = owner;
    object->m_operation = operation;
    object->m_data = data;
    object->AddRef();
    return object;
  }

  void SetOwner(T* owner) { m_owner = owner; }
  void SetOperation(Operation operation) { m_operation = operation; }
  void SetData(int data) { m_data = data; }
  T* GetOwner() const { return m_owner; }

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (::IsEqualIID(iid, IID_IUnknown) || ::IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override {
    return static_cast<ULONG>(::InterlockedIncrement(&m_refs));
  }
  STDMETHOD_(ULONG, Release)() override {
    const LONG refs = ::InterlockedDecrement(&m_refs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
  }
  STDMETHOD(GetTypeInfoCount)(UINT*) override { return E_NOTIMPL; }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return S_OK; }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                    UINT*) override {
    if (m_owner && m_operation && id == 0) (m_owner->*m_operation)(m_data, result);
    return S_OK;
  }

  // The page view's form of an event property: a handler that invokes this object (and
  // holds a reference to it while the element keeps the handler).
  pv::DomEventHandler AsHandler() {
    wl::CComRef<CFunctionObject> self(this);
    return [self](const pv::CDomEvent& event) {
      const pv::CDomEvent* outer = CurrentDomEvent();
      SetCurrentDomEvent(&event);
      DISPPARAMS none = {};
      self->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
      SetCurrentDomEvent(outer);
    };
  }

 private:
  ~CFunctionObject() = default;

  T* m_owner = nullptr;
  Operation m_operation = nullptr;
  int m_data = 0;
  volatile LONG m_refs = 0;
};
