// Shared pieces of the update tests: a folder of the test's own and the statistics double.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A fresh folder under the temporary folder, removed with its files at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }
  std::wstring File(const wchar_t* name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};

// The folder of the test program.
std::wstring TestProgramFolder();
// The statistics double built for the tests (<tests>\tallyra\tallyra.dll), or one of its
// builds that lack entries (variant "stat_only" or "no_init").
std::wstring StatisticsDoublePath(const wchar_t* variant = nullptr);

// A program folder of the test's own, holding a copy of the statistics double (none for an
// empty path), with the double's call log named; the program folder and the log's name are
// put back at the end.
class StatisticsFixture {
 public:
  explicit StatisticsFixture(const std::wstring& doublePath = StatisticsDoublePath());
  ~StatisticsFixture();
  // The lines the double logged so far.
  std::vector<std::wstring> Calls() const;
  const TempFolder& Folder() const { return m_folder; }

 private:
  TempFolder m_folder;
};

// An environment variable for a scope (null removes it), restored at the end.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const wchar_t* value);
  ~ScopedEnvironment();

 private:
  std::wstring m_name;
  std::wstring m_old;
  bool m_hadOld;
};
