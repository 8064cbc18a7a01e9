// The debugger-output device: one OutputDebugString line per entry.
#pragma once

#include "DeviceBase.h"

// A log device that sends entries to the debugger output. It holds no handle or settings of its
// own, so Open and Close have nothing to acquire or free, Write works without a prior Open, and
// Configure accepts whatever string it is given, leaving the line format fixed.
class CLODDebugOutput : public wl::CComRoot, public CLogDeviceDispatch {
  ZVTRAK_DEVICE_COM_MAP(CLODDebugOutput)

 public:
  CLODDebugOutput();
  ~CLODDebugOutput();

  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE Open(BSTR config) override {
    Configure(config);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
                                  LogClass cls, BSTR tag, BSTR text) override;
  HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Configure(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR, BSTR*) override { return E_NOTIMPL; }
};
