/*
 * Finds the engine's install folder, its per-user folders and the options in its settings file.
 * The install folder and the settings path are kept in globals under one lock, while the
 * application data folder is asked of the shell at each call. Options are read from the file each
 * time through GetConfIniPath, so an override counts from the next read.
 */
#include "content/EnginePaths.h"

#include <shlobj.h>

#include "ZQFileUtil.h"
#include "winlayer/CritSec.h"

namespace {

wl::CCritSec& PathLock() {
  static wl::CCritSec lock;
  return lock;
}

CWString g_installDir;
CWString g_confIni;
bool g_confIniMade = false;

CWString FolderOf(const wchar_t* file) {
  CWString path(file);
  int slash = path.ReverseFind(L'\\');
  // "C:\a\b.dll" gives "C:\a"; a name without a backslash gives an empty folder.
  return slash < 0 ? CWString() : path.Left(slash);
}

CWString ModuleFile(HMODULE module) {
  wchar_t name[MAX_PATH + 1];
  DWORD n = GetModuleFileNameW(module, name, MAX_PATH);
  // A path that does not fit is cut and returns n == MAX_PATH, so it is dropped.
  if (n == 0 || n >= MAX_PATH) return CWString();
  name[n] = 0;
  return CWString(name);
}

CWString AppDataFolder() {
  wchar_t folder[MAX_PATH + 1] = {0};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
    return CWString();
  return CWString(folder);
}

HMODULE LookupLoadedModule(const wchar_t* name) { return GetModuleHandleW(name); }

}  // namespace

CWString FindInstallDir(HMODULE (*lookup)(const wchar_t* name)) {
  static const wchar_t* const kModules[] = {L"ZQPlugin.dll", L"FolianVesp.exe", L"ZQStart.exe",
                                            L"ZQAppActivex.dll", L"ZQAPPPlugin.exe"};
  for (const wchar_t* name : kModules) {
    // The first loaded name decides, even when its path cannot be read.
    if (HMODULE module = lookup(name)) return FolderOf(ModuleFile(module));
  }
  return FolderOf(ModuleFile(nullptr));
}

CWString GetEngineInstallDir() {
  wl::CCritSecLock guard(PathLock());
  if (g_installDir.IsEmpty()) g_installDir = FindInstallDir(LookupLoadedModule);
  return g_installDir;
}

CWString GetEngineDataDir() {
  CWString appData = AppDataFolder();
  if (appData.IsEmpty()) return appData;
  return appData + L"\\Zorvo\\Folian\\data";
}

CWString GetConfDir() {
  CWString appData = AppDataFolder();
  if (appData.IsEmpty()) return appData;
  CWString dir = appData + L"\\Zorvo\\FolianVesp\\conf";
  CreateDirectoryPath(dir);
  return dir;
}

CWString GetConfIniPath() {
  wl::CCritSecLock guard(PathLock());
  // The flag marks the path as made, so an override with null stays empty and is not recomputed.
  if (!g_confIniMade) {
    g_confIniMade = true;
    g_confIni = GetConfDir() + L"\\zvreader.ini";
  }
  return g_confIni;
}

void OverrideConfIniPath(const wchar_t* path) {
  wl::CCritSecLock guard(PathLock());
  g_confIniMade = true;
  g_confIni = path ? path : L"";
}

int ReadIntroOption(const wchar_t* key, int def) {
  CWString ini = GetConfIniPath();
  // The cast turns the UINT back into a negative setting: -5 stays -5, and ReadBlockOption raises
  // it to 1.
  return static_cast<int>(GetPrivateProfileIntW(L"Intro", key, def, ini));
}

int ReadBlockOption() {
  int block = ReadIntroOption(L"Block", 500);
  return block < 1 ? 1 : block;
}

bool ReadFullOption() { return ReadIntroOption(L"Full", 0) == 1; }

bool ReadSpeedScrollOption() { return ReadIntroOption(L"SpeedScroll", 0) == 1; }
