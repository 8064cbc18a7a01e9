#pragma once
// IDispatch for objects without a type library: callers use the interface table only.
// GetTypeInfoCount answers 0; the other three operations E_NOTIMPL.
#include <windows.h>
#include <oaidl.h>

namespace wl {

template <class I>  // I derives from IDispatch
class CDispatchStub : public I {
 public:
  STDMETHOD(GetTypeInfoCount)(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                    UINT*) override {
    return E_NOTIMPL;
  }

 protected:
  ~CDispatchStub() = default;
};

}  // namespace wl
