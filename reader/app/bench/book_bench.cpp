// Benchmark of one document through the list of open books with the real frame and text
// engine: the open of a generated GBK book (100 MiB and 1 MiB) to its first page painted in a
// view window, cold (first open of the file) and warm (again, with its stored page tables); a
// page turn from the command to the painted page in single and two-page mode (median and
// slowest of 40); the peak private memory of this process and of the split programs after
// the open. Spreads turned by command turn at once here (the view's page-turn effect is the
// view's), so no effect frame is timed. Run by hand: tools/run-benchmark.sh book_bench
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "zvbench/BenchClock.h"
#include "zvbench/BenchSession.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/RecordingBookView.h"

namespace {

using zvbench::Now;
using zvbench::Pump;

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
  zvbench::CRecordingBookView* view = zvbench::LastRecordingView();
  if (!book || !view) return figures;
  RECT client = {};
  GetClientRect(view->ViewWindow(), &client);
  book->GetFrame()->SetViewRect(client);
  zvbench::PumpUntil([&] { return view->FirstPageShown(); }, 60000);
  RedrawWindow(view->ViewWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (view->FirstPageShown()) figures.ms = Now() - t0;
  figures.peakMiB = zvbench::CPeakMemory().TotalMiB();
  *out = book;
  return figures;
}

// NextPage to the painted page, forward and back again at the end.
zvbench::Spread TimeTurns(BookBiz* book) {
  HWND window = zvbench::LastRecordingView()->ViewWindow();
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
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    times.push_back(Now() - t0);
  }
  return zvbench::SpreadOf(times);
}

}  // namespace

int main() {
  zvbench::CBenchSession session(L"book_bench");
  if (!session.Ready()) return 1;
  zvbench::UseRecordingViews(L"book_bench", RECT{0, 0, 1000, 720});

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
    const std::wstring path =
        zvbench::WriteNovel(zvbench::TempPath(sizes[s].file), sizes[s].bytes,
                            zvbench::BookEncoding::Gbk);
    if (path.empty()) {
      std::printf("%-8s no GBK conversion on this system\n", sizes[s].name);
      continue;
    }
    BookList list;
    BookBiz* book = nullptr;
    const Open cold = OpenToFirstPage(list, path, &book);
    zvbench::Spread two, one;
    if (book) {
      two = TimeTurns(book);
      book->TogglePageMode();
      Pump();
      one = TimeTurns(book);
    }
    list.CloseAll();
    book = nullptr;
    const Open warm = OpenToFirstPage(list, path, &book);
    list.CloseAll();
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
