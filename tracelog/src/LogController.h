// The process-wide log controller: devices in order of addition, their configuration strings
// and filters, the per-thread indent, sequence numbers, plug-ins and the directory monitor.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LogFilter.h"
#include "Monitor.h"
#include "ZvTrak.h"
#include "winlayer/ComObject.h"
#include "winlayer/CritSec.h"
#include "winlayer/DispatchStub.h"

class CLogController : public wl::CComRoot, public wl::CDispatchStub<ILogController> {
  WL_BEGIN_COM_MAP(CLogController)
  WL_COM_INTERFACE_IID(IID_ILogController, ILogController)
  WL_COM_INTERFACE_IID(IID_IDispatch, ILogController)
  WL_END_COM_MAP()

 public:
  CLogController();
  ~CLogController();

  HRESULT STDMETHODCALLTYPE Init(BSTR dir, ULONG memBufSize, BOOL monitor) override;
  HRESULT STDMETHODCALLTYPE Uninit() override;
  HRESULT STDMETHODCALLTYPE Log(LogClass cls, BSTR tag, BSTR text) override;
  HRESULT STDMETHODCALLTYPE AddIndent(LONG delta) override;
  HRESULT STDMETHODCALLTYPE AddDevice(BSTR name, LONG type, BSTR config) override;
  HRESULT STDMETHODCALLTYPE AddDeviceObject(BSTR name, ILogOutputDevice* device,
                                            BSTR config) override;
  HRESULT STDMETHODCALLTYPE GetDevice(BSTR nameOrPath, ILogOutputDevice** out) override;
  HRESULT STDMETHODCALLTYPE RemoveDevice(BSTR nameOrPath) override;
  HRESULT STDMETHODCALLTYPE SetDeviceConfig(BSTR name, BSTR config) override;
  HRESULT STDMETHODCALLTYPE QueryDeviceInfo(BSTR name, BSTR key, BSTR* out) override;

  // Handlers of the hidden window (on the thread of Init).
  void ReloadConfig();
  void LoadPluginWhileRunning(const std::wstring& path);
  void RemovePluginWhileRunning(const std::wstring& path);

  // The library is being unloaded or the process ends (loader lock held): no library is freed
  // and no thread waited for.
  void ProcessDetach(bool processEnding);

 private:
  struct DeviceEntry {
    ILogOutputDevice* device = nullptr;  // one reference
    std::wstring name;
    std::wstring lastConfig;
    std::wstring libraryPath;  // empty for built-in devices
    HMODULE library = nullptr;
    bool enabled = true;
    bool removed = false;  // taken out of the list while a Log call still walks it
    std::unique_ptr<CLogFilter> filter;
    ~DeviceEntry();
  };
  typedef std::shared_ptr<DeviceEntry> EntryPtr;

  HRESULT AddEntry(const wchar_t* name, ILogOutputDevice* device, const wchar_t* config,
                   const std::wstring& libraryPath, HMODULE library);
  HRESULT ApplyConfig(DeviceEntry& entry, const wchar_t* config);
  HRESULT LoadPlugin(const std::wstring& path);
  EntryPtr Find(const wchar_t* nameOrPath) const;
  EntryPtr FindByName(const wchar_t* name) const;
  void Remove(EntryPtr entry, bool freeLibrary);  // by value: the list lets go of its copy
  std::wstring ReadDeviceLine(const std::wstring& name) const;
  void StartMonitor(BOOL monitor, HRESULT& result);

  wl::CCritSec lock_;
  bool initialised_ = false;
  std::wstring folder_;
  std::wstring configPath_;
  std::vector<EntryPtr> devices_;
  ILogHistoryMgr* history_ = nullptr;
  std::map<DWORD, LONG> indents_;
  ULONGLONG nextSeq_ = 1;
  ULONGLONG bootTime_ = 0;
  CLogMonitor monitor_;
  std::unique_ptr<CMonitorWindow> window_;
};
