// The process-wide log controller: devices in order of addition, their configuration strings
// and filters, the per-thread indent, sequence numbers, plug-ins and the directory monitor.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LogFilter.h"
#include "Monitor.h"
#include "ZvTrak.h"
#include "kit/Handles.h"
#include "winlayer/Bstr.h"
#include "winlayer/ComObject.h"
#include "winlayer/ComRef.h"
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
  // An entry as the devices receive it, shared by the queues of the devices it goes to.
  struct Stamped {
    ULONGLONG seq = 0;
    ULONGLONG seconds = 0;
    ULONG msec = 0;
    DWORD tid = 0;
    LogClass cls = 0;
    wl::CBstr tag;
    wl::CBstr text;  // the indent included
  };
  typedef std::shared_ptr<const Stamped> StampedPtr;

  // One device of the list. Entries reach it through its queue, in the order of their numbers:
  // one thread at a time has the device's turn and writes the queue; a thread that finds the
  // turn taken leaves its entry to that thread, so a slow device holds up no other thread that
  // logs. Every other call into the device is made with the turn too, after the entries
  // stamped before it. The filter and the enabled flag are read by Log under the controller's
  // lock and replaced only under both locks.
  struct DeviceEntry {
    wl::CCritSec lock;  // around each call into the device
    wl::CComRef<ILogOutputDevice> device;
    std::wstring name;
    std::wstring lastConfig;
    std::wstring libraryPath;  // empty for built-in devices
    kit::CLibrary library;     // plug-ins only; freed after the device has gone
    bool enabled = true;
    bool removed = false;  // taken out of the list while a Log call may still hold it
    std::shared_ptr<const CLogFilter> filter;
    // Under m_lock: the entries not yet written, the thread that has the turn (0: none), and
    // whether a call waits for the turn (the thread that has it then gives it up).
    std::deque<StampedPtr> queue;
    DWORD turn = 0;
    bool turnWanted = false;
    ~DeviceEntry();
  };
  typedef std::shared_ptr<DeviceEntry> EntryPtr;

  HRESULT AddEntry(const wchar_t* name, ILogOutputDevice* device, const wchar_t* config,
                   const std::wstring& libraryPath, kit::CLibrary& library);
  HRESULT ApplyConfig(DeviceEntry& entry, const wchar_t* config);
  HRESULT LoadPlugin(const std::wstring& path);
  void LoadPlugins();
  bool IsInitialised();
  EntryPtr Find(const wchar_t* nameOrPath);
  EntryPtr FindByName(const wchar_t* name);
  std::vector<EntryPtr> Devices();
  void Remove(const EntryPtr& entry, bool freeLibrary);
  void RemoveAsked(const EntryPtr& entry);
  bool TakeTurnLocked(DeviceEntry& entry);
  void EndTurnLocked(DeviceEntry& entry);
  bool WaitForTurn(DeviceEntry& entry);
  EntryPtr FullTargetLocked(const std::function<bool(const std::shared_ptr<const CLogFilter>&)>& passes);
  bool WritesForADeviceLocked(DWORD tid) const;
  void WakeRoomWaitersLocked();
  bool WriteQueue(const EntryPtr& entry, bool keepTurn);
  bool WriteOne(DeviceEntry& entry, const Stamped& stamped);
  void WriteWhatIsLeft();
  std::wstring ReadDeviceLine(const std::wstring& name) const;
  void StartMonitor(BOOL monitor, HRESULT& result);

  // Order: m_setupLock, then a device's turn, then an entry's lock, then m_lock (then the
  // history entry's lock); m_lock is held while a device is called only for the history
  // device, which is quick. A thread gives its turn up before it takes m_setupLock.
  wl::CCritSec m_setupLock;  // Init, Uninit, adding, removing and configuring devices
  wl::CCritSec m_lock;       // the list, the flags, indents and sequence numbers
  bool m_initialised = false;
  std::wstring m_folder;
  std::wstring m_configPath;
  std::vector<EntryPtr> m_devices;
  wl::CComRef<ILogHistoryMgr> m_history;
  // The device behind m_history, written while the entry is stamped: the history holds the
  // entries in the order of their numbers, whatever the threads.
  EntryPtr m_historyEntry;
  std::map<DWORD, LONG> m_indents;
  // Threads that wait, under m_lock, for a device's turn or for room in a full queue; woken
  // when a turn ends, a queue shrinks or a device's state changes. m_historyWriter: the thread writing the history device (under
  // m_lock, which it then holds twice if the device logs).
  CONDITION_VARIABLE m_room = CONDITION_VARIABLE_INIT;
  int m_roomWaiters = 0;
  DWORD m_historyWriter = 0;
  ULONGLONG m_nextSeq = 1;
  ULONGLONG m_bootTime = 0;
  CLogMonitor m_monitor;
  std::unique_ptr<CMonitorWindow> m_window;
};
