#include "LogController.h"

#include <new>

#include "ConfigString.h"
#include "DeviceBase.h"
#include "EntryClock.h"
#include "LodMemory.h"
#include "PathText.h"
#include "SelfLog.h"
#include "winlayer/Bstr.h"

namespace {

const wchar_t kSection[] = L"LOG_CONFIG";
const DWORD kMaxDeviceLine = 4096;

// Keeps C++ exceptions inside the interface: they become result codes.
template <class F>
HRESULT Guarded(F f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT LastErrorResult() {
  DWORD e = GetLastError();
  return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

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
  if (device) device->Release();
}

CLogController::CLogController() {}

CLogController::~CLogController() {
  // Only the references go; libraries are left to the process (see ProcessDetach).
  devices_.clear();
  if (history_) history_->Release();
}

std::wstring CLogController::ReadDeviceLine(const std::wstring& name) const {
  std::wstring key = L"ld_" + name;
  std::vector<wchar_t> buf(kMaxDeviceLine + 1);
  DWORD n = GetPrivateProfileStringW(kSection, key.c_str(), L"", buf.data(), (DWORD)buf.size(),
                                     configPath_.c_str());
  return std::wstring(buf.data(), n);
}

CLogController::EntryPtr CLogController::Find(const wchar_t* nameOrPath) const {
  for (const EntryPtr& e : devices_)
    if (e->name == nameOrPath || e->libraryPath == nameOrPath) return e;
  return nullptr;
}

CLogController::EntryPtr CLogController::FindByName(const wchar_t* name) const {
  for (const EntryPtr& e : devices_)
    if (e->name == name) return e;
  return nullptr;
}

HRESULT CLogController::ApplyConfig(DeviceEntry& entry, const wchar_t* config) {
  if (!config) return E_INVALIDARG;
  entry.lastConfig = config;
  CConfigMap map = CConfigMap::Parse(config);
  std::wstring filter;
  if (map.GetString(L"tag_filter", filter)) entry.filter = BuildTagFilter(filter);
  map.GetBool(L"enable", entry.enabled);
  wl::CBstr copy(config);
  if (copy.IsNull()) return E_OUTOFMEMORY;
  HRESULT hr = entry.device->Configure(copy);
  if (FAILED(hr)) SelfLog(L"日志设备[%s]改变配置失败: 0x%x", entry.name.c_str(), hr);
  return hr;
}

HRESULT CLogController::AddEntry(const wchar_t* name, ILogOutputDevice* device,
                                 const wchar_t* config, const std::wstring& libraryPath,
                                 HMODULE library) {
  if (!name || !device || !config) return E_INVALIDARG;
  SelfLog(L"添加日志设备：%s", name);
  if (Find(name) || (!libraryPath.empty() && Find(libraryPath.c_str()))) {
    SelfLog(L"日志设备[%s]已经存在", name);
    return ZVTRAK_E_DEVICE_EXISTS;
  }
  EntryPtr entry = std::make_shared<DeviceEntry>();
  entry->name = name;
  entry->libraryPath = libraryPath;
  entry->library = library;
  entry->device = device;
  device->AddRef();
  if (history_) device->SetHistoryMgr(history_);
  const std::wstring fileLine = ReadDeviceLine(name);
  SelfLog(L"为日志设备[%s]加载默认配置: [%s]", name, config);
  ApplyConfig(*entry, config);
  SelfLog(L"为日志设备[%s]加载配置文件中的配置: [%s]", name, fileLine.c_str());
  ApplyConfig(*entry, fileLine.c_str());
  if (entry->enabled) {
    SelfLog(L"打开日志设备[%s]", name);
    wl::CBstr empty(L"");
    HRESULT hr = device->Open(empty);
    if (FAILED(hr)) {
      SelfLog(L"日志设备打开失败: 0x%x", hr);
      return hr;  // the entry goes with its filter and reference; the caller keeps the library
    }
  }
  devices_.push_back(entry);
  return S_OK;
}

void CLogController::Remove(EntryPtr entry, bool freeLibrary) {
  SelfLog(L"关闭日志设备[%s]", entry->name.c_str());
  if (entry->device) entry->device->Close();
  SelfLog(L"移除日志设备[%s]", entry->name.c_str());
  entry->filter.reset();
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    if (*it == entry) {
      devices_.erase(it);
      break;
    }
  }
  entry->removed = true;
  ILogOutputDevice* device = entry->device;
  entry->device = nullptr;
  if (device) device->Release();
  if (freeLibrary && entry->library) FreeLibrary(entry->library);
  entry->library = nullptr;
}

HRESULT CLogController::LoadPlugin(const std::wstring& path) {
  HMODULE library = LoadLibraryW(path.c_str());
  if (!library) return LastErrorResult();
  auto get = reinterpret_cast<PFN_GetLogOutputDevice>(
      reinterpret_cast<void*>(GetProcAddress(library, "GetLogOutputDevice")));
  if (!get) {
    HRESULT hr = LastErrorResult();
    FreeLibrary(library);
    return hr;
  }
  ILogOutputDevice* device = nullptr;
  HRESULT hr = Guarded([&] { return get(&device); });
  if (!device) {
    FreeLibrary(library);
    return ZVTRAK_E_PLUGIN_NO_DEVICE;
  }
  wl::CBstr name;
  hr = device->GetName(name.Receive());
  std::wstring deviceName;
  if (SUCCEEDED(hr) && !name.IsNull()) {
    deviceName.assign(name.Get(), name.Length());
  } else if (!NameFromLibraryPath(path, deviceName)) {
    if (SUCCEEDED(hr)) hr = E_POINTER;
    device->Release();
    FreeLibrary(library);
    return hr;
  }
  hr = AddEntry(deviceName.c_str(), device, L"", path, library);
  device->Release();
  if (FAILED(hr)) FreeLibrary(library);
  return hr;
}

void CLogController::StartMonitor(BOOL monitor, HRESULT& result) {
  if (GetPrivateProfileIntW(kSection, L"monitor_config_change", 1, configPath_.c_str()) == 0) {
    SelfLog(L"日志配置文件中显式指定了不监视目录");
    return;
  }
  if (!monitor) return;
  if (window_ && window_->m_hWnd) return;  // a window of an earlier Init that could not go
  window_.reset(new CMonitorWindow(this));
  if (!window_->CreateHidden()) {
    window_.reset();
    return;
  }
  PinThisLibrary();
  if (!monitor_.Start(window_->m_hWnd, this, configPath_, folder_)) {
    SelfLog(L"监视线程启动失败");
    result = ZVTRAK_S_NO_MONITOR;
  }
}

HRESULT CLogController::Init(BSTR dir, ULONG memBufSize, BOOL monitor) {
  if (!dir) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  if (initialised_) return ZVTRAK_E_ALREADY_INIT;
  return Guarded([&] {
    folder_ = ExpandEnvironment(dir, 260);
    configPath_ = folder_ + L"\\zvtrak.ini";
    CreateFolderTree(folder_);
    if (GetPrivateProfileIntW(kSection, L"self_log", 0, configPath_.c_str()) != 0)
      SelfLogEnable();
    SelfLog(L"日志系统初始化");

    ILogOutputDevice* memory = nullptr;
    HRESULT hr = CreateBuiltinDevice(ZVTRAK_DEVICE_MEMORY, &memory);
    if (SUCCEEDED(hr)) {
      std::wstring config = Format(L"buf_size:%u", memBufSize);
      hr = AddEntry(L"memory", memory, config.c_str(), std::wstring(), nullptr);
    }
    if (SUCCEEDED(hr))
      hr = memory->QueryInterface(IID_ILogHistoryMgr, reinterpret_cast<void**>(&history_));
    if (FAILED(hr)) SelfLog(L"加载内存日志输入设备失败");
    if (memory) memory->Release();

    SelfLog(L"扫描第三方DLL");
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder_ + L"\\log_*.dll").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = folder_ + L"\\" + fd.cFileName;
        HRESULT loaded = LoadPlugin(path);
        if (SUCCEEDED(loaded))
          SelfLog(L"从文件[%s]加载日志设备成功", path.c_str());
        else
          SelfLog(L"从文件[%s]加载日志设备失败: 0x%x", path.c_str(), loaded);
      } while (FindNextFileW(find, &fd));
      FindClose(find);
    }

    HRESULT result = S_OK;
    StartMonitor(monitor, result);
    bootTime_ = QueryBootTime();
    SelfLog(L"系统启动时间: %I64u", bootTime_);
    initialised_ = true;
    return result;
  });
}

HRESULT CLogController::Uninit() {
  wl::CCritSecLock lock(lock_);
  SelfLog(L"日志系统注销");
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  SelfLog(L"清除所有日志设备");
  while (!devices_.empty()) Remove(devices_.front(), true);
  if (history_) history_->Release();
  history_ = nullptr;
  monitor_.Stop();
  if (window_ && window_->m_hWnd) {
    SelfLog(L"关闭窗口");
    if (window_->Destroy())
      window_.reset();
    else
      SelfLog(L"关闭窗口失败");
  }
  initialised_ = false;
  return S_OK;
}

HRESULT CLogController::Log(LogClass cls, BSTR tag, BSTR text) {
  if (!tag || !text) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  return Guarded([&] {
    const DWORD tid = GetCurrentThreadId();
    const LONG indent = indents_[tid];
    const EntryTime now = EntryTimeNow();
    const ULONGLONG seq = nextSeq_++;
    bool anyFilter = false;
    for (const EntryPtr& e : devices_) anyFilter = anyFilter || (e->enabled && e->filter);
    LogTagSet tags;
    if (anyFilter) tags = BuildTagSet(tag);
    wl::CBstr indented;
    BSTR line = text;
    if (indent > 0) {
      std::wstring s((size_t)indent, L' ');
      s.append(text, SysStringLen(text));
      if (FAILED(indented.Assign(s.data(), (UINT)s.size()))) return E_OUTOFMEMORY;
      line = indented;
    }
    // A device may call back into the controller while it writes; walk a copy of the list.
    const std::vector<EntryPtr> snapshot = devices_;
    for (const EntryPtr& e : snapshot) {
      if (e->removed || !e->enabled || !e->device) continue;
      if (e->filter && !e->filter->Match(tags)) continue;
      HRESULT hr = e->device->Write(seq, now.seconds, now.msec, tid, cls, tag, line);
      if (hr == ZVTRAK_E_REMOVE_DEVICE && !e->removed) Remove(e, true);
    }
    return S_OK;
  });
}

HRESULT CLogController::AddIndent(LONG delta) {
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  return Guarded([&] {
    LONG& indent = indents_[GetCurrentThreadId()];
    indent = (LONG)((ULONG)indent + (ULONG)delta);
    return S_OK;
  });
}

HRESULT CLogController::AddDevice(BSTR name, LONG type, BSTR config) {
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  ILogOutputDevice* device = nullptr;
  HRESULT hr = CreateBuiltinDevice(type, &device);
  if (FAILED(hr)) return hr;
  hr = AddDeviceObject(name, device, config);
  device->Release();
  return hr;
}

HRESULT CLogController::AddDeviceObject(BSTR name, ILogOutputDevice* device, BSTR config) {
  if (!name || !device || !config) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  return Guarded([&] { return AddEntry(name, device, config, std::wstring(), nullptr); });
}

HRESULT CLogController::GetDevice(BSTR nameOrPath, ILogOutputDevice** out) {
  if (!nameOrPath || !out) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  EntryPtr e = Find(nameOrPath);
  if (!e) return ZVTRAK_E_NO_DEVICE;
  *out = e->device;
  e->device->AddRef();
  return S_OK;
}

HRESULT CLogController::RemoveDevice(BSTR nameOrPath) {
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  return Guarded([&] {
    bool any = false;
    const std::vector<EntryPtr> snapshot = devices_;
    for (const EntryPtr& e : snapshot) {
      if (e->removed) continue;
      if (nameOrPath && e->name != nameOrPath && e->libraryPath != nameOrPath) continue;
      Remove(e, true);
      any = true;
    }
    return any ? S_OK : ZVTRAK_E_NO_DEVICE;
  });
}

HRESULT CLogController::SetDeviceConfig(BSTR name, BSTR config) {
  if (!name || !config) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  return Guarded([&] {
    EntryPtr e = FindByName(name);
    if (!e) return ZVTRAK_E_NO_DEVICE;
    SelfLog(L"为日志设备[%s]加载新的配置: [%s]", name, config);
    const bool wasEnabled = e->enabled;
    ApplyConfig(*e, config);
    if (e->enabled != wasEnabled && e->device) {
      if (e->enabled) {
        SelfLog(L"打开日志设备[%s]", name);
        wl::CBstr empty(L"");
        e->device->Open(empty);
      } else {
        SelfLog(L"关闭日志设备[%s]", name);
        e->device->Close();
      }
    }
    return S_OK;
  });
}

HRESULT CLogController::QueryDeviceInfo(BSTR name, BSTR key, BSTR* out) {
  if (!name || !out) return E_INVALIDARG;
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return ZVTRAK_E_NOT_INIT;
  EntryPtr e = FindByName(name);
  if (!e) return ZVTRAK_E_NO_DEVICE;
  return e->device->QueryInfo(key, out);
}

void CLogController::ReloadConfig() {
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return;
  Guarded([&] {
    const std::vector<EntryPtr> snapshot = devices_;
    for (const EntryPtr& e : snapshot) {
      if (e->removed) continue;
      std::wstring line = ReadDeviceLine(e->name);
      if (line == e->lastConfig) continue;
      wl::CBstr name(e->name.c_str()), config(line.c_str());
      SetDeviceConfig(name, config);
    }
    return S_OK;
  });
}

void CLogController::LoadPluginWhileRunning(const std::wstring& path) {
  wl::CCritSecLock lock(lock_);
  if (!initialised_) return;
  HRESULT hr = Guarded([&] { return LoadPlugin(path); });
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
  // devices write without buffering, so nothing is lost by leaving them as they are.
  if (processEnding) return;
  // A library unload: the monitor pins this library, so neither its thread nor its window
  // exist here. Devices are closed and released; plug-in libraries stay loaded.
  monitor_.SignalQuit();
  wl::CCritSecLock lock(lock_);
  while (!devices_.empty()) Remove(devices_.front(), false);
  if (history_) history_->Release();
  history_ = nullptr;
  initialised_ = false;
}
