/*
 * Computes the reader's folders on first use and keeps them in one static PathCache. The template
 * folder is built from the program folder and the ini path from the configuration folder, so
 * overriding a base also empties the path derived from it. An empty string means "not computed
 * yet", which is how an override with null restores the computed value. The getters return
 * references into the cache, so a later override changes what a caller holds.
 */
#include "app/ReaderPaths.h"

#include <shlobj.h>
#include <windows.h>

#include <vector>

#include "ZQFileUtil.h"

namespace {

struct PathCache {
  CWString programFolder;
  CWString confDir;
  CWString iniPath;
  CWString templateFolder;
};

PathCache& Cache() {
  static PathCache cache;
  return cache;
}

CWString FolderOf(const CWString& path) {
  int slash = path.ReverseFind(L'\\');
  return slash < 0 ? CWString() : path.Left(slash);
}

CWString AppDataFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
    folder[0] = 0;
  return CWString(folder);
}

}  // namespace

CWString GetModulePath(HMODULE module) {
  std::vector<wchar_t> name(MAX_PATH + 1);
  for (;;) {
    DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return CWString();
    // A full buffer means the name was cut: grow and ask again (long paths work, never cut).
    if (n < name.size() - 1) return CWString(name.data(), static_cast<int>(n));
    // The buffer doubles from 261 characters through 522 and 1044 up to 33408, past the longest
    // path Windows allows; if even that is full, the answer is empty.
    if (name.size() > 32768) return CWString();
    name.resize(name.size() * 2);
  }
}

CWString FindProgramFolder(ModuleLookup lookup) {
  // The order is the priority: the first name the lookup finds decides the folder, even if later
  // ones are loaded too.
  static const wchar_t* const kModules[] = {L"ZQPlugin.dll", L"FolianVesp.exe", L"ZQStart.exe",
                                            L"ZQAppActivex.dll", L"ZQAPPPlugin.exe"};
  for (const wchar_t* name : kModules) {
    if (HMODULE module = lookup(name)) return FolderOf(GetModulePath(module));
  }
  return FolderOf(GetModulePath(nullptr));
}

const CWString& GetProgramFolder() {
  CWString& folder = Cache().programFolder;
  if (folder.IsEmpty()) folder = FindProgramFolder([](const wchar_t* name) { return GetModuleHandleW(name); });
  return folder;
}

const CWString& TemplateFolder() {
  CWString& folder = Cache().templateFolder;
  if (folder.IsEmpty()) folder = GetProgramFolder() + L"\\template";
  return folder;
}

const CWString& GetConfDir() {
  // An empty value (the shell could not tell) is computed again on the next call.
  CWString& dir = Cache().confDir;
  if (dir.IsEmpty()) {
    CWString appData = AppDataFolder();
    // Stopping here keeps a path without its root, "\Zorvo\...", from being cached and created.
    if (appData.IsEmpty()) return dir;
    dir = appData + L"\\Zorvo\\FolianVesp\\conf";
    CreateDirectoryPath(dir);
  }
  return dir;
}

const CWString& GetReaderIniPath() {
  CWString& path = Cache().iniPath;
  // GetConfDir also creates the folder, so the file's folder is made before its path is handed
  // out.
  if (path.IsEmpty() && !GetConfDir().IsEmpty()) path = GetConfDir() + L"\\zvreader.ini";
  return path;
}

void OverrideProgramFolder(const wchar_t* folder) {
  Cache().programFolder = folder ? folder : L"";
  // Emptied so that the next TemplateFolder call follows the new folder: "C:\elsewhere" gives
  // "C:\elsewhere\template".
  Cache().templateFolder.Empty();
}

void OverrideConfDir(const wchar_t* folder) {
  Cache().confDir = folder ? folder : L"";
  Cache().iniPath.Empty();
  if (!Cache().confDir.IsEmpty()) CreateDirectoryPath(Cache().confDir);
}
