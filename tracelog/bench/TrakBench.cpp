// How long one TrakLog line takes through the exports into the file device (with the memory
// device of Init), plain, scrambled, rewinding at a size limit (plain and scrambled: the
// scrambled one mends the torn chunk where new meets old), for a long text, and with four
// threads logging at once; eight threads of 10,000 lines each into the file device, the lines
// the file got counted (none may be lost) and set beside the bare WriteFile of the same bytes,
// a call a line. Prints a table and one name=value line (microseconds per line).
// A benchmark, not a test: run it by hand under Wine.
#include <windows.h>

#include <stdio.h>

#include <string>
#include <thread>
#include <vector>

#include "ZvTrakLog.h"

namespace {

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) / f.QuadPart;
}

std::wstring g_summary;

void Run(ILogController* log, const std::wstring& dir, const wchar_t* name, const wchar_t* more,
         const std::wstring& text, int lines, int threads = 1) {
  std::wstring config = L"path:`" + dir + L"\\" + name + L".log` " + more;
  BSTR n = SysAllocString(name), c = SysAllocString(config.c_str());
  log->AddDevice(n, 0, c);
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  if (threads == 1) {
    for (int i = 0; i < lines; ++i) TrakLog(L"%d %s", i, text.c_str());
  } else {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
      workers.emplace_back([&] {
        for (int i = 0; i < lines / threads; ++i) TrakLog(L"%d %s", i, text.c_str());
      });
    for (std::thread& w : workers) w.join();
  }
  QueryPerformanceCounter(&b);
  log->RemoveDevice(n);
  double s = Seconds(a, b);
  wprintf(L"%-28ls %7d lines  %8.3f s  %8.2f us/line\n", name, lines, s, s * 1e6 / lines);
  wchar_t item[96];
  swprintf(item, 96, L"%ls%ls=%.2f", g_summary.empty() ? L"" : L" ", name, s * 1e6 / lines);
  g_summary += item;
  SysFreeString(n);
  SysFreeString(c);
}

// The lines of a plain (UTF-16) log file and its size in bytes.
int LinesOf(const std::wstring& path, DWORD& bytes) {
  bytes = 0;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return -1;
  std::vector<wchar_t> text(GetFileSize(f, nullptr) / sizeof(wchar_t));
  DWORD read = 0;
  ReadFile(f, text.data(), DWORD(text.size() * sizeof(wchar_t)), &read, nullptr);
  CloseHandle(f);
  bytes = read;
  int lines = 0;
  for (size_t i = 1; i < read / sizeof(wchar_t); ++i) lines += text[i - 1] == L'\r' && text[i] == L'\n';
  return lines;
}

// Eight threads at once, 10,000 lines each: the lines the file got, and the bare WriteFile of
// as many lines of the same bytes, one call a line, from one thread.
void RunEightThreads(ILogController* log, const std::wstring& dir, const std::wstring& text) {
  const int kThreads = 8, kEach = 10000;
  const wchar_t name[] = L"plain_8_threads";
  const std::wstring path = dir + L"\\" + name + L".log";
  std::wstring config = L"path:`" + path + L"`";
  BSTR n = SysAllocString(name), c = SysAllocString(config.c_str());
  log->AddDevice(n, 0, c);
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) TrakLog(L"%d %s", i, text.c_str());
    });
  for (std::thread& w : workers) w.join();
  QueryPerformanceCounter(&b);
  log->RemoveDevice(n);
  const double s = Seconds(a, b);
  DWORD bytes = 0;
  const int got = LinesOf(path, bytes);
  const int lines = kThreads * kEach;

  const std::wstring floorPath = dir + L"\\bare_writefile.bin";
  HANDLE f = CreateFileW(floorPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const DWORD lineBytes = got > 0 ? bytes / DWORD(got) : 0;
  std::vector<char> line(lineBytes ? lineBytes : 1, 'x');
  LARGE_INTEGER fa, fb;
  QueryPerformanceCounter(&fa);
  for (int i = 0; i < lines; ++i) {
    DWORD written = 0;
    WriteFile(f, line.data(), lineBytes, &written, nullptr);
  }
  QueryPerformanceCounter(&fb);
  CloseHandle(f);
  DeleteFileW(floorPath.c_str());
  const double floor = Seconds(fa, fb);
  wprintf(L"%-28ls %7d lines  %8.3f s  %8.2f us/line  lost %d  (bare WriteFile %.3f s, %.2f us/line)\n",
          name, lines, s, s * 1e6 / lines, lines - got, floor, floor * 1e6 / lines);
  wchar_t item[160];
  swprintf(item, 160, L" %ls=%.2f %ls_lost=%d bare_writefile=%.2f", name, s * 1e6 / lines, name,
           lines - got, floor * 1e6 / lines);
  g_summary += item;
  SysFreeString(n);
  SysFreeString(c);
}

}  // namespace

int main() {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  const std::wstring dir =
      std::wstring(tmp) + L"trak_bench_" + std::to_wstring(GetCurrentProcessId());
  ILogController* log = nullptr;
  GetLogController(&log);
  BSTR d = SysAllocString(dir.c_str());
  if (FAILED(log->Init(d, 5000, FALSE))) return 1;
  const std::wstring shortText = L"a line of the benchmark";
  Run(log, dir, L"plain", L"", shortText, 100000);
  Run(log, dir, L"scrambled", L"encrypt:1", shortText, 100000);
  Run(log, dir, L"rewind_at_64KiB", L"maxsize:65536 rewind:1", shortText, 100000);
  Run(log, dir, L"scrambled_rewind_at_64KiB", L"maxsize:65536 rewind:1 encrypt:1", shortText,
      100000);
  Run(log, dir, L"plain_5000_chars", L"", std::wstring(5000, L'x'), 10000);
  Run(log, dir, L"plain_4_threads", L"", shortText, 100000, 4);
  RunEightThreads(log, dir, shortText);
  log->Uninit();
  SysFreeString(d);
  wprintf(L"tracelog_us_per_line: %ls\n", g_summary.c_str());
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
