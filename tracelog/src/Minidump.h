// Minidumps of the whole process into "%appdata%\Zorvo\Minidump".
#pragma once

#include <windows.h>

#include <string>

// Makes room (keeping fewer than `keepAtMost` dumps, see below), writes one dump in a thread of
// its own, waits for it at most 5000 ms and returns the dump's path.
// When the folder holds at least one dump and at least `keepAtMost`, the oldest is deleted.
std::wstring WriteMinidump(ULONG keepAtMost);

std::wstring MinidumpFolder();
