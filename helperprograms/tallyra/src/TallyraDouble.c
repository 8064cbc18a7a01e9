/* Test double of the usage-statistics library: the five entries log each call, one line each,
   to the file named by the environment variable TALLYRA_LOG (UTF-16LE, fields split by '|')
   and send nothing anywhere. TALLYRA_INIT_RESULT and TALLYRA_END_RESULT (decimal) set what
   "Init" and "EndReport" answer; both answer 0 when unset. Built with TALLYRA_STAT_ONLY it
   lacks "StartReport" and "EndReport", with TALLYRA_NO_INIT it lacks "Init". */
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#define TALLYRA_API __declspec(dllexport) long __cdecl

static long ResultFromEnvironment(const wchar_t* name) {
  wchar_t text[32];
  DWORD length = GetEnvironmentVariableW(name, text, 32);
  if (length == 0 || length >= 32) return 0;
  return wcstol(text, NULL, 10);
}

static const wchar_t* Shown(const wchar_t* text) { return text ? text : L"(null)"; }

/* Appends one line; nothing when the log is not named or cannot be opened. */
static void LogCall(const wchar_t* format, ...) {
  wchar_t path[MAX_PATH];
  wchar_t line[2048];
  va_list args;
  HANDLE file;
  DWORD length = GetEnvironmentVariableW(L"TALLYRA_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  va_start(args, format);
  length = (DWORD)_vsnwprintf(line, 2046, format, args);
  va_end(args);
  if ((int)length < 0 || length > 2046) length = 2046;
  line[length++] = L'\n';
  file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  WriteFile(file, line, length * sizeof(wchar_t), &length, NULL);
  CloseHandle(file);
}

#ifndef TALLYRA_NO_INIT
TALLYRA_API Init(const wchar_t* product, const wchar_t* address, const wchar_t* version,
                 const wchar_t* source, const wchar_t* extra) {
  LogCall(L"Init|%ls|%ls|%ls|%ls|%ls", Shown(product), Shown(address), Shown(version),
          Shown(source), Shown(extra));
  return ResultFromEnvironment(L"TALLYRA_INIT_RESULT");
}
#endif

#ifndef TALLYRA_STAT_ONLY
TALLYRA_API StartReport(const wchar_t* product, const wchar_t* category, int a, int b) {
  LogCall(L"StartReport|%ls|%ls|%d|%d", Shown(product), Shown(category), a, b);
  return 0;
}
#endif

TALLYRA_API ReportStat(const wchar_t* key, const wchar_t* value) {
  LogCall(L"ReportStat|%ls|%ls", Shown(key), Shown(value));
  return 0;
}

#ifndef TALLYRA_STAT_ONLY
TALLYRA_API EndReport(void) {
  LogCall(L"EndReport");
  return ResultFromEnvironment(L"TALLYRA_END_RESULT");
}
#endif

TALLYRA_API Uninit(int how) {
  LogCall(L"Uninit|%d", how);
  return 0;
}
