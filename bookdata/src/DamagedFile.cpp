/*
 * Renames an unreadable file within its folder, trying numbered names until one is free.
 */
#include "DamagedFile.h"

#include <windows.h>

#include "ZvTrakLog.h"

bool KeepDamagedFileAside(const CWString& path) {
  for (int n = 0; n < 100; ++n) {
    CWString aside;
    if (n == 0) {
      aside = path + L".unreadable";
    } else {
      aside.Format(L"%s.unreadable.%d", path.GetString(), n);
    }
    if (MoveFileExW(path, aside, MOVEFILE_WRITE_THROUGH)) {
      TrakLog(L"unreadable file kept as %s", aside.GetString());
      return true;
    }
    DWORD error = GetLastError();
    // Only a taken name is worth another try; other errors would likely meet the next name too.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  TrakLog(L"unreadable file cannot be kept aside: %s", path.GetString());
  return false;
}
