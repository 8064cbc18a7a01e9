// The console device: coloured lines in a console of the process.
#pragma once

#include <map>
#include <string>

#include "DeviceBase.h"

// A log device that writes coloured lines to a console, creating one if the process has none. Open
// must succeed before Write accepts entries, while Configure only changes fields and so works
// before or after it.
class CLODConsole : public wl::CComRoot, public CLogDeviceDispatch {
  ZVTRAK_DEVICE_COM_MAP(CLODConsole)

 public:
  CLODConsole();
  ~CLODConsole();

  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE Open(BSTR config) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
                                  LogClass cls, BSTR tag, BSTR text) override;
  HRESULT STDMETHODCALLTYPE Flush() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Configure(BSTR config) override;
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR, BSTR*) override { return E_NOTIMPL; }

 private:
  enum Part { kTime, kThread, kClass, kTag, kUnused, kParts };
  void ApplyAttr(const std::wstring& value);
  void Put(int colour, const std::wstring& text);

  std::wstring m_timeFormat = L"%H:%M:%S";
  bool m_showMsec = true;
  bool m_showThread = false;
  bool m_showClass = false;
  bool m_showTag = false;
  // Indexed by Part; -1 means the console's initial attributes.
  int m_partColours[kParts] = {2, -1, -1, -1, -1};
  std::map<ULONG, int> m_classColours;

  // Null while the device is closed, which is what Write tests.
  HANDLE m_out = nullptr;
  // True only when this device created the console; Close frees it only then.
  bool m_allocated = false;
  WORD m_initialAttr = 7;
  WORD m_lastAttr = 7;
};
