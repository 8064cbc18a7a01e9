// The settings manager of the data library over a settings file of the test's own, so that no
// test reads or writes the user's settings.
#pragma once

#include <string>

#include "ZQConfMgr.h"
#include "ZVCom.h"

// A manager on a fresh temporary "zvreader.ini" (removed with its folder at the end).
class CTestSettings {
 public:
  CTestSettings();
  ~CTestSettings();
  IZQConfMgr* Conf() const { return m_conf.p; }
  const std::wstring& IniPath() const { return m_ini; }
  // Writes one key of the file as the user's file would hold it.
  void Write(const wchar_t* section, const wchar_t* key, const wchar_t* value);
  // The key's text in the file, "<none>" when absent.
  std::wstring Read(const wchar_t* section, const wchar_t* key) const;

 private:
  std::wstring m_folder;
  std::wstring m_ini;
  CZVPtr<IZQConfMgr> m_conf;
};

// A new string object holding the text.
CZVPtr<IZVString> MakeString(const wchar_t* text = L"");
