#include "LogController.h"

#include <new>

namespace {

// First version: accepts every call; devices arrive with the full controller.
class CLogController : public ILogController {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, IID_ILogController)) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Init(BSTR dir, ULONG, BOOL) override {
    if (!dir) return E_INVALIDARG;
    if (init_) return ZVTRAK_E_ALREADY_INIT;
    init_ = true;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Uninit() override {
    if (!init_) return ZVTRAK_E_NOT_INIT;
    init_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Log(LogClass, BSTR tag, BSTR text) override {
    if (!tag || !text) return E_INVALIDARG;
    return init_ ? S_OK : ZVTRAK_E_NOT_INIT;
  }
  HRESULT STDMETHODCALLTYPE AddIndent(LONG) override { return init_ ? S_OK : ZVTRAK_E_NOT_INIT; }
  HRESULT STDMETHODCALLTYPE AddDevice(BSTR, LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddDeviceObject(BSTR, ILogOutputDevice*, BSTR) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDevice(BSTR, ILogOutputDevice**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveDevice(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetDeviceConfig(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryDeviceInfo(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }

 private:
  LONG refs_ = 1;
  bool init_ = false;
};

}  // namespace

ILogController* CreateLogController() { return new (std::nothrow) CLogController; }
