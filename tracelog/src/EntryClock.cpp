/*
 * Reads the system clock and the boot time and converts both from file time, 100 ns units since
 * 1601, to Unix time. Both conversions subtract the distance between the two epochs and give 0 for
 * earlier moments, since the unsigned difference would otherwise wrap to a huge value.
 */
#include "EntryClock.h"

namespace {

const ULONGLONG kUnixEpochIn100ns = 116444736000000000ULL;  // 1970-01-01 as a file time

ULONGLONG FileTimeNow() {
  // The precise clock where the platform has it (Windows 8 and later, Wine).
  typedef VOID(WINAPI * PreciseFn)(LPFILETIME);
  // Looked up once and kept; null where the export does not exist, and the coarser clock is used
  // instead.
  static PreciseFn precise = reinterpret_cast<PreciseFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
  FILETIME ft;
  if (precise)
    precise(&ft);
  else
    GetSystemTimeAsFileTime(&ft);
  return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
}

struct TimeOfDayInformation {
  LARGE_INTEGER BootTime;
  LARGE_INTEGER CurrentTime;
  LARGE_INTEGER TimeZoneBias;
  ULONG TimeZoneId;
  ULONG Reserved;
  ULONGLONG BootTimeBias;
  ULONGLONG SleepTimeBias;
};

}  // namespace

EntryTime EntryTimeNow() {
  ULONGLONG since1970 = FileTimeNow();
  since1970 = since1970 > kUnixEpochIn100ns ? since1970 - kUnixEpochIn100ns : 0;
  EntryTime t;
  t.seconds = since1970 / 10000000ULL;
  // 15007890000 units give 1500 seconds above and 1500789 % 1000 = 789 milliseconds here.
  t.msec = (ULONG)((since1970 / 10000ULL) % 1000ULL);
  return t;
}

ULONGLONG UnixSecondsNow() { return EntryTimeNow().seconds; }

ULONGLONG QueryBootTime() {
  typedef LONG(WINAPI * QueryFn)(ULONG, PVOID, ULONG, PULONG);
  HMODULE ntdll = GetModuleHandleW(L"ntdll");
  if (!ntdll) return 0;
  QueryFn query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQuerySystemInformation")));
  if (!query) return 0;
  TimeOfDayInformation info = {};
  const ULONG kSystemTimeOfDayInformation = 3;
  if (query(kSystemTimeOfDayInformation, &info, sizeof(info), nullptr) < 0) return 0;
  ULONGLONG seconds = (ULONGLONG)info.BootTime.QuadPart / 10000000ULL;
  // The same epoch distance as kUnixEpochIn100ns, in seconds.
  return seconds > 11644473600ULL ? seconds - 11644473600ULL : 0;
}
