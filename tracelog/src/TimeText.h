// Local-time texts of entry times and of "now".
#pragma once

#include <windows.h>

#include <string>

// Local time of Unix seconds (the zone's rules at that time).
SYSTEMTIME LocalTimeOf(ULONGLONG unixSeconds);
SYSTEMTIME LocalTimeNow();

// strftime-style formatting of a local time, at most maxChars characters. Conversions the
// runtime does not know are written as they stand instead of reaching its formatter.
std::wstring FormatTime(const wchar_t* fmt, const SYSTEMTIME& local, size_t maxChars);
