/*
 * Gives each CTestSettings a settings manager over an ini file in a temporary folder of its own.
 * The constructor puts the ini path in g_iniPath before it creates the manager, and GetConfIniPath
 * answers from that variable. The variable is shared, so the object constructed last decides the
 * path for the whole program.
 */
#include "SettingsTestSupport.h"

#include <windows.h>

#include "CZQConfMgrImpl.h"
#include "DataPaths.h"
#include "DataTestSupport.h"

namespace {
std::wstring g_iniPath;
}  // namespace

// The manager's file: the data library's path function, answered by the test (the manager's
// sources are built into the test without the library's own paths).
const CWString& GetConfIniPath() {
  static CWString s_path;
  s_path = g_iniPath.c_str();
  return s_path;
}

CTestSettings::CTestSettings() {
  LoadDataModule();
  static int s_counter = 0;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  wchar_t name[64];
  // The process id and the counter keep names apart: the second object in process 812 gets
  // "zvsettings-812-2".
  _snwprintf(name, 63, L"zvsettings-%lu-%d", GetCurrentProcessId(), ++s_counter);
  m_folder = std::wstring(temp) + name;
  CreateDirectoryW(m_folder.c_str(), nullptr);
  m_ini = m_folder + L"\\zvreader.ini";
  g_iniPath = m_ini;
  CZQConfMgrImpl* created = nullptr;
  CZVObject<CZQConfMgrImpl>::Create(&created);
  m_conf = CZVPtr<IZQConfMgr>(created);
}

CTestSettings::~CTestSettings() {
  m_conf.Release();
  DeleteFileW(m_ini.c_str());
  // RemoveDirectoryW takes only an empty folder, so the ini file is deleted first.
  RemoveDirectoryW(m_folder.c_str());
}

void CTestSettings::Write(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  WritePrivateProfileStringW(section, key, value, m_ini.c_str());
}

std::wstring CTestSettings::Read(const wchar_t* section, const wchar_t* key) const {
  wchar_t value[300] = {};
  GetPrivateProfileStringW(section, key, L"<none>", value, 300, m_ini.c_str());
  return value;
}

CZVPtr<IZVString> MakeString(const wchar_t* text) {
  CZVPtr<IZVString> string;
  string.CreateInstance(3);
  if (string) string->SetString(text);
  return string;
}
