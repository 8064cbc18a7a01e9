// Shared set-up of the component-model tests: the component base loaded by name, a temporary
// folder per test, and the fixture modules copied into it.
#pragma once

#include <string>

#include "ZVCom.h"

// The factory of ZVComBase.dll, loaded by its plain name as the programs do.
IZVFactory* LoadComBase();

// Full path of the loaded ZVComBase.dll.
std::wstring ComBasePath();

// The folder the fixture modules were built into (ends with a backslash).
std::wstring FixtureDir();

// A fresh folder for one test, removed with its files when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }  // ends with a backslash
  std::wstring operator/(const std::wstring& name) const { return m_path + name; }
  // Copies a fixture module under another name into the folder; returns the new path.
  std::wstring CopyFixture(const wchar_t* fixture, const wchar_t* name) const;

 private:
  std::wstring m_path;
};

void WriteTextFile(const std::wstring& path, const std::string& text);
std::wstring ReadIniSection(const std::wstring& ini, const std::wstring& section);
bool IsModuleLoaded(const std::wstring& path);
// Replaces a file's bytes by garbage of the same size, keeping its last-write time.
void ScrambleKeepingStamp(const std::wstring& path);
