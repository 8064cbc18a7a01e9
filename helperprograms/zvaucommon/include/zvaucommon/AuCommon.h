// The update library zvaucommon.dll, linked by import: the reader hands it its update window,
// module id and file version, starts checks, installs a pending update at start and relays the
// library's three notifications (registered window messages) to the main window.
#pragma once

#include <windows.h>

#ifdef ZVAU_BUILDING
#define ZVAU_API __declspec(dllexport)
#else
#define ZVAU_API __declspec(dllimport)
#endif

namespace AU {

// The library's notifications to the update window; each is a message id of its own.
enum AuNotifyType {
  AuNotifyUpdateFound = 0,    // a newer version was found
  AuNotifyUpdateReady = 1,    // a newer version is ready to install
  AuNotifyExitToInstall = 2,  // the program must end so that the update can be installed
};

// Remembers the window the notifications go to, the module id and the program's version.
ZVAU_API long InitAutoUpdate(HWND window, const wchar_t* moduleId, const wchar_t* version,
                             const wchar_t* extra);
// The registered window message of a notification type; 0 for an unknown type.
ZVAU_API unsigned GetAutoUpdateMessageID(AuNotifyType type);
// source 0: an automatic check; 1: the user asked. S_OK.
ZVAU_API long StartAutoUpdate(int source);
// Installs an update downloaded earlier; S_FALSE when none is pending. Callable before
// InitAutoUpdate.
ZVAU_API long InstallPendingUpdate();
// Forgets the window; S_OK.
ZVAU_API long UnInitAutoUpdate();

// Test-only entries: what the library was asked, and the library's side of a notification.
struct TestCallRecord {
  int initCalls;
  int automaticChecks;  // StartAutoUpdate(0)
  int userChecks;       // StartAutoUpdate(1)
  int otherChecks;      // any other source
  int installCalls;
  int uninitCalls;
  HWND window;  // the window of the last InitAutoUpdate, null after UnInitAutoUpdate
  wchar_t moduleId[64];
  wchar_t version[64];
  wchar_t extra[64];
};
ZVAU_API void TestGetCalls(TestCallRecord* out);
// Counters and texts back to zero (the window stays).
ZVAU_API void TestResetCalls();
// Sends the notification of the type to the window of InitAutoUpdate and answers its reply;
// 0 when there is no window or the type is unknown.
ZVAU_API LRESULT TestSendNotification(AuNotifyType type);
// Whether a user check shows its "up to date" box (on at load); off, it is only counted.
ZVAU_API void TestShowUpToDateBox(bool show);

}  // namespace AU
