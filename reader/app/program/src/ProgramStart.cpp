/*
 * Holds the steps around the main run: loading and unloading the component modules, optional
 * logging, the theme files and the message filter. LoadComponents finds the factory in the base
 * library and keeps it in g_factory, which ReaderFactory hands out and UnloadComponents uses at
 * the end. Modules must be loaded before the main run and unloaded after the windows and COM are
 * gone.
 */
#include "app/ProgramStart.h"

#include <shlobj.h>

#include "ZVFactory.h"
#include "ZvTrak.h"
#include "app/ReaderPaths.h"
#include "app/SingleInstance.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "effects/EffectRegistry.h"
#include "glint/TinyXml.h"
#include "kit/Guard.h"
#include "winlayer/Bstr.h"

const wchar_t kStartFailedText[] = L"初始化程序失败，可能是文件丢失或损坏，请重新安装。";
const wchar_t kStartFailedCaption[] = L"福莲阅读器";

namespace {

IZVFactory* g_factory = nullptr;

// Keeps the trailing backslash, so a file pattern can be appended directly: in "C:\Apps\r.exe" the
// last backslash is at 7 and the first 8 characters stay.
std::wstring ProgramFileFolder() {
  std::wstring path = GetModulePath(nullptr).GetString();
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

IZVFactory* FactoryOf(HMODULE base) {
  if (!base) return nullptr;
  // The export is a variable, not a function: GetProcAddress gives its address, and the factory
  // pointer is read through it.
  auto slot = reinterpret_cast<IZVFactory**>(::GetProcAddress(base, "ZVFACTORY"));
  return slot ? *slot : nullptr;
}

}  // namespace

IZVFactory* ReaderFactory() { return g_factory; }

std::wstring ComponentPattern() { return ProgramFileFolder() + L"Z*.dll"; }

std::wstring ModuleCachePath() { return std::wstring(GetConfDir().GetString()) + L"\\ObjCache.ini"; }

bool LoadComponents() {
  // A repeated call keeps the factory already found and only registers the modules again.
  if (!g_factory) {
    const std::wstring path = std::wstring(GetProgramFolder().GetString()) + L"\\" ZV_COMBASE_DLL;
    // Kept for the life of the process: every component module works through its factory.
    HMODULE base = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    g_factory = FactoryOf(base);
    if (!g_factory) return false;
  }
  const std::wstring pattern = ComponentPattern();
  const std::wstring cache = ModuleCachePath();
  return g_factory->RegisterModules(pattern.c_str(), cache.c_str()) >= 0;
}

void UnloadComponents() {
  // After a failed load g_factory is null; GetModuleHandleW then finds the base only if it is
  // already in the process, and loads nothing.
  if (!g_factory) g_factory = FactoryOf(::GetModuleHandleW(ZV_COMBASE_DLL));
  if (g_factory) g_factory->FreeUnusedModules(true);
}

std::wstring ReaderLogFolder() {
  wchar_t common[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common)))
    return std::wstring();
  return std::wstring(common) + L"\\Zorvo\\Reader";
}

std::wstring LogFileDeviceConfig(const std::wstring& logFolder) {
  return L"enable:true path:`" + logFolder + L"\\log\\reader_${T}_${PF}.trak`";
}

int SetupLoggingIn(const std::wstring& programFolder, const std::wstring& logFolder) {
  const std::wstring marker = programFolder + L"\\enable_reader_log";
  // Only the existence of the switch file counts, not its content. Without it no log controller is
  // asked for.
  if (::GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES) return 1;
  ILogController* log = nullptr;  // the process's one controller: never released
  HRESULT hr = GetLogController(&log);
  // A success code with a null controller still has to be reported as an error, hence E_FAIL.
  if (FAILED(hr) || !log) return FAILED(hr) ? hr : E_FAIL;
  wl::CBstr folder(logFolder.c_str());
  hr = log->Init(folder, 5000, TRUE);
  if (hr < 0) return hr;
  wl::CBstr fileName(L"file"), fileConfig(LogFileDeviceConfig(logFolder).c_str());
  log->AddDevice(fileName, ZVTRAK_DEVICE_FILE, fileConfig);
  // The library sends to a pipe receiver only when it runs as this user.
  wl::CBstr pipeName(L"pipe"), pipeConfig(L"enable:true");
  log->AddDevice(pipeName, ZVTRAK_DEVICE_PIPE, pipeConfig);
  wl::CBstr consoleName(L"console"), consoleConfig(L"enable:false");
  log->AddDevice(consoleName, ZVTRAK_DEVICE_CONSOLE, consoleConfig);
  return 0;
}

int SetupLogging() { return SetupLoggingIn(GetProgramFolder().GetString(), ReaderLogFolder()); }

void LoadBkResources() {
  // No separator is added here, so GetModuleDirectory must return a path ending in a backslash.
  const std::wstring directory = GetModuleDirectory() + L"themes\\default";
  // The control layer starts before the effects are loaded, which come from the same folder.
  StartControlLayer(directory);
  kit::GuardedRun([&] {
    Glint::TinyXml xml;
    EffectXmlLoader(&xml, directory);
  });
}

void AdmitHandOverMessages() {
  using Filter = BOOL(WINAPI*)(UINT, DWORD);
  // user32.dll is already loaded in a program with windows, so a handle without a new reference is
  // enough.
  HMODULE user = ::GetModuleHandleW(L"user32.dll");
  auto change = user ? reinterpret_cast<Filter>(::GetProcAddress(user, "ChangeWindowMessageFilter"))
                     : nullptr;
  if (!change) return;
  change(MessageShowMainWindow, 1 /* MSGFLT_ADD */);
  change(WM_COPYDATA, 1 /* MSGFLT_ADD */);
}
