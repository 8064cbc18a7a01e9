// Benchmark of the scroll bar's thumb drag: a one-second drag of 250 moves (a 250 Hz mouse)
// over a bar in a real host window, with owners that render each position in 0 or 8 ms, with
// and without a time lapse between drag notifications. What the user waits for: the drag
// itself (it lags when every position is rendered) and the settle time from the last move to
// the owner's last rendered position.
// Run by hand: tools/run-benchmark.sh scroll_drag_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkControlRef.h"
#include "bk/BkPanel.h"
#include "ctl/BkScroll.h"

namespace {

// Milliseconds from the performance counter. The frequency is read once, on the first call,
// because it stays fixed while the system runs.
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

// Spins instead of sleeping, so the thread stays as busy as real rendering would keep it and 8 ms
// is not stretched to a system timer tick.
void BusyFor(double ms) {
  double end = Now() + ms;
  while (Now() < end) {
  }
}

// Renders every reported position in `cost` ms.
class CRenderingOwner : public INotify {
 public:
  // Only BKN_VSCROLL counts as a report; the BKN_SCROLL_THUMB sent just before it costs nothing
  // here. The answer 1 accepts the bar's position as proposed.
  int OnNotify(const BkNotifyRecord* r) override {
    if (r->code == BKN_VSCROLL) {
      ++reports;
      last = static_cast<int>(r->data);
      // Taken before the busy wait, so the settle time runs to the arrival of the last report,
      // without the cost of rendering it.
      lastAt = Now();
      double start = Now();
      BusyFor(cost);
      work += Now() - start;
    }
    return 1;
  }
  double cost = 0;
  int reports = 0;
  int last = -1;
  double lastAt = 0;
  double work = 0;
};

struct Run {
  int reports;
  double dragMs, settleMs, workMs;
  bool finalReported;
};

const int kMoves = 250;
const double kMoveEveryMs = 4;

// One press, 250 moves and a release on a bar that already has a range and a page; without a thumb
// there would be nothing to grab. Bar and owner are shared by the runs, so position and counters
// start from zero here.
Run Drag(bktest::CTestHost& host, CBkScroll* bar, CRenderingOwner& owner, int lapse) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", lapse);
  bar->SetAttribute("scroll_time_lapse", text, 0);
  bar->SetPos(0);
  owner.reports = 0;
  owner.work = 0;
  owner.last = -1;
  bktest::CTestHost::Pump();
  RECT thumb = bar->ThumbRect();
  // The thumb is 6 pixels long (600 * 1000 / 100000), so two pixels below its top is still inside
  // it.
  int x = (thumb.left + thumb.right) / 2, y = thumb.top + 2;
  bar->OnLButtonDown(0, x, y);
  double start = Now();
  for (int i = 1; i <= kMoves; ++i) {
    // Due times count from the start of the drag, not from the previous move. With lapse 0 and 8
    // ms per report the moves fall behind and follow each other without waiting, so the drag takes
    // about 2000 ms instead of 1000.
    double due = start + i * kMoveEveryMs;
    while (Now() < due) {
      bktest::CTestHost::Pump();
      ::Sleep(0);
    }
    bar->OnMouseMove(0, x, y + i * 2);  // 500 pixels down
  }
  double dragEnd = Now();
  bar->OnLButtonUp(0, x, y + kMoves * 2, 1);
  // Until the owner has rendered the final position (the deferred notification, if any).
  double limit = Now() + 2000;
  // The button release leaves a deferred notification pending, and its timer needs the message
  // pump to fire. After two seconds the wait gives up and finalReported tells whether the position
  // arrived.
  while ((owner.last != bar->m_position || bar->DragNotifyPending()) && Now() < limit) {
    bktest::CTestHost::Pump();
    ::Sleep(1);
  }
  Run run;
  run.reports = owner.reports;
  run.dragMs = dragEnd - start;
  // A last report sent from within the final move is older than dragEnd; the negative difference
  // counts as no settle time.
  run.settleMs = std::max(0.0, owner.lastAt - dragEnd);
  run.workMs = owner.work;
  run.finalReported = owner.last == bar->m_position;
  return run;
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  bktest::RegisterTestCreators();
  CBkObjectPool& pool = CBkObjectPool::Instance();
  if (!pool.HasTag("scroll")) pool.Register(new bktest::CTestCreator<CBkScroll>("scroll"));

  CBkWnd* root = bktest::LoadLayout("<div><scroll id=\"1\" pos=\"0,0,20,-0\"/></div>");
  if (!root) return 3;
  bktest::CTestHost host;
  host.SetRoot(root);
  HWND window = host.CreateHost(40, 600);
  root->AttachHost(window, nullptr);
  WINDOWPOS wp{nullptr, nullptr, 0, 0, 40, 600, 0};
  root->Move(&wp);
  auto* bar = dynamic_cast<CBkScroll*>(root->FindChildById(1));
  if (!bar) return 4;
  CRenderingOwner owner;
  bar->SetNotify(&owner);
  // The range comes first: SetPage lays out the thumb, which exists only while the page is smaller
  // than the range.
  bar->m_range = 100000;
  bar->SetPage(1000);

  const int lapses[] = {0, 50, 100, 200};
  const double costs[] = {0, 8};
  std::printf("drag: %d moves, one every %.0f ms, over a 600-pixel bar\n", kMoves, kMoveEveryMs);
  std::printf("%-8s %-6s %8s %10s %10s %10s %10s %10s %6s\n", "owner", "lapse", "reports",
              "drag cold", "drag warm", "settle", "settle w", "work ms", "final");
  std::string line = "scroll_drag moves=250";
  for (double cost : costs) {
    owner.cost = cost;
    for (int lapse : lapses) {
      std::vector<Run> runs;
      for (int i = 0; i < 3; ++i) runs.push_back(Drag(host, bar, owner, lapse));
      std::vector<Run> warm(runs.begin() + 1, runs.end());
      std::sort(warm.begin(), warm.end(), [](const Run& a, const Run& b) { return a.dragMs < b.dragMs; });
      // The first of the three runs is the cold one. Of the two warm runs, sorted by drag time,
      // index 1 is the slower.
      const Run& w = warm[warm.size() / 2];
      bool allFinal = true;
      for (const Run& r : runs) allFinal = allFinal && r.finalReported;
      std::printf("%-8s %-6d %8d %10.1f %10.1f %10.1f %10.1f %10.1f %6s\n",
                  cost > 0 ? "8 ms" : "free", lapse, w.reports, runs[0].dragMs, w.dragMs,
                  runs[0].settleMs, w.settleMs, w.workMs, allFinal ? "yes" : "NO");
      char part[160];
      std::snprintf(part, sizeof part, " cost%.0f_lapse%d_reports=%d cost%.0f_lapse%d_drag_ms=%.1f"
                    " cost%.0f_lapse%d_settle_ms=%.1f",
                    cost, lapse, w.reports, cost, lapse, w.dragMs, cost, lapse, w.settleMs);
      line += part;
    }
  }
  PROCESS_MEMORY_COUNTERS mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &mem, sizeof(mem));
  std::printf("peak working set: %.1f MiB (one process)\n",
              static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  char tail[64];
  std::snprintf(tail, sizeof tail, " peak_ws_mib=%.1f",
                static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  std::printf("%s%s\n", line.c_str(), tail);

  // The controls go back and the pool is emptied before GDI+ shuts down, since GDI+ objects must
  // not outlive it.
  host.SetRoot(nullptr);
  GiveBackControl(root);
  pool.Clear();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
