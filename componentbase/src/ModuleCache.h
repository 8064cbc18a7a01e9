// The module cache: one ini section per registered module, named by its path, with its size,
// time and one "object=" line per class taken from it.
#pragma once

#include <string>
#include <vector>

struct ModuleCacheStamp {
  unsigned long long size;
  unsigned long long time;
};

struct CachedClass {
  unsigned classId;
  std::wstring name;
  unsigned category;
  unsigned version;
};

// Size and Time of a module's section (missing values read as 0).
ModuleCacheStamp ReadModuleCacheStamp(const wchar_t* modulePath, const wchar_t* cacheIni);

// The classes of a module's section; lines whose class id is not a number are skipped.
std::vector<CachedClass> ReadCachedClasses(const wchar_t* modulePath, const wchar_t* cacheIni);

// The lines of an ini section, as GetPrivateProfileSection gives them.
std::vector<std::wstring> ReadSectionLines(const wchar_t* section, const wchar_t* ini,
                                           size_t maxChars);

// The text of a module's section, written over the whole section in one step.
class ModuleCacheSection {
 public:
  ModuleCacheSection(unsigned long long size, unsigned long long time);
  void AddClass(unsigned classId, const std::wstring& name, unsigned category, unsigned version);
  bool Write(const wchar_t* modulePath, const wchar_t* cacheIni) const;

 private:
  std::vector<std::wstring> m_lines;
};
