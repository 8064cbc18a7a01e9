/*
 * Builds the library's per-user paths under the application data folder and caches them in
 * function-local statics. The settings file can be redirected, and that choice is consulted on
 * each call before the cached default.
 */
#include "DataPaths.h"

#include <shlobj.h>
#include <windows.h>

#include "ZQFileUtil.h"

namespace {

// Empty when the shell cannot tell, so the paths then begin with "\Zorvo".
CWString AppDataFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
    folder[0] = 0;
  return CWString(folder);
}

}  // namespace

const CWString& GetConfDir() {
  static CWString s_dir;
  if (s_dir.IsEmpty()) {
    s_dir = AppDataFolder() + L"\\Zorvo\\FolianVesp\\conf";
    CreateDirectoryPath(s_dir);
  }
  return s_dir;
}

namespace {
CWString& OverriddenIniPath() {
  static CWString s_path;
  return s_path;
}
}  // namespace

const CWString& GetConfIniPath() {
  // Checked before GetConfDir is reached, so with an override in place this call does not create
  // the user's conf folder.
  if (!OverriddenIniPath().IsEmpty()) return OverriddenIniPath();
  static const CWString s_path = GetConfDir() + L"\\zvreader.ini";
  return s_path;
}

// Null clears the override, as an empty path does.
void OverrideSettingsIniPath(const wchar_t* path) { OverriddenIniPath() = path ? path : L""; }

const CWString& GetCommonDataDir() {
  static CWString s_dir;
  if (s_dir.IsEmpty()) s_dir = AppDataFolder() + L"\\Zorvo\\FolianVesp\\data\\common";
  return s_dir;
}
