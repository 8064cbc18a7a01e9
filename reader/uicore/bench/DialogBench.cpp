// Host-dialog benchmark (run by hand, not a test): a dialog of 200 controls from its layout
// file of the test theme to shown (created, laid out, shown and painted once), and a full
// repaint of it. Cold is the first dialog of the process, warm the median of the others.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestSupport.h"
#include "ctl/ThemeResources.h"
#include "dialog/BkDialog.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  bktest::RegisterTestCreators();
  SetThemeDirectory(glinttest::GeneratedFolder() + L"\\folder\\default");

  const int kDialogs = 6, kRepaints = 30;
  std::vector<double> shown, repaint;
  int controls = 0;
  for (int i = 0; i < kDialogs; ++i) {
    auto dialog = std::make_unique<CBkDialog>();
    double t0 = Now();
    HWND w = dialog->CreateFromXml(L"bench_dialog.xml", nullptr);
    if (!w) {
      std::printf("bench_dialog.xml of the test theme could not be built\n");
      return 3;
    }
    dialog->ShowDialog(TRUE);
    ::UpdateWindow(w);
    ::GdiFlush();
    shown.push_back(Now() - t0);
    controls = dialog->GetChildCount();
    if (i == 0) {
      for (int r = 0; r < kRepaints; ++r) {
        double s = Now();
        dialog->CBkWnd::Invalidate();
        ::UpdateWindow(w);
        ::GdiFlush();
        repaint.push_back(Now() - s);
      }
    }
    // Destroying a shown window is slow under Wine and not what is measured.
    ::DestroyWindow(w);
  }

  PROCESS_MEMORY_COUNTERS mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &mem, sizeof(mem));
  double shownCold = shown.front();
  double shownWarm = Median(std::vector<double>(shown.begin() + 1, shown.end()));
  double repaintCold = repaint.front();
  double repaintWarm = Median(std::vector<double>(repaint.begin() + 1, repaint.end()));
  std::printf("%-44s %10s %10s %10s\n", "what (800 x 300)", "cold ms", "warm ms", "target ms");
  std::printf("%-44s %10.2f %10.2f %10d\n", "dialog of controls: layout file to shown", shownCold,
              shownWarm, 100);
  std::printf("%-44s %10.2f %10.2f %10s\n", "full repaint", repaintCold, repaintWarm, "");
  std::printf("controls %d, peak working set %.1f MiB\n", controls,
              mem.PeakWorkingSetSize / 1048576.0);
  std::printf("dialog_bench controls=%d shown_cold_ms=%.2f shown_warm_ms=%.2f "
              "repaint_cold_ms=%.2f repaint_warm_ms=%.2f peak_ws_mib=%.1f\n",
              controls, shownCold, shownWarm, repaintCold, repaintWarm,
              mem.PeakWorkingSetSize / 1048576.0);
  CBkObjectPool::Instance().Clear();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
