// FolianVesp.exe as the user starts it, for the benchmarks that measure the program itself: a
// start with an optional argument (a book), its main window, and its end through the tray.
#pragma once

#include <windows.h>

#include <string>

#include "kit/Handles.h"

namespace zvbench {

struct ReaderProcess {
  kit::CHandle process;
  DWORD pid = 0;
  DWORD thread = 0;
};

// Starts program with argument (quoted; none when empty); no process when it cannot start.
ReaderProcess StartReader(const std::wstring& program, const std::wstring& argument);
// The reader's shown main window, null while there is none.
HWND ReaderMainWindow(const ReaderProcess& reader);
// The tray's Exit; a quit message to the reader's thread when that does not end it.
void EndReader(ReaderProcess& reader);

}  // namespace zvbench
