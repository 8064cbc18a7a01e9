#include "app/Snapshot.h"

#include <shellapi.h>

#include "app/ReaderPaths.h"
#include "kit/Handles.h"

bool IsSnapshotRunning() {
  kit::CHandle presence(CreateEventA(nullptr, FALSE, TRUE, kSnapshotPresenceEvent));
  return presence && GetLastError() == ERROR_ALREADY_EXISTS;
}

CWString SnapshotTimeStamp(const SYSTEMTIME& t) {
  CWString text;
  text.Format(L"%04u-%02u-%02u_%02u-%02u-%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              t.wSecond);
  return text;
}

void StartSnapshot(HWND owner) {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  const CWString program = GetProgramFolder() + L"\\pictora.exe";
  ShellExecuteW(owner, nullptr, program, SnapshotTimeStamp(now), nullptr, SW_SHOW);
}
