/*
 * Starts the separate snapshot program and works out where its picture will lie. One time stamp
 * links the two sides: it is passed as the program's parameter and also becomes the picture's file
 * name.
 */
#include "app/Snapshot.h"

#include <shellapi.h>
#include <shlobj.h>

#include "app/ReaderPaths.h"
#include "kit/Handles.h"

bool IsSnapshotRunning() {
  kit::CHandle presence(CreateEventA(nullptr, FALSE, TRUE, kSnapshotPresenceEvent));
  // The last error must be read straight after the creation, since it alone tells an existing
  // event from a new one. A failed creation counts as not running.
  return presence && GetLastError() == ERROR_ALREADY_EXISTS;
}

CWString SnapshotTimeStamp(const SYSTEMTIME& t) {
  CWString text;
  text.Format(L"%04u-%02u-%02u_%02u-%02u-%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              t.wSecond);
  return text;
}

CWString SnapshotPictureFolder() {
  wchar_t local[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
    return CWString();
  return CWString(local) + L"\\Zorvo\\Pictora";
}

CWString SnapshotPicturePath(const CWString& stamp) {
  const CWString folder = SnapshotPictureFolder();
  return folder.IsEmpty() ? CWString() : folder + L"\\" + stamp + L".png";
}

bool StartSnapshot(HWND owner, SnapshotLaunch* launch) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  const CWString program = GetProgramFolder() + L"\\pictora.exe";
  // Taken once, so parameter and picture path agree even if the second changes meanwhile.
  const CWString stamp = SnapshotTimeStamp(now);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // A watched start says itself when the program does not start.
  info.fMask = launch ? SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI : 0;
  info.hwnd = owner;
  info.lpFile = program;
  info.lpParameters = stamp;
  info.nShow = SW_SHOW;
  const bool started = ShellExecuteExW(&info) != FALSE;
  if (launch) {
    // The mask leaves this handle open, so it must be closed later. It can be null after a
    // successful start if the shell launched no new process.
    launch->process = started ? info.hProcess : nullptr;
    launch->picture = SnapshotPicturePath(stamp);
  }
  return started;
}

void StartSnapshot(HWND owner) { StartSnapshot(owner, nullptr); }
