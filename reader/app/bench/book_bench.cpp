// Benchmark of one document through the list of open books with the real frame and text
// engine: the open of a generated GBK book (100 MiB and 1 MiB) to its first page painted in a
// view window, cold (first open of the file) and warm (again, with its stored page tables); a
// page turn from the command to the painted page in single and two-page mode (median and
// slowest of 40); the peak private memory of this process and of the split programs after
// the open. Spreads turned by command turn at once here (the view's page-turn effect is the
// view's), so no effect frame is timed. Run by hand: tools/run-benchmark.sh book_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/ReaderPaths.h"
#include "app/SettingBiz.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The smallest view the document side needs: a shown window the engine's page lives in.
class CBenchView : public IBookView {
 public:
  CBenchView() {
    m_window = CreateWindowExW(0, L"STATIC", L"book_bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000,
                               720, nullptr, nullptr, nullptr, nullptr);
  }
  ~CBenchView() override { DestroyWindow(m_window); }
  HWND ViewWindow() override { return m_window; }
  bool IsActive() override { return true; }
  bool IsFullScreen() override { return false; }
  bool GetScrollBarState(bool, int*, int*, int*) override { return false; }
  void UpdateZoomControls(int, bool) override {}
  void UpdatePageControls() override { ++pageChanges; }
  void UpdatePageModeControls() override {}
  void UpdateMouseButtons() override {}
  void UpdatePdfTools() override {}
  void UpdateArrows(bool) override {}
  void UpdateArrowSkins() override {}
  void ApplyMouseMode(int) override {}
  void OnExtentChanged(bool, int, int) override {}
  void SyncScrollBars(int, int) override {}
  void ShowSearchResult(int, int) override {}
  void ShowContextMenu(int, int) override {}
  void SetOpenStatistics(int, int) override { shown = true; }
  bool AskPassword(CWString*) override { return false; }
  void ShowWrongPassword() override {}
  void HideAndResetSearch() override {}
  void ShowTip(const wchar_t*) override {}
  void OpenPrintDialog() override {}
  void LeaveFullScreen() override {}
  void GotoPage(int) override {}

  bool shown = false;
  int pageChanges = 0;

 private:
  HWND m_window = nullptr;
};

CBenchView* s_view = nullptr;

IBookView* MakeBenchView(HWND, BookBiz*, IZQFrame*) {
  s_view = new CBenchView();
  return s_view;
}

// Private bytes at their peak: this process and every split program running now.
double PeakPrivateMiB() {
  PROCESS_MEMORY_COUNTERS_EX own = {};
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&own),
                       sizeof(own));
  SIZE_T total = own.PeakPagefileUsage;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    PROCESSENTRY32W entry = {sizeof(entry)};
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
      if (_wcsicmp(entry.szExeFile, L"ZQWBProcess.exe") != 0) continue;
      HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
      if (!p) continue;
      PROCESS_MEMORY_COUNTERS_EX c = {};
      if (GetProcessMemoryInfo(p, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&c), sizeof(c)))
        total += c.PeakPagefileUsage;
      CloseHandle(p);
    }
    CloseHandle(snapshot);
  }
  return total / 1048576.0;
}

std::wstring WriteBook(const wchar_t* name, uint64_t bytes) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring path = std::wstring(temp) + name;
  zvtextgen::Options o;
  o.targetBytes = bytes;
  o.sizeUnit = zvtextgen::SizeUnit::Gbk;
  std::string gbk;
  if (!zvtextgen::ToGbk(zvtextgen::Generate(o).text, gbk)) return std::wstring();
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, gbk.data(), static_cast<DWORD>(gbk.size()), &written, nullptr);
  CloseHandle(f);
  return path;
}

struct Open {
  double ms = -1;
  double peakMiB = 0;
};

// BookList::OpenBook to the first page painted in the view.
Open OpenToFirstPage(BookList& list, const std::wstring& path, BookBiz** out) {
  Open figures;
  int result = 0;
  const double t0 = Now();
  BookBiz* book = list.OpenBook(path.c_str(), &result);
  if (!book || !s_view) return figures;
  RECT client = {};
  GetClientRect(s_view->ViewWindow(), &client);
  book->GetFrame()->SetViewRect(client);
  while (!s_view->shown && Now() - t0 < 60000) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  RedrawWindow(s_view->ViewWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (s_view->shown) figures.ms = Now() - t0;
  figures.peakMiB = PeakPrivateMiB();
  *out = book;
  return figures;
}

struct Turns {
  double median = 0, slowest = 0;
};

// NextPage to the painted page, forward and back again at the end.
Turns TimeTurns(BookBiz* book) {
  std::vector<double> times;
  bool forward = true;
  for (int i = 0; i < 40; ++i) {
    if (!book->CanTurn(forward)) forward = !forward;
    const double t0 = Now();
    if (forward) {
      book->NextPage();
    } else {
      book->PrevPage();
    }
    Pump();
    RedrawWindow(s_view->ViewWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    times.push_back(Now() - t0);
  }
  std::sort(times.begin(), times.end());
  Turns t;
  t.median = times[times.size() / 2];
  t.slowest = times.back();
  return t;
}

}  // namespace

int main() {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  CWString tests(self);
  tests = tests.Left(tests.ReverseFind(L'\\'));
  OverrideProgramFolder(tests.Left(tests.ReverseFind(L'\\')) + L"\\program");
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring conf = std::wstring(temp) + L"book_bench_conf";
  CreateDirectoryW(conf.c_str(), nullptr);
  OverrideConfDir(conf.c_str());
  if (!RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"})) {
    std::printf("the program's modules cannot be loaded\n");
    return 1;
  }
  SetBookViewMaker(MakeBenchView);

  struct Size {
    const char* name;
    const wchar_t* file;
    uint64_t bytes;
    double target;
  } sizes[] = {{"1 MiB", L"book_bench_1m.txt", 1048576, 150}, {"100 MiB", L"book_bench_100m.txt", 104857600, 1000}};

  std::printf("%-8s %12s %12s %14s %12s %12s %12s %12s\n", "book", "cold ms", "warm ms",
              "peak MiB", "turn1 med", "turn1 max", "turn2 med", "turn2 max");
  double figures[2][7] = {};
  for (int s = 0; s < 2; ++s) {
    const std::wstring path = WriteBook(sizes[s].file, sizes[s].bytes);
    if (path.empty()) {
      std::printf("%-8s no GBK conversion on this system\n", sizes[s].name);
      continue;
    }
    BookList list;
    BookBiz* book = nullptr;
    const Open cold = OpenToFirstPage(list, path, &book);
    Turns two, one;
    if (book) {
      two = TimeTurns(book);
      book->TogglePageMode();
      Pump();
      one = TimeTurns(book);
    }
    list.CloseAll();
    s_view = nullptr;
    book = nullptr;
    const Open warm = OpenToFirstPage(list, path, &book);
    list.CloseAll();
    s_view = nullptr;
    double* f = figures[s];
    f[0] = cold.ms;
    f[1] = warm.ms;
    f[2] = std::max(cold.peakMiB, warm.peakMiB);
    f[3] = one.median;
    f[4] = one.slowest;
    f[5] = two.median;
    f[6] = two.slowest;
    std::printf("%-8s %12.1f %12.1f %14.1f %12.2f %12.2f %12.2f %12.2f\n", sizes[s].name, f[0],
                f[1], f[2], f[3], f[4], f[5], f[6]);
    DeleteFileW(path.c_str());
  }
  std::printf("targets: first page of 100 MiB under 1000 ms, of 1 MiB under 150 ms; a turn under "
              "16 ms; memory under 3 times the file\n");
  std::printf("book_bench open1m_ms=%.1f open100m_ms=%.1f open100m_warm_ms=%.1f peak100m_mib=%.1f "
              "turn_single_ms=%.2f turn_double_ms=%.2f\n",
              figures[0][0], figures[1][0], figures[1][1], figures[1][2], figures[1][3],
              figures[1][5]);
  return 0;
}
