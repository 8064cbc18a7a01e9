// What the crash tests share: the tests folder, the crash folder ferrow writes to, files.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <vector>

#include "WString.h"
#include "app/ReaderPaths.h"
#include "kit/Handles.h"

// The folder comes back without a trailing backslash: C:\\out\\tests\\a.exe gives C:\\out\\tests.
// Callers add their own separator.
inline CWString TestsFolder() {
  const CWString self = GetModulePath(nullptr);
  return self.Left(self.ReverseFind(L'\\'));
}

// Builds the path but does not create the folder. While it does not exist, ReportFiles simply
// finds nothing.
inline CWString CrashReportFolder() {
  wchar_t local[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
  return CWString(local) + L"\\Zorvo\\FolianVesp\\CrashReports";
}

// The files of one process's report: "crash_<pid>_*.<extension>", written since `since` when
// given (a process id comes back in a later run).
inline std::vector<CWString> ReportFiles(DWORD processId, const wchar_t* extension,
                                         const FILETIME* since = nullptr) {
  std::vector<CWString> files;
  CWString pattern;
  // The underscore after the id keeps a search for process 12 from also matching crash_123_ files.
  pattern.Format(L"%s\\crash_%u_*.%s", CrashReportFolder().GetString(),
                 static_cast<unsigned>(processId), extension);
  WIN32_FIND_DATAW found;
  kit::CFindHandle find(FindFirstFileW(pattern, &found));
  if (!find) return files;
  do {
    // A file written exactly at the given time still counts.
    if (!since || CompareFileTime(&found.ftLastWriteTime, since) >= 0)
      files.push_back(CrashReportFolder() + L"\\" + found.cFileName);
  } while (FindNextFileW(find.Get(), &found));
  return files;
}

// A file that cannot be opened gives an empty vector, just as an empty file does, so callers check
// the size before they use the bytes.
inline std::vector<unsigned char> ReadWholeFile(const CWString& path) {
  std::vector<unsigned char> bytes;
  kit::CFileHandle file(
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return bytes;
  bytes.resize(GetFileSize(file.Get(), nullptr));
  DWORD read = 0;
  if (!bytes.empty())
    ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  // Cuts the buffer to what was really read. After a failed read this leaves it empty and not full
  // of zeros.
  bytes.resize(read);
  return bytes;
}

// Passes no start time, so older reports that carry the same process id are removed as well.
inline void DeleteReport(DWORD processId) {
  for (const wchar_t* extension : {L"rec", L"dmp"})
    for (const CWString& file : ReportFiles(processId, extension)) DeleteFileW(file);
}
