// The memory device: a ring of the most recent entries, which is also the controller's history.
#pragma once

#include <string>
#include <vector>

#include "DeviceBase.h"
#include "winlayer/CritSec.h"

class CLODMemory : public wl::CComRoot, public CLogDeviceDispatch, public ILogHistoryMgr {
  WL_BEGIN_COM_MAP(CLODMemory)
  WL_COM_INTERFACE_IID(IID_ILogOutputDevice, ILogOutputDevice)
  WL_COM_INTERFACE_IID(IID_IDispatch, ILogOutputDevice)
  WL_COM_INTERFACE_IID(IID_ILogHistoryMgr, ILogHistoryMgr)
  WL_END_COM_MAP()

 public:
  CLODMemory();
  ~CLODMemory();

  // ILogOutputDevice
  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE Open(BSTR config) override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid,
                                  LogClass cls, BSTR tag, BSTR text) override;
  HRESULT STDMETHODCALLTYPE Flush() override;
  HRESULT STDMETHODCALLTYPE Configure(BSTR config) override;
  HRESULT STDMETHODCALLTYPE SetHistoryMgr(ILogHistoryMgr*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE QueryInfo(BSTR, BSTR*) override { return E_NOTIMPL; }

  // ILogHistoryMgr (GetCount and GetItem expect the caller to hold Lock)
  HRESULT STDMETHODCALLTYPE GetCount(ULONG* count) override;
  HRESULT STDMETHODCALLTYPE GetItem(ULONG index, ULONGLONG* seq, ULONGLONG* time, ULONG* msec,
                                    ULONG* tid, LogClass* cls, BSTR* tag, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE Lock() override;
  HRESULT STDMETHODCALLTYPE Unlock() override;

 private:
  struct Slot {
    bool used = false;
    ULONGLONG seq = 0;
    ULONGLONG time = 0;
    ULONG msec = 0;
    ULONG tid = 0;
    LogClass cls = 0;
    std::wstring tag;
    std::wstring text;
  };

  ULONG CountLocked() const;
  HRESULT ConfigureLocked(BSTR config);
  void Resize(ULONG slots);

  wl::CCritSec m_lock;
  std::vector<Slot> m_ring;
  ULONG m_head = 0;
  ULONG m_tail = 0;
  ULONG m_lastSize = 0;  // the last accepted buf_size, given back when a closed ring reopens
};
