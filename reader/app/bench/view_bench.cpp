// Benchmark of one document through the reader's own view: BookList::OpenBook of a generated
// GBK book (1 MiB and 100 MiB) into the view of a main.xml window (BookUI, the real frame and
// text engine) to its first page painted, cold (the first open of the file) and warm (again,
// with its stored page tables); a page turn from the key command to the painted page in single
// and two-page mode (median and slowest of 40); the peak private memory of this process and of
// every split program. Spreads turn at once (no page-turn effect runs), so no effect frame is
// timed. Before the first open the document engines are readied as the reader's start readies
// them (EngineWarmUp, timed apart; --bare-start leaves it out, the first open then loads them).
// Run by hand: tools/run-benchmark.sh view_bench [--quick] [--stages] [--messages] [--bare-start]
// --stages also breaks each open down by the road's own timing marks and three phases (the call,
// the wait for the first page, the last paint); --messages adds each phase's time by window
// message (its hooks slow every message under Wine: compare its figures with each other only).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookUI.h"
#include "app/EngineWarmUp.h"
#include "apptest/ReaderTestHost.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"

#include "zvbench/BenchClock.h"
#include "zvbench/MessageProfile.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/TraceMarks.h"

namespace {

using apptest::ReaderTestHost;

using zvbench::Now;
// Private bytes at their peak: this process and every split program; the split programs' peaks
// are also sampled while the open runs (they end when the split is done).
using MemoryWatch = zvbench::CPeakMemory;

void PaintNow(ReaderTestHost& host) {
  RedrawWindow(host.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Messages one at a time, through the loop's filters, until done() holds: the clock stops at
// the message that brought it, not after the rest of the queue.
bool PumpEachUntil(const std::function<bool()>& done, DWORD timeoutMs,
                   zvbench::CMessageProfile* profile) {
  const DWORD start = GetTickCount();
  wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop();
  MSG msg;
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return done();
    }
    if (loop && loop->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    if (profile) profile->Dispatch(msg);
    else DispatchMessageW(&msg);
  }
  return true;
}

// The stage breakdown of --stages: the marks of the road and where each phase's time went.
struct Stages {
  zvbench::CTraceMarks marks;
  zvbench::CMessageProfile profile;
  struct Phase {
    const char* name;
    double ms;
    std::vector<zvbench::CMessageProfile::Row> rows;
  };
  std::vector<Phase> phases;
  double t0 = 0, last = 0;
  bool byMessage = false;

  void Begin() {
    marks.Take();
    profile.Clear();
    phases.clear();
    if (byMessage) profile.Start();
    t0 = last = Now();
  }
  void EndPhase(const char* name) {
    const double now = Now();
    phases.push_back({name, now - last, profile.Rows(1.0)});
    profile.Clear();
    last = now;
  }
  void Print(const char* title) {
    profile.Stop();
    std::printf("\n%s: timing marks (ms from the call)\n", title);
    for (const zvbench::CTraceMarks::Mark& m : marks.Take()) {
      std::printf("  %8.1f %s %ls\n", m.at - t0, m.uiThread ? " " : "*", m.text.c_str());
    }
    for (const Phase& phase : phases) {
      double inside = 0;
      for (const auto& row : phase.rows) inside += row.ms;
      if (!byMessage) {
        std::printf("%s: %s %.1f ms\n", title, phase.name, phase.ms);
        continue;
      }
      std::printf("%s: %s %.1f ms, %.1f in messages:\n", title, phase.name, phase.ms, inside);
      for (const auto& row : phase.rows)
        std::printf("  %8.1f ms %5d x  %s\n", row.ms, row.count, row.what.c_str());
    }
  }
};

struct Open {
  double ms = -1;
  double peakMiB = 0;
};

// The open through the list into the view, to the first page painted.
Open OpenToFirstPage(ReaderTestHost& host, const std::wstring& path, MemoryWatch* memory,
                     Stages* stages = nullptr, const char* title = "") {
  Open figures;
  int result = 0;
  if (stages) stages->Begin();
  const double t0 = Now();
  BookBiz* book = host.Open(path, &result);
  if (stages) stages->EndPhase("the open call");
  BookUI* view = host.CurrentView();
  if (!book || !view) {
    std::printf("open failed: result %d\n", result);
    return figures;
  }
  // The engine reports its first page shown (the reading clock takes the file size then) in
  // the message that writes it; what is still invalid is painted at once.
  bool shown = PumpEachUntil([&] { return view->GetReadingClock().fileSize > 0; }, 60000,
                             stages && stages->byMessage ? &stages->profile : nullptr);
  if (stages) stages->EndPhase("to the first page written");
  PaintNow(host);
  if (shown) figures.ms = Now() - t0;
  if (stages) {
    stages->EndPhase("the last paint");
    stages->Print(title);
  }
  for (int i = 0; i < 20; ++i) {
    memory->Sample();
    apptest::PumpFor(10);
  }
  figures.peakMiB = memory->TotalMiB();
  return figures;
}

struct Turns {
  double median = 0, slowest = 0;
};

// A key command (Right: the next page, Left: the previous at the end) to the painted page.
Turns TimeTurns(ReaderTestHost& host, int count) {
  BookBiz* book = host.CurrentBook();
  BookUI* view = host.CurrentView();
  std::vector<double> times;
  bool forward = true;
  for (int i = 0; i < count && book && view; ++i) {
    if (!book->CanTurn(forward)) forward = !forward;
    const int before = book->GetCurrentPage();
    const double t0 = Now();
    view->OnKeyCommand(forward ? VK_RIGHT : VK_LEFT);
    apptest::PumpUntil([&] { return book->GetCurrentPage() != before; }, 5000);
    PaintNow(host);
    times.push_back(Now() - t0);
  }
  Turns t;
  if (times.empty()) return t;
  std::sort(times.begin(), times.end());
  t.median = times[times.size() / 2];
  t.slowest = times.back();
  return t;
}

void SettleSplit(ReaderTestHost& host) {
  // Let the background layout of the spread's pages go on a little, as a reader would.
  apptest::PumpFor(300);
  PaintNow(host);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false, staged = false, byMessage = false, bareStart = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    if (std::strcmp(argv[i], "--stages") == 0) staged = true;
    if (std::strcmp(argv[i], "--messages") == 0) staged = byMessage = true;
    if (std::strcmp(argv[i], "--bare-start") == 0) bareStart = true;
  }
  apptest::ReaderTestSession session;
  if (!session.Problem().empty()) {
    std::printf("start-up incomplete: %ls\n", session.Problem().c_str());
    return 1;
  }
  if (!bareStart) {
    const double t0 = zvbench::Now();
    { EngineWarmUp warmUp; }  // joined: the engines are ready
    std::printf("engines readied as the reader's start does: %.1f ms (in no figure below)\n",
                zvbench::Now() - t0);
  }
  struct Size {
    const char* name;
    const wchar_t* file;
    unsigned long long bytes;
  } sizes[] = {{"1 MiB", L"view_bench_1m.txt", 1048576ull},
               {"100 MiB", L"view_bench_100m.txt", 104857600ull}};
  const int count = quick ? 1 : 2;
  Stages stages;
  stages.byMessage = byMessage;
  if (staged && !stages.marks.Start(session.ConfFolder() + L"\\log")) {
    std::printf("the log takes no timing marks\n");
    staged = false;
  }

  std::printf("%-8s %10s %10s %10s %10s %10s %10s %10s %10s\n", "book", "cold ms", "warm ms",
              "peak MiB", "x file", "one med", "one max", "two med", "two max");
  double figures[2][8] = {};
  for (int s = 0; s < count; ++s) {
    const std::wstring path =
        apptest::WriteNovel(sizes[s].file, sizes[s].bytes, apptest::BookEncoding::Gbk, 20240611);
    if (path.empty()) {
      std::printf("%-8s no GBK conversion on this system\n", sizes[s].name);
      continue;
    }
    ReaderTestHost host;
    if (!host.Create(1000, 660)) {
      std::printf("main.xml does not build\n");
      return 1;
    }
    MemoryWatch memory;
    std::string title = std::string(sizes[s].name) + " cold";
    const Open cold = OpenToFirstPage(host, path, &memory, staged ? &stages : nullptr, title.c_str());
    SettleSplit(host);
    const Turns two = TimeTurns(host, 40);
    host.CurrentView()->OnKeyCommand(VK_F5);  // single page
    apptest::PumpUntil([&] { return host.CurrentBook()->GetPageMode() == ZQ_PAGEMODE_SINGLE; }, 5000);
    SettleSplit(host);
    const Turns one = TimeTurns(host, 40);
    host.CurrentView()->OnKeyCommand(VK_F5);  // back to the spread the next open starts in
    apptest::PumpFor(100);
    host.CloseCurrent();
    title = std::string(sizes[s].name) + " warm";
    const Open warm = OpenToFirstPage(host, path, &memory, staged ? &stages : nullptr, title.c_str());
    host.CloseCurrent();
    double* f = figures[s];
    f[0] = cold.ms;
    f[1] = warm.ms;
    f[2] = std::max(cold.peakMiB, warm.peakMiB);
    f[3] = f[2] * 1048576.0 / static_cast<double>(sizes[s].bytes);
    f[4] = one.median;
    f[5] = one.slowest;
    f[6] = two.median;
    f[7] = two.slowest;
    std::printf("%-8s %10.1f %10.1f %10.1f %10.2f %10.2f %10.2f %10.2f %10.2f\n", sizes[s].name,
                f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    DeleteFileW(path.c_str());
  }
  std::printf("targets: first page of 100 MiB under 1000 ms, of 1 MiB under 150 ms; a turn under "
              "16 ms; memory under 3 times the file\n");
  std::printf("view_bench open1m_ms=%.1f open1m_warm_ms=%.1f open100m_ms=%.1f open100m_warm_ms=%.1f "
              "peak100m_mib=%.1f turn_single_ms=%.2f turn_single_max_ms=%.2f turn_double_ms=%.2f "
              "turn_double_max_ms=%.2f\n",
              figures[0][0], figures[0][1], figures[1][0], figures[1][1], figures[1][2],
              figures[0][4], figures[0][5], figures[0][6], figures[0][7]);
  return 0;
}
