// Benchmark of the tab strip: a 20-tab strip (pages of their own, page buttons after the tabs,
// a front and a backend panel) in a real host window, resized from 1600 down to 200 pixels
// and back in 20-pixel steps; each step is laid out and painted (the window updated). Cold is
// the first step, warm the rest. Run by hand under Wine and Xvfb:
//   build/wine-run build/tests/tabstrip_bench.exe
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "TestHost.h"
#include "bk/BkControlRef.h"
#include "bk/BkPanel.h"
#include "ctl/BkCreator.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkTabControl.h"
#include "glint/TinyXml.h"

namespace {

// Milliseconds from the performance counter. The frequency is read once, on the first call. At
// 10,000,000 ticks a second, 25,000 ticks are 2.5 ms.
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

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: for 140 steps, element 70.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Layout() {
  std::string s =
      "<tabcontrol tabwidth=\"120\" tabheight=\"28\" tabminsize=\"60\" tabmarginx=\"2\" "
      "pagealign=\"allbackend\" pagewidth=\"20\" pageheight=\"28\" crbg=\"F0F0F0\">"
      "<front size=\"40\" crbg=\"C0C0C0\"/><backend minsize=\"60\" crbg=\"A0A0A0\"/>";
  for (int i = 0; i < 20; ++i) {
    char tab[256];
    // Each tab gets its own colour without one channel carrying into the next: the last, i = 19,
    // is 927C66.
    std::snprintf(tab, sizeof tab,
                  "<tabitem crbg=\"%06X\"><div pos=\"4,4,-4,-4\" crbg=\"FFFFFF\"/></tabitem>",
                  0x203040 + i * 0x060402);
    s += tab;
  }
  return s + "</tabcontrol>";
}

}  // namespace

// Exit codes: 1 without a host window, 2 when the layout does not parse, 3 when the control cannot
// be made or loaded.
int main() {
  CBkObjectPool& pool = CBkObjectPool::Instance();
  // Only the classes this strip uses are registered, and this has to happen before the first
  // control is created by tag.
  RegisterCreatorOf<CBkTabControl>(pool, "tabcontrol");
  RegisterCreatorOf<CBkTabItem>(pool, "tabitem");
  RegisterCreatorOf<CBkTabItemPanel>(pool, "tabitempanel");
  RegisterCreatorOf<CBkImageBtnWnd>(pool, "imgbtn");
  RegisterCreatorOf<CBkDiv>(pool, "div");

  bktest::CTestHost host;
  if (!host.CreateHost(1600, 200)) {
    std::fprintf(stderr, "no host window\n");
    return 1;
  }
  Glint::TinyXml doc;
  std::string xml = Layout();
  // The clock starts after the layout text is built, so the load time covers parsing, creating,
  // loading and attaching.
  double start = Now();
  if (!doc.Parse(xml.c_str())) return 2;
  CBkWnd* tc = pool.CreateByTag("tabcontrol");
  if (!tc || !tc->Load(doc.RootElement())) return 3;
  tc->AttachHost(host.m_hWnd, nullptr);
  host.SetRoot(tc);
  double load = Now() - start;

  std::vector<int> widths;
  // 71 widths going down and 70 coming back make 141 steps. The way back starts at 220, so 200 is
  // not measured twice in a row.
  for (int w = 1600; w >= 200; w -= 20) widths.push_back(w);
  for (int w = 220; w <= 1600; w += 20) widths.push_back(w);
  std::vector<double> steps;
  int slowestWidth = 0;
  double slowest = 0;
  for (int w : widths) {
    double t0 = Now();
    // Only the control is resized; the host window keeps its 1600 by 200.
    WINDOWPOS wp{nullptr, nullptr, 0, 0, w, 200, 0};
    tc->Move(&wp);
    ::InvalidateRect(host.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(host.m_hWnd);
    // UpdateWindow paints before it returns, so the time taken here includes the painting as well
    // as the layout.
    double t = Now() - t0;
    steps.push_back(t);
    // The first step is the cold one and is kept out of the slowest warm time.
    if (steps.size() > 1 && t > slowest) {
      slowest = t;
      slowestWidth = w;
    }
  }
  // The width list is never empty, so there is a first step to skip.
  std::vector<double> warm(steps.begin() + 1, steps.end());
  PROCESS_MEMORY_COUNTERS mem{};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &mem, sizeof mem);

  std::printf("%-34s %10s\n", "step", "ms");
  std::printf("%-34s %10.3f\n", "load 20 tabs", load);
  std::printf("%-34s %10.3f\n", "resize + paint, cold (first)", steps.front());
  std::printf("%-34s %10.3f\n", "resize + paint, warm median", Median(warm));
  std::printf("%-34s %10.3f  (at %d px)\n", "resize + paint, warm slowest", slowest, slowestWidth);
  std::printf("%-34s %10zu\n", "steps", steps.size());
  std::printf("%-34s %10.1f\n", "peak working set (MB)", mem.PeakWorkingSetSize / 1048576.0);
  std::printf("tabstrip_resize_median_ms=%.3f\n", Median(warm));

  // The host lets go of the control before it is given back, and the pool is cleared last, once
  // the window is gone.
  host.SetRoot(nullptr);
  GiveBackControl(tc);
  ::DestroyWindow(host.m_hWnd);
  pool.Clear();
  return 0;
}
