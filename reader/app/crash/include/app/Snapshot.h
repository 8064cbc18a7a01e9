// The outside snapshot program pictora.exe: whether it runs, and its start.
#pragma once

#include <windows.h>

#include "WString.h"

// The event pictora.exe holds while it runs.
constexpr char kSnapshotPresenceEvent[] = "{7AC077F4-3D9E-4d3b-B045-3FF58A93FC5A}";

// True while the snapshot program runs (its presence event exists); the main window and the
// full-screen window then ignore key commands.
bool IsSnapshotRunning();
// Starts "<program folder>\pictora.exe" with the local time of now as its argument; not waited
// for.
void StartSnapshot(HWND owner);
// A start that can be watched: the program's process (the caller closes it; null when it did
// not start) and the picture the program saves.
struct SnapshotLaunch {
  HANDLE process = nullptr;
  CWString picture;
};
bool StartSnapshot(HWND owner, SnapshotLaunch* launch);
// Where the program saves the picture of a stamp: "<local application data>\Zorvo\Pictora\
// <stamp>.png".
CWString SnapshotPictureFolder();
CWString SnapshotPicturePath(const CWString& stamp);
// The argument: the local time "%Y-%m-%d_%H-%M-%S".
CWString SnapshotTimeStamp(const SYSTEMTIME& localTime);
