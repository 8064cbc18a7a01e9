#include "LogController.h"

#include "ConfigString.h"
#include "DeviceBase.h"
#include "EntryClock.h"
#include "LodMemory.h"
#include "PathText.h"
#include "SelfLog.h"
#include "kit/Guard.h"
#include "winlayer/Bstr.h"

namespace {

const wchar_t kSection[] = L"LOG_CONFIG";
const DWORD kMaxDeviceLine = 4096;
// Entries waiting for one device at most: beyond it the threads that log wait for room, so a
// slow device costs time, never entries, and never all memory.
const size_t kMaxQueued = 10000;

// Windows keeps a window class and its procedure only while the code behind it is loaded: once
// the hidden window or the monitor thread exists the library stays loaded for the process.
void PinThisLibrary() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&PinThisLibrary), &self);
}

// The device name of a plug-in that cannot tell it: the part of its file name between the last
// "_" and the last "." after it.
bool NameFromLibraryPath(const std::wstring& path, std::wstring& name) {
  size_t slash = path.find_last_of(L"\\/");
  std::wstring file = slash == std::wstring::npos ? path : path.substr(slash + 1);
  size_t underscore = file.find_last_of(L'_');
  if (underscore == std::wstring::npos) return false;
  size_t dot = file.find_last_of(L'.');
  if (dot == std::wstring::npos || dot < underscore) return false;
  name = file.substr(underscore + 1, dot - underscore - 1);
  return true;
}

}  // namespace

CLogController::DeviceEntry::~DeviceEntry() {
  // The device goes before the library that holds its code.
  device.Release();
}

CLogController::CLogController() {}

CLogController::~CLogController() {
  // Only the references go; libraries are left to the process (see ProcessDetach).
  for (const EntryPtr& e : m_devices) e->library.Release();
  m_devices.clear();
}

bool CLogController::IsInitialised() {
  wl::CCritSecLock lock(m_lock);
  return m_initialised;
}

std::vector<CLogController::EntryPtr> CLogController::Devices() {
  wl::CCritSecLock lock(m_lock);
  return m_devices;
}

std::wstring CLogController::ReadDeviceLine(const std::wstring& name) const {
  std::wstring key = L"ld_" + name;
  std::vector<wchar_t> buf(kMaxDeviceLine + 1);
  DWORD n = GetPrivateProfileStringW(kSection, key.c_str(), L"", buf.data(), (DWORD)buf.size(),
                                     m_configPath.c_str());
  return std::wstring(buf.data(), n);
}

CLogController::EntryPtr CLogController::Find(const wchar_t* nameOrPath) {
  wl::CCritSecLock lock(m_lock);
  for (const EntryPtr& e : m_devices)
    if (e->name == nameOrPath || e->libraryPath == nameOrPath) return e;
  return nullptr;
}

CLogController::EntryPtr CLogController::FindByName(const wchar_t* name) {
  wl::CCritSecLock lock(m_lock);
  for (const EntryPtr& e : m_devices)
    if (e->name == name) return e;
  return nullptr;
}

// Called under m_setupLock. A string the device cannot apply leaves its settings as they were;
// the failure is self-logged and returned (and ignored by every caller).
HRESULT CLogController::ApplyConfig(DeviceEntry& entry, const wchar_t* config) {
  if (!config) return E_INVALIDARG;
  HRESULT hr = kit::GuardedHr([&]() -> HRESULT {
    entry.lastConfig = config;
    CConfigMap map = CConfigMap::Parse(config);
    std::wstring filterText;
    const bool hasFilter = map.GetString(L"tag_filter", filterText);
    std::shared_ptr<const CLogFilter> filter;
    if (hasFilter) filter = BuildTagFilter(filterText);
    bool enabled = entry.enabled;
    map.GetBool(L"enable", enabled);
    {
      wl::CCritSecLock lock(m_lock);
      if (hasFilter) entry.filter = std::move(filter);
      entry.enabled = enabled;
    }
    wl::CBstr copy(config);
    if (copy.IsNull()) return E_OUTOFMEMORY;
    wl::CCritSecLock deviceLock(entry.lock);
    if (!entry.device) return ZVTRAK_E_NO_DEVICE;
    return entry.device->Configure(copy);
  });
  if (FAILED(hr)) SelfLog(L"日志设备[%s]改变配置失败: 0x%x", entry.name.c_str(), hr);
  return hr;
}

// Called under m_setupLock. On success the entry owns `library`; on failure the caller keeps it.
HRESULT CLogController::AddEntry(const wchar_t* name, ILogOutputDevice* device,
                                 const wchar_t* config, const std::wstring& libraryPath,
                                 kit::CLibrary& library) {
  if (!name || !device || !config) return E_INVALIDARG;
  SelfLog(L"添加日志设备：%s", name);
  if (Find(name) || (!libraryPath.empty() && Find(libraryPath.c_str()))) {
    SelfLog(L"日志设备[%s]已经存在", name);
    return ZVTRAK_E_DEVICE_EXISTS;
  }
  EntryPtr entry = std::make_shared<DeviceEntry>();
  entry->name = name;
  entry->libraryPath = libraryPath;
  entry->device = device;
  if (m_history) kit::GuardedHr([&] { return device->SetHistoryMgr(m_history); });
  const std::wstring fileLine = ReadDeviceLine(name);
  SelfLog(L"为日志设备[%s]加载默认配置: [%s]", name, config);
  ApplyConfig(*entry, config);
  SelfLog(L"为日志设备[%s]加载配置文件中的配置: [%s]", name, fileLine.c_str());
  ApplyConfig(*entry, fileLine.c_str());
  if (entry->enabled) {
    SelfLog(L"打开日志设备[%s]", name);
    wl::CBstr empty(L"");
    HRESULT hr = kit::GuardedHr([&] { return device->Open(empty); });
    if (FAILED(hr)) {
      SelfLog(L"日志设备打开失败: 0x%x", hr);
      return hr;  // the entry goes with its filter and reference
    }
  }
  entry->library = std::move(library);
  wl::CCritSecLock lock(m_lock);
  m_devices.push_back(entry);
  return S_OK;
}

// Called under m_setupLock. The entry leaves the list first, so no new entry is queued for it;
// those stamped before are written, then the device is closed.
void CLogController::Remove(const EntryPtr& entry, bool freeLibrary) {
  EntryPtr keep = entry;  // the list may hold the caller's only reference
  {
    wl::CCritSecLock lock(m_lock);
    for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
      if (*it == keep) {
        m_devices.erase(it);
        break;
      }
    }
    if (m_historyEntry == keep) m_historyEntry.reset();
    WakeRoomWaitersLocked();  // nothing more is queued for it
  }
  const bool mine = WaitForTurn(*keep);
  WriteQueue(keep, true);  // a device that asks to go now goes anyway
  {
    wl::CCritSecLock lock(m_lock);
    keep->removed = true;
    keep->filter.reset();
    keep->queue.clear();
  }
  SelfLog(L"关闭日志设备[%s]", keep->name.c_str());
  {
    wl::CCritSecLock deviceLock(keep->lock);
    if (keep->device) kit::GuardedHr([&] { return keep->device->Close(); });
    SelfLog(L"移除日志设备[%s]", keep->name.c_str());
    keep->device.Release();
  }
  if (!freeLibrary) keep->library.Release();
  keep->library.Reset();
  if (mine) {
    wl::CCritSecLock lock(m_lock);
    EndTurnLocked(*keep);
  }
}

// A device answered a write with the request to go; the caller has no turn.
void CLogController::RemoveAsked(const EntryPtr& entry) {
  wl::CCritSecLock setup(m_setupLock);
  if (!entry->removed) Remove(entry, true);
}

// Under m_lock: the turn for a thread that has an entry in the queue; none while a call waits.
bool CLogController::TakeTurnLocked(DeviceEntry& entry) {
  if (entry.turn != 0 || entry.turnWanted) return false;
  entry.turn = GetCurrentThreadId();
  return true;
}

void CLogController::EndTurnLocked(DeviceEntry& entry) {
  entry.turn = 0;
  // Every waiter looks again: for the turn, or for room (a config call that had the turn may
  // have left a queue to write).
  WakeRoomWaitersLocked();
}

// Under m_lock: a device this entry goes to whose queue has no room.
CLogController::EntryPtr CLogController::FullTargetLocked(
    const std::function<bool(const std::shared_ptr<const CLogFilter>&)>& passes) {
  for (const EntryPtr& e : m_devices)
    if (e != m_historyEntry && e->enabled && e->queue.size() >= kMaxQueued && passes(e->filter))
      return e;
  return nullptr;
}

// Under m_lock: the thread writes for a device (has its turn, or writes the history), so it is
// the one that makes room: it never waits for it.
bool CLogController::WritesForADeviceLocked(DWORD tid) const {
  if (m_historyWriter == tid) return true;
  for (const EntryPtr& e : m_devices)
    if (e->turn == tid) return true;
  return false;
}

void CLogController::WakeRoomWaitersLocked() {
  if (m_roomWaiters > 0) WakeAllConditionVariable(&m_room);
}

// The turn for a call into the device: waits until the thread that writes gives it up. False
// when the calling thread has it already (a call made from inside a call into the device):
// the turn then stays with the outer call.
bool CLogController::WaitForTurn(DeviceEntry& entry) {
  const DWORD self = GetCurrentThreadId();
  wl::CCritSecLock lock(m_lock);
  for (;;) {
    if (entry.turn == self) return false;
    if (entry.turn == 0) {
      entry.turnWanted = false;
      entry.turn = self;
      return true;
    }
    entry.turnWanted = true;
    ++m_roomWaiters;
    SleepConditionVariableCS(&m_room, m_lock.Native(), INFINITE);
    --m_roomWaiters;
  }
}

// Writes the queue, oldest entry first, with the calling thread's turn. Without keepTurn the
// turn ends when the queue is empty or a call waits for it (which then writes the rest). True
// when the device asked to be removed (its queue is then dropped).
bool CLogController::WriteQueue(const EntryPtr& entry, bool keepTurn) {
  for (;;) {
    StampedPtr next;
    {
      wl::CCritSecLock lock(m_lock);
      if (entry->queue.empty() || (entry->turnWanted && !keepTurn)) {
        if (!keepTurn) EndTurnLocked(*entry);
        return false;
      }
      next = std::move(entry->queue.front());
      entry->queue.pop_front();
      if (entry->queue.size() < kMaxQueued) WakeRoomWaitersLocked();
    }
    if (WriteOne(*entry, *next)) {
      wl::CCritSecLock lock(m_lock);
      entry->queue.clear();
      WakeRoomWaitersLocked();
      if (!keepTurn) EndTurnLocked(*entry);
      return true;
    }
  }
}

// True when the device answers that it wants to go.
bool CLogController::WriteOne(DeviceEntry& entry, const Stamped& e) {
  wl::CCritSecLock deviceLock(entry.lock);
  if (entry.removed || !entry.device) return false;
  return kit::GuardedHr([&] {
           return entry.device->Write(e.seq, e.seconds, e.msec, e.tid, e.cls, e.tag, e.text);
         }) == ZVTRAK_E_REMOVE_DEVICE;
}

HRESULT CLogController::LoadPlugin(const std::wstring& path) {
  kit::CLibrary library(LoadLibraryW(path.c_str()));
  if (!library) return kit::HResultFromLastError();
  auto get = reinterpret_cast<PFN_GetLogOutputDevice>(
      reinterpret_cast<void*>(GetProcAddress(library.Get(), "GetLogOutputDevice")));
  if (!get) return kit::HResultFromLastError();
  // Declared after the library, so the device goes first.
  wl::CComRef<ILogOutputDevice> device;
  HRESULT hr = kit::GuardedHr([&] { return get(device.Receive()); });
  if (!device) return ZVTRAK_E_PLUGIN_NO_DEVICE;
  wl::CBstr name;
  hr = kit::GuardedHr([&] { return device->GetName(name.Receive()); });
  std::wstring deviceName;
  if (SUCCEEDED(hr) && !name.IsNull()) {
    deviceName.assign(name.Get(), name.Length());
  } else if (!NameFromLibraryPath(path, deviceName)) {
    return SUCCEEDED(hr) ? E_POINTER : hr;
  }
  return AddEntry(deviceName.c_str(), device, L"", path, library);
}

void CLogController::LoadPlugins() {
  SelfLog(L"扫描第三方DLL");
  WIN32_FIND_DATAW fd;
  kit::CFindHandle find(FindFirstFileW((m_folder + L"\\log_*.dll").c_str(), &fd));
  if (!find) return;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring path = m_folder + L"\\" + fd.cFileName;
    HRESULT loaded = kit::GuardedHr([&] { return LoadPlugin(path); });
    if (SUCCEEDED(loaded))
      SelfLog(L"从文件[%s]加载日志设备成功", path.c_str());
    else
      SelfLog(L"从文件[%s]加载日志设备失败: 0x%x", path.c_str(), loaded);
  } while (FindNextFileW(find.Get(), &fd));
}

void CLogController::StartMonitor(BOOL monitor, HRESULT& result) {
  if (GetPrivateProfileIntW(kSection, L"monitor_config_change", 1, m_configPath.c_str()) == 0) {
    SelfLog(L"日志配置文件中显式指定了不监视目录");
    return;
  }
  if (!monitor) return;
  if (m_window && m_window->m_hWnd) return;  // a window of an earlier Init that could not go
  m_window.reset(new CMonitorWindow(this));
  if (!m_window->CreateHidden()) {
    m_window.reset();
    return;
  }
  PinThisLibrary();
  if (!m_monitor.Start(m_window->m_hWnd, this, m_configPath, m_folder)) {
    SelfLog(L"监视线程启动失败");
    result = ZVTRAK_S_NO_MONITOR;
  }
}

// Every step is guarded on its own: what fails (a device, a plug-in, a bad configuration line)
// is self-logged and start-up goes on.
HRESULT CLogController::Init(BSTR dir, ULONG memBufSize, BOOL monitor) {
  if (!dir) return E_INVALIDARG;
  wl::CCritSecLock setup(m_setupLock);
  if (IsInitialised()) return ZVTRAK_E_ALREADY_INIT;
  HRESULT hr = kit::GuardedHr([&] {
    m_folder = ExpandEnvironment(dir, 260);
    m_configPath = m_folder + L"\\zvtrak.ini";
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  CreateFolderTree(m_folder);
  if (GetPrivateProfileIntW(kSection, L"self_log", 0, m_configPath.c_str()) != 0) SelfLogEnable();
  SelfLog(L"日志系统初始化");

  hr = kit::GuardedHr([&]() -> HRESULT {
    wl::CComRef<ILogOutputDevice> memory;
    HRESULT made = CreateBuiltinDevice(ZVTRAK_DEVICE_MEMORY, memory.Receive());
    if (FAILED(made)) return made;
    std::wstring config = Format(L"buf_size:%u", memBufSize);
    kit::CLibrary none;
    made = AddEntry(L"memory", memory, config.c_str(), std::wstring(), none);
    if (FAILED(made)) return made;
    made = memory.QueryInterface(IID_ILogHistoryMgr, m_history);
    if (SUCCEEDED(made)) {
      wl::CCritSecLock lock(m_lock);
      m_historyEntry = m_devices.back();
    }
    return made;
  });
  if (FAILED(hr)) SelfLog(L"加载内存日志输入设备失败");

  LoadPlugins();

  HRESULT result = S_OK;
  kit::GuardedRun([&] { StartMonitor(monitor, result); });
  m_bootTime = QueryBootTime();
  SelfLog(L"系统启动时间: %I64u", m_bootTime);
  wl::CCritSecLock lock(m_lock);
  m_initialised = true;
  return result;
}

HRESULT CLogController::Uninit() {
  wl::CCritSecLock setup(m_setupLock);
  SelfLog(L"日志系统注销");
  if (!IsInitialised()) return ZVTRAK_E_NOT_INIT;
  SelfLog(L"清除所有日志设备");
  for (const EntryPtr& e : Devices()) Remove(e, true);
  m_history.Release();
  m_monitor.Stop();
  if (m_window && m_window->m_hWnd) {
    SelfLog(L"关闭窗口");
    if (m_window->Destroy())
      m_window.reset();
    else
      SelfLog(L"关闭窗口失败");
  }
  wl::CCritSecLock lock(m_lock);
  m_initialised = false;
  WakeRoomWaitersLocked();
  return S_OK;
}

// The entry is stamped and queued for its devices under the controller's lock, so every queue
// holds the entries in the order of their numbers; each device is then written by the thread
// that has its turn. The history device is written while the entry is stamped.
HRESULT CLogController::Log(LogClass cls, BSTR tag, BSTR text) {
  if (!tag || !text) return E_INVALIDARG;
  return kit::GuardedHr([&]() -> HRESULT {
    const DWORD tid = GetCurrentThreadId();
    LONG indent = 0;
    {
      wl::CCritSecLock lock(m_lock);
      if (!m_initialised) return ZVTRAK_E_NOT_INIT;
      indent = m_indents[tid];  // changed only by this thread
    }
    std::shared_ptr<Stamped> entry = std::make_shared<Stamped>();
    entry->tid = tid;
    entry->cls = cls;
    if (FAILED(entry->tag.Assign(tag, SysStringLen(tag)))) return E_OUTOFMEMORY;
    std::wstring line;
    if (indent > 0) line.assign((size_t)indent, L' ');
    line.append(text, SysStringLen(text));
    if (FAILED(entry->text.Assign(line.data(), (UINT)line.size()))) return E_OUTOFMEMORY;

    LogTagSet tags;
    bool tagsBuilt = false;
    auto passes = [&](const std::shared_ptr<const CLogFilter>& filter) {
      if (!filter) return true;
      if (!tagsBuilt) tags = BuildTagSet(tag);
      tagsBuilt = true;
      return filter->Match(tags);
    };
    std::vector<EntryPtr> targets;
    EntryPtr removeHistory;
    {
      wl::CCritSecLock lock(m_lock);
      // A device's queue is full: wait for room before the entry takes its number, so no entry
      // is dropped and every device still gets the numbers in order.
      for (;;) {
        if (!m_initialised) return ZVTRAK_E_NOT_INIT;
        EntryPtr full = FullTargetLocked(passes);
        if (!full || WritesForADeviceLocked(tid)) break;
        if (full->turn == 0 && !full->turnWanted) {
          // Nobody writes that queue just now: this thread does.
          TakeTurnLocked(*full);
          lock.Unlock();
          if (WriteQueue(full, false)) RemoveAsked(full);
          lock.Lock();
          continue;
        }
        ++m_roomWaiters;
        SleepConditionVariableCS(&m_room, m_lock.Native(), INFINITE);
        --m_roomWaiters;
      }
      const EntryTime now = EntryTimeNow();
      entry->seq = m_nextSeq++;
      entry->seconds = now.seconds;
      entry->msec = now.msec;
      targets.reserve(m_devices.size());
      for (const EntryPtr& e : m_devices) {
        if (!e->enabled || !passes(e->filter)) continue;
        if (e == m_historyEntry) {
          const DWORD outer = m_historyWriter;
          m_historyWriter = tid;
          if (WriteOne(*e, *entry)) removeHistory = e;
          m_historyWriter = outer;
        } else {
          // Beyond the bound only for a thread that writes for a device itself.
          e->queue.push_back(entry);
          targets.push_back(e);
        }
      }
    }
    if (removeHistory) RemoveAsked(removeHistory);
    for (const EntryPtr& e : targets) {
      {
        wl::CCritSecLock lock(m_lock);
        if (!TakeTurnLocked(*e)) continue;  // the thread that has it writes this entry too
      }
      if (WriteQueue(e, false)) RemoveAsked(e);
    }
    return S_OK;
  });
}

HRESULT CLogController::AddIndent(LONG delta) {
  wl::CCritSecLock lock(m_lock);
  if (!m_initialised) return ZVTRAK_E_NOT_INIT;
  return kit::GuardedHr([&] {
    LONG& indent = m_indents[GetCurrentThreadId()];
    indent = (LONG)((ULONG)indent + (ULONG)delta);
    return S_OK;
  });
}

HRESULT CLogController::AddDevice(BSTR name, LONG type, BSTR config) {
  wl::CCritSecLock setup(m_setupLock);
  if (!IsInitialised()) return ZVTRAK_E_NOT_INIT;
  wl::CComRef<ILogOutputDevice> device;
  HRESULT hr = CreateBuiltinDevice(type, device.Receive());
  if (FAILED(hr)) return hr;
  return AddDeviceObject(name, device, config);
}

HRESULT CLogController::AddDeviceObject(BSTR name, ILogOutputDevice* device, BSTR config) {
  if (!name || !device || !config) return E_INVALIDARG;
  wl::CCritSecLock setup(m_setupLock);
  if (!IsInitialised()) return ZVTRAK_E_NOT_INIT;
  return kit::GuardedHr([&] {
    kit::CLibrary none;
    return AddEntry(name, device, config, std::wstring(), none);
  });
}

HRESULT CLogController::GetDevice(BSTR nameOrPath, ILogOutputDevice** out) {
  if (!nameOrPath || !out) return E_INVALIDARG;
  wl::CCritSecLock lock(m_lock);
  if (!m_initialised) return ZVTRAK_E_NOT_INIT;
  for (const EntryPtr& e : m_devices)
    if (e->name == nameOrPath || e->libraryPath == nameOrPath) return e->device.CopyTo(out);
  return ZVTRAK_E_NO_DEVICE;
}

HRESULT CLogController::RemoveDevice(BSTR nameOrPath) {
  wl::CCritSecLock setup(m_setupLock);
  if (!IsInitialised()) return ZVTRAK_E_NOT_INIT;
  return kit::GuardedHr([&] {
    bool any = false;
    for (const EntryPtr& e : Devices()) {
      if (e->removed) continue;
      if (nameOrPath && e->name != nameOrPath && e->libraryPath != nameOrPath) continue;
      Remove(e, true);
      any = true;
    }
    return any ? S_OK : ZVTRAK_E_NO_DEVICE;
  });
}

// The new string applies after the entries stamped before the call; a device switched off
// gets those stamped before it was, one switched on those stamped after.
HRESULT CLogController::SetDeviceConfig(BSTR name, BSTR config) {
  if (!name || !config) return E_INVALIDARG;
  wl::CCritSecLock setup(m_setupLock);
  if (!IsInitialised()) return ZVTRAK_E_NOT_INIT;
  EntryPtr e = FindByName(name);
  if (!e) return ZVTRAK_E_NO_DEVICE;
  const bool mine = WaitForTurn(*e);
  bool goes = false;
  HRESULT hr = kit::GuardedHr([&] {
    goes = WriteQueue(e, true);
    SelfLog(L"为日志设备[%s]加载新的配置: [%s]", name, config);
    const bool wasEnabled = e->enabled;
    ApplyConfig(*e, config);
    if (e->enabled == wasEnabled) return S_OK;
    if (!e->enabled && WriteQueue(e, true)) goes = true;
    wl::CCritSecLock deviceLock(e->lock);
    if (!e->device) return S_OK;
    if (e->enabled) {
      SelfLog(L"打开日志设备[%s]", name);
      wl::CBstr empty(L"");
      kit::GuardedHr([&] { return e->device->Open(empty); });
    } else {
      SelfLog(L"关闭日志设备[%s]", name);
      kit::GuardedHr([&] { return e->device->Close(); });
    }
    return S_OK;
  });
  if (mine && WriteQueue(e, false)) goes = true;
  if (goes && !e->removed) Remove(e, true);
  return hr;
}

HRESULT CLogController::QueryDeviceInfo(BSTR name, BSTR key, BSTR* out) {
  if (!name || !out) return E_INVALIDARG;
  if (!IsInitialised()) return ZVTRAK_E_NOT_INIT;
  EntryPtr e = FindByName(name);
  if (!e) return ZVTRAK_E_NO_DEVICE;
  // The answer (the file device's path, with the file flushed) comes after the entries
  // stamped before the call.
  const bool mine = WaitForTurn(*e);
  bool goes = mine && WriteQueue(e, true);
  HRESULT hr = ZVTRAK_E_NO_DEVICE;
  {
    wl::CCritSecLock deviceLock(e->lock);
    if (!e->removed && e->device)
      hr = kit::GuardedHr([&] { return e->device->QueryInfo(key, out); });
  }
  if (mine && WriteQueue(e, false)) goes = true;
  if (goes) RemoveAsked(e);
  return hr;
}

void CLogController::ReloadConfig() {
  wl::CCritSecLock setup(m_setupLock);
  if (!IsInitialised()) return;
  kit::GuardedRun([&] {
    for (const EntryPtr& e : Devices()) {
      if (e->removed) continue;
      std::wstring line = ReadDeviceLine(e->name);
      if (line == e->lastConfig) continue;
      wl::CBstr name(e->name.c_str()), config(line.c_str());
      SetDeviceConfig(name, config);
    }
  });
}

void CLogController::LoadPluginWhileRunning(const std::wstring& path) {
  wl::CCritSecLock setup(m_setupLock);
  if (!IsInitialised()) return;
  HRESULT hr = kit::GuardedHr([&] { return LoadPlugin(path); });
  if (SUCCEEDED(hr))
    SelfLog(L"从文件[%s]加载日志设备成功", path.c_str());
  else
    SelfLog(L"从文件[%s]加载日志设备失败: 0x%x", path.c_str(), hr);
}

void CLogController::RemovePluginWhileRunning(const std::wstring& path) {
  wl::CBstr p(path.c_str());
  if (!p.IsNull()) RemoveDevice(p);
}

void CLogController::ProcessDetach(bool processEnding) {
  // At process end the other threads are gone and the system takes back every handle; the
  // devices write without buffering, so only what waits in the queues is still to be written.
  if (processEnding) {
    WriteWhatIsLeft();
    return;
  }
  // A library unload: the monitor pins this library, so neither its thread nor its window
  // exist here. Devices are closed and released; plug-in libraries stay loaded.
  m_monitor.SignalQuit();
  wl::CCritSecLock setup(m_setupLock);
  for (const EntryPtr& e : Devices()) Remove(e, false);
  m_history.Release();
  wl::CCritSecLock lock(m_lock);
  m_initialised = false;
  WakeRoomWaitersLocked();
}

// At process end: a thread that ended with the process may have had a device's turn, leaving
// entries in its queue (the last lines before the end). They are written to the devices whose
// code lives in this library or in the program (another library may have been told of the end
// already and freed what its device needs), unless a lock is held by a thread that ended
// inside it.
void CLogController::WriteWhatIsLeft() {
  auto codeStays = [](ILogOutputDevice* device) {
    HMODULE module = nullptr;
    const void* table = *reinterpret_cast<void* const*>(device);
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(table), &module))
      return false;
    HMODULE self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&PinThisLibrary), &self);
    return module == self || module == GetModuleHandleW(nullptr);
  };
  std::vector<std::pair<EntryPtr, std::deque<StampedPtr>>> left;
  if (!m_lock.TryLock()) return;
  kit::GuardedRun([&] {
    for (const EntryPtr& e : m_devices)
      if (!e->queue.empty() && e->device && codeStays(e->device))
        left.emplace_back(e, std::move(e->queue));
  });
  m_lock.Unlock();
  for (auto& device : left) {
    if (!device.first->lock.TryLock()) continue;
    for (const StampedPtr& e : device.second) {
      if (WriteOne(*device.first, *e)) break;
    }
    device.first->lock.Unlock();
  }
}
