// One reader per user session: the first start owns a named mutex; a later start hands its
// command line to the running instance's hidden tray window (WM_COPYDATA) and ends.
#pragma once

#include <windows.h>

#include "app/ReaderUI.h"  // the tray window's messages and title
#include "kit/Handles.h"

// The names one reader and its second starts meet by.
struct InstanceNames {
  const wchar_t* mutex;      // the single-instance mutex (no name-space prefix)
  const wchar_t* trayTitle;  // the tray window's title, found with FindWindowW
};
// The reader's own: "Zorvo.FolianVesp.Reader.SingleInstance" and kTrayWindowTitle.
extern const InstanceNames kReaderInstance;

// How a second start waits for the first one: each send is bounded (a hung first instance
// does not block it in one call), a zero answer (no main window yet, busy) is retried after a
// short sleep, and the retries go on as long as the first instance lives (its mutex exists):
// a document handed over is never dropped. A wait longer than slowMs is logged once.
struct HandOverTiming {
  UINT sendTimeoutMs = 1000;
  DWORD retrySleepMs = 20;
  DWORD pollMs = 10;  // between looks for the tray window while the mutex is held
  DWORD slowMs = 30000;
};

// Whether a mutex of that name exists (opened and closed at once).
bool MutexExists(const wchar_t* name);
// Creates the mutex initially owned; true when this process made it (false, and nothing held,
// when it existed already or could not be made).
bool CreateSingleInstanceMutex(const wchar_t* name, kit::CHandle& owned);

enum class HandOverResult {
  Delivered,   // the tray window took the text
  NoInstance,  // the first instance ended meanwhile: this start becomes the first
};
// Sends the command line (with its NUL) to the running instance's tray window.
HandOverResult HandOverCommandLine(const wchar_t* commandLine, const InstanceNames& names,
                                   const HandOverTiming& timing);

enum class InstanceRole {
  First,   // this process owns the mutex and runs the reader
  Handed,  // a running instance got the command line (or was asked to show itself): end
};
// The start's decision loop: owns the new mutex in `mutex` when First.
InstanceRole TakeSingleInstance(const wchar_t* commandLine, const InstanceNames& names,
                                kit::CHandle& mutex, const HandOverTiming& timing = {});
