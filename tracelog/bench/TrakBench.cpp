// How long one TrakLog line takes through the exports into the file device (with the memory
// device of Init), plain, scrambled, rewinding at a size limit, and for a long text.
// A benchmark, not a test: run it by hand under Wine.
#include <windows.h>

#include <stdio.h>

#include <string>

#include "ZvTrakLog.h"

namespace {

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) / f.QuadPart;
}

void Run(ILogController* log, const std::wstring& dir, const wchar_t* name, const wchar_t* more,
         const std::wstring& text, int lines) {
  std::wstring config = L"path:`" + dir + L"\\" + name + L".log` " + more;
  BSTR n = SysAllocString(name), c = SysAllocString(config.c_str());
  log->AddDevice(n, 0, c);
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  for (int i = 0; i < lines; ++i) TrakLog(L"%d %s", i, text.c_str());
  QueryPerformanceCounter(&b);
  log->RemoveDevice(n);
  double s = Seconds(a, b);
  wprintf(L"%-28ls %7d lines  %8.3f s  %8.2f us/line\n", name, lines, s, s * 1e6 / lines);
  SysFreeString(n);
  SysFreeString(c);
}

}  // namespace

int main() {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  const std::wstring dir = std::wstring(tmp) + L"trak_bench_" + std::to_wstring(GetCurrentProcessId());
  ILogController* log = nullptr;
  GetLogController(&log);
  BSTR d = SysAllocString(dir.c_str());
  if (FAILED(log->Init(d, 5000, FALSE))) return 1;
  const std::wstring shortText = L"a line of the benchmark";
  Run(log, dir, L"plain", L"", shortText, 100000);
  Run(log, dir, L"scrambled", L"encrypt:1", shortText, 100000);
  Run(log, dir, L"rewind_at_64KiB", L"maxsize:65536 rewind:1", shortText, 100000);
  Run(log, dir, L"plain_5000_chars", L"", std::wstring(5000, L'x'), 10000);
  log->Uninit();
  SysFreeString(d);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*.log").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do DeleteFileW((dir + L"\\" + fd.cFileName).c_str());
    while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
  return 0;
}
