// Floating-window benchmark (run by hand, not a test): full repaints of an opaque and of a
// layered 400 x 600 window of 120 controls, shown. Cold is the first repaint, warm the median
// of the others.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestSupport.h"
#include "ctl/BkFloatingWindow.h"
#include "ctl/ThemeResources.h"

namespace {

// Turns the performance counter's ticks into milliseconds. The starting point is arbitrary, so
// only the difference between two calls is meaningful.
double Now() {
  LARGE_INTEGER f, c;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Takes a copy, so sorting leaves the caller's samples in their order. The 29 warm samples give
// index 14, the exact middle; an even count gives the upper of the two middle values.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Layout(const char* alpha) {
  std::string text = std::string("<div width=\"400\" height=\"600\" crbg=\"FFFFFF\" alpha=\"") +
                     alpha + "\">";
  for (int i = 0; i < 120; ++i) {
    // Eight columns on a 50 x 40 grid make 15 rows. The last control, i = 119, starts at 350,560
    // and ends at 395,595, inside the 400 x 600 root.
    int x = (i % 8) * 50, y = (i / 8) * 40;
    char row[160];
    std::snprintf(row, sizeof(row),
                  "<ctl id=\"%d\" pos=\"%d,%d,%d,%d\" crbg=\"%06X\"/>", i + 1, x, y, x + 45,
                  y + 35, (i * 0x10203) & 0xFFFFFF);
    text += row;
  }
  return text + "</div>";
}

// Cold and warm milliseconds of a full repaint; false when the window cannot be built.
bool Repaints(const char* alpha, double* cold, double* warm) {
  // Declared before the window, so the window is destroyed first and the folder object outlives
  // it.
  glinttest::TempFolder folder;
  folder.Write(L"bench_float.xml", Layout(alpha));
  SetThemeDirectory(folder.Path());
  CBkFloatingWindow window;
  HWND w = window.CreateFromXml(L"bench_float.xml", nullptr);
  if (!w) return false;
  // Showing and painting once here keeps the window's first appearance out of the timed samples.
  window.Show(true);
  ::UpdateWindow(w);
  std::vector<double> times;
  for (int r = 0; r < 30; ++r) {
    double s = Now();
    // Invalidating gives UpdateWindow something to paint, and the paint runs before that call
    // returns. GdiFlush then completes batched drawing, so its cost falls inside the sample.
    window.CBkWnd::Invalidate();
    ::UpdateWindow(w);
    ::GdiFlush();
    times.push_back(Now() - s);
  }
  *cold = times.front();
  *warm = Median(std::vector<double>(times.begin() + 1, times.end()));
  SetThemeDirectory(L"");
  return true;
}

}  // namespace

int main() {
  bktest::RegisterTestCreators();
  double opaqueCold = 0, opaqueWarm = 0, layeredCold = 0, layeredWarm = 0;
  if (!Repaints("256", &opaqueCold, &opaqueWarm) || !Repaints("200", &layeredCold, &layeredWarm)) {
    std::printf("the floating window could not be built\n");
    return 3;
  }
  PROCESS_MEMORY_COUNTERS mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &mem, sizeof(mem));
  std::printf("%-40s %10s %10s %10s\n", "repaint (400 x 600, 120 controls)", "cold ms", "warm ms",
              "target ms");
  std::printf("%-40s %10.2f %10.2f %10d\n", "opaque", opaqueCold, opaqueWarm, 16);
  std::printf("%-40s %10.2f %10.2f %10d\n", "layered (alpha 200)", layeredCold, layeredWarm, 16);
  std::printf("peak working set %.1f MB\n", mem.PeakWorkingSetSize / 1048576.0);
  std::printf("floating_repaint_ms=%.2f\n", std::max(opaqueWarm, layeredWarm));
  return 0;
}
