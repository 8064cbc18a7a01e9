// Time stamps of log entries: Unix seconds and milliseconds.
#pragma once

#include <windows.h>

struct EntryTime {
  ULONGLONG seconds;  // since 1970-01-01 00:00 UTC
  ULONG msec;         // 0 to 999
};

// From the system's wall clock: right on every platform, never wraps.
EntryTime EntryTimeNow();
// The system's boot time in Unix seconds, 0 when it cannot be read (a diagnostic only).
ULONGLONG QueryBootTime();
// Unix seconds now.
ULONGLONG UnixSecondsNow();
