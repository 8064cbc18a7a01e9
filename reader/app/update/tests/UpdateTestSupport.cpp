#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include "app/ReaderPaths.h"
#include "kit/Handles.h"

TempFolder::TempFolder() {
  static int s_counter = 0;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id separates parallel runs, the counter separates folders within one run.
  m_path = std::wstring(temp) + L"zv_update_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(++s_counter);
  CreateDirectoryW(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder() {
  WIN32_FIND_DATAW found;
  kit::CFindHandle find(FindFirstFileW((m_path + L"\\*").c_str(), &found));
  if (find) {
    do {
      // Also skips the entries for the folder itself and its parent. Real subfolders are not
      // emptied, and the folder could then not be removed.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((m_path + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(find.Get(), &found));
  }
  // An open search keeps the folder in use, so it is closed before the removal.
  find.Reset();
  RemoveDirectoryW(m_path.c_str());
}

std::wstring TestProgramFolder() {
  const CWString path = GetModulePath(nullptr);
  // The position of the last backslash serves as the length, so the result has no trailing one:
  // C:\t\a.exe gives C:\t.
  return std::wstring(path.GetString(), path.ReverseFind(L'\\'));
}

std::wstring StatisticsDoublePath(const wchar_t* variant) {
  return TestProgramFolder() + L"\\tallyra\\" + (variant ? std::wstring(variant) + L"\\" : L"") +
         L"tallyra.dll";
}

StatisticsFixture::StatisticsFixture(const std::wstring& doublePath) {
  // An empty path leaves the folder without the library, which lets a test see how loading fails.
  if (!doublePath.empty()) {
    EXPECT_TRUE(CopyFileW(doublePath.c_str(), m_folder.File(L"tallyra.dll").c_str(), FALSE))
        << std::string(doublePath.begin(), doublePath.end());
  }
  SetEnvironmentVariableW(L"TALLYRA_LOG", m_folder.File(L"calls.log").c_str());
  OverrideProgramFolder(m_folder.Path().c_str());
}

StatisticsFixture::~StatisticsFixture() {
  OverrideProgramFolder(L"");
  SetEnvironmentVariableW(L"TALLYRA_LOG", nullptr);
}

std::vector<std::wstring> StatisticsFixture::Calls() const {
  std::vector<std::wstring> lines;
  kit::CFileHandle file(CreateFileW(m_folder.File(L"calls.log").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    0, nullptr));
  // No log file means that no call was logged, which is an empty list and not an error.
  if (!file) return lines;
  std::wstring text(GetFileSize(file.Get(), nullptr) / sizeof(wchar_t), L'\0');
  DWORD read = 0;
  if (!text.empty()) ReadFile(file.Get(), &text[0], text.size() * sizeof(wchar_t), &read, nullptr);
  size_t start = 0;
  // Only lines closed by a line feed count; text after the last one is left out.
  for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const wchar_t* value) : m_name(name) {
  wchar_t old[32768];
  const DWORD length = GetEnvironmentVariableW(name, old, 32768);
  // A length of 0 means absent or empty, and both are restored by deleting the variable.
  m_hadOld = length > 0 && length < 32768;
  if (m_hadOld) m_old = old;
  SetEnvironmentVariableW(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  SetEnvironmentVariableW(m_name.c_str(), m_hadOld ? m_old.c_str() : nullptr);
}
