/*
 * Formats printf-style text into strings sized to fit, and sends labelled diagnostics to the
 * debugger output once a process-wide switch is on.
 */
#include "SelfLog.h"

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include "kit/Guard.h"

namespace {

volatile LONG g_selfLog = 0;
const wchar_t kLabel[] = L"[zvtrak2] ";

}  // namespace

void SelfLogEnable() { InterlockedExchange(&g_selfLog, 1); }
bool SelfLogEnabled() { return g_selfLog != 0; }

std::wstring FormatV(const wchar_t* fmt, va_list args) {
  va_list copy;
  // A formatting pass uses up its argument list, so measuring and writing each take their own
  // copy.
  va_copy(copy, args);
  int needed = _vscwprintf(fmt, copy);
  va_end(copy);
  if (needed <= 0) return std::wstring();
  std::wstring out(needed + 1, L'\0');
  va_copy(copy, args);
  int n = _vsnwprintf(&out[0], out.size(), fmt, copy);
  va_end(copy);
  // Drops the extra character that made room for the terminator; a failed write gives an empty
  // string.
  out.resize(n < 0 ? 0 : (size_t)n > (size_t)needed ? needed : n);
  return out;
}

std::wstring Format(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::wstring s = FormatV(fmt, args);
  va_end(args);
  return s;
}

void SelfLog(const wchar_t* fmt, ...) {
  if (!SelfLogEnabled() || !fmt) return;
  va_list args;
  va_start(args, fmt);
  // Out of memory: the diagnostic is dropped.
  kit::GuardedRun([&] {
    std::wstring line = kLabel + FormatV(fmt, args);
    if (line.empty() || line.back() != L'\n') line += L'\n';
    OutputDebugStringW(line.c_str());
  });
  va_end(args);
}
