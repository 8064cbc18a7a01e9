// Benchmark of the reading background: what a page turn waits for when the engine asks for the
// picture behind the pages. A miss draws the picture from the colour's pieces (cold: the first
// request, which also loads them; warm: a new size with the pieces loaded); a hit comes from
// the ten-picture cache. Sizes: the 902 x 597 spread and one 451 x 597 page. It reads the
// pieces of the build's installed template folder. Run by hand:
// tools/run-benchmark.sh background_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/BookBkImage.h"
#include "app/ReaderPaths.h"
#include "kit/Gdi.h"
#include "zvbench/BenchClock.h"

namespace {

using zvbench::Now;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Case {
  const char* name;
  BOOL twoPage;
  int width, height;
};

struct Figures {
  double cold = 0, missMedian = 0, missSlowest = 0, hitMedian = 0, hitSlowest = 0;
};

Figures Measure(const Case& c, HDC dc) {
  Figures f;
  CBookBkImage image;
  double t0 = Now();
  image.GetImage(c.twoPage, dc, L"D2E3C7", c.width, c.height, 0, 0, c.width, c.height);
  f.cold = Now() - t0;
  std::vector<double> misses, hits;
  for (int i = 1; i <= 20; ++i) {
    // Each size is new: a miss with the pieces loaded (a window being resized).
    int w = c.width + i;
    t0 = Now();
    image.GetImage(c.twoPage, dc, L"D2E3C7", w, c.height, 0, 0, w, c.height);
    misses.push_back(Now() - t0);
  }
  for (int i = 0; i < 200; ++i) {
    int w = c.width + 20 - (i % 5);  // the last five sizes are cached
    t0 = Now();
    image.GetImage(c.twoPage, dc, L"D2E3C7", w, c.height, 0, 0, w, c.height);
    hits.push_back(Now() - t0);
  }
  f.missMedian = Median(misses);
  f.missSlowest = *std::max_element(misses.begin(), misses.end());
  f.hitMedian = Median(hits);
  f.hitSlowest = *std::max_element(hits.begin(), hits.end());
  return f;
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  // The benchmark lives in the tests folder; the installed copy is its sibling "program".
  CWString exe = GetModulePath(nullptr);
  CWString tests = exe.Left(exe.ReverseFind(L'\\'));
  OverrideProgramFolder(tests.Left(tests.ReverseFind(L'\\')) + L"\\program");
  const CWString probe = TemplateFolder() + L"\\huyan\\page_mm.png";
  if (GetFileAttributesW(probe) == INVALID_FILE_ATTRIBUTES)
    std::printf("note: no pieces at %ls: the pictures are blank\n", probe.GetString());

  kit::CClientDC screen(nullptr);
  const Case cases[] = {{"spread 902x597", TRUE, 902, 597}, {"page 451x597", FALSE, 451, 597}};
  std::printf("%-16s %10s %12s %12s %12s %12s\n", "picture", "cold ms", "miss med", "miss max",
              "hit med", "hit max");
  Figures all[2];
  for (int i = 0; i < 2; ++i) {
    all[i] = Measure(cases[i], screen.Get());
    std::printf("%-16s %10.2f %12.2f %12.2f %12.4f %12.4f\n", cases[i].name, all[i].cold,
                all[i].missMedian, all[i].missSlowest, all[i].hitMedian, all[i].hitSlowest);
  }
  PROCESS_MEMORY_COUNTERS mem = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &mem, sizeof(mem));
  std::printf("targets: miss under 10 ms, hit under 0.1 ms\n");
  std::printf("background_bench spread_cold_ms=%.2f spread_miss_ms=%.2f spread_hit_ms=%.4f "
              "page_cold_ms=%.2f page_miss_ms=%.2f page_hit_ms=%.4f peak_ws_mib=%.1f\n",
              all[0].cold, all[0].missMedian, all[0].hitMedian, all[1].cold, all[1].missMedian,
              all[1].hitMedian, static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
