/*
 * Converts Unix seconds or the current clock to local time and formats such times through
 * wcsftime. Format text is first rewritten so that the runtime meets only conversions from a fixed
 * list.
 */
#include "TimeText.h"

#include <time.h>
#include <wchar.h>

namespace {

const ULONGLONG kUnixEpochIn100ns = 116444736000000000ULL;

// The test for zero is needed because wcschr also finds the terminator, which would accept a "%"
// at the end.
bool IsKnownConversion(wchar_t c) { return c && wcschr(L"aAbBcdHIjmMpSUwWxXyYzZ%", c) != nullptr; }

// Makes every "%" begin a conversion the runtime accepts; others become a literal percent sign.
std::wstring SafeFormat(const wchar_t* fmt) {
  // "%Q %H" becomes "%%Q %H". After a rejected "%#" the loop goes on at the "#", so nothing is
  // lost.
  std::wstring out;
  for (const wchar_t* p = fmt; *p; ++p) {
    if (*p != L'%') {
      out += *p;
      continue;
    }
    const wchar_t* q = p + 1;
    if (*q == L'#') ++q;
    if (IsKnownConversion(*q)) {
      out.append(p, q + 1);
      p = q;
    } else {
      out += L"%%";
    }
  }
  return out;
}

}  // namespace

SYSTEMTIME LocalTimeOf(ULONGLONG unixSeconds) {
  ULONGLONG ft = unixSeconds * 10000000ULL + kUnixEpochIn100ns;
  FILETIME utcFt = {(DWORD)ft, (DWORD)(ft >> 32)};
  SYSTEMTIME utc = {}, local = {};
  if (!FileTimeToSystemTime(&utcFt, &utc)) {
    utc.wYear = 1970;
    utc.wMonth = 1;
    utc.wDay = 1;
    // 1970-01-01 was a Thursday, day 4 counted from Sunday.
    utc.wDayOfWeek = 4;
  }
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  return local;
}

SYSTEMTIME LocalTimeNow() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return local;
}

std::wstring FormatTime(const wchar_t* fmt, const SYSTEMTIME& local, size_t maxChars) {
  if (!fmt || !*fmt || maxChars == 0) return std::wstring();
  struct tm t = {};
  t.tm_year = local.wYear - 1900;
  t.tm_mon = local.wMonth - 1;
  t.tm_mday = local.wDay;
  t.tm_hour = local.wHour;
  t.tm_min = local.wMinute;
  t.tm_sec = local.wSecond;
  t.tm_wday = local.wDayOfWeek;
  static const int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int y = local.wYear;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // Days count from 0, and the leap day is added from March on: 1 March 2024 gives 59 + 1 - 1 + 1
  // = 60.
  t.tm_yday = kDaysBefore[t.tm_mon % 12] + local.wDay - 1 + (leap && t.tm_mon > 1 ? 1 : 0);
  t.tm_isdst = -1;
  std::wstring safe = SafeFormat(fmt);
  std::wstring out(maxChars + 1, L'\0');
  // wcsftime returns 0 when the text and its terminator do not fit, so an overlong result comes
  // back empty, not cut.
  size_t n = wcsftime(&out[0], out.size(), safe.c_str(), &t);
  out.resize(n);
  return out;
}
