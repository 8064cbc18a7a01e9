// Benchmark of the control model: a layout of about 300 controls is created, laid out and
// painted into a 1024 x 768 back buffer, whole and for one small invalidated rectangle.
// Run by hand: tools/run-benchmark.sh bkcore_paint_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Doubles.h"
#include "bk/BkControlRef.h"
#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"
#include "glint/TinyXml.h"

namespace {

// Builds layout text, loads it into a control tree and drives the root by hand, first with
// repeated moves and then with paints into a memory DC under two clip regions. Time wraps each
// step and takes its milliseconds from Now. GDI+ and the test creators must be ready before the
// load, and the root must have its full size back before the paints. At the end the tree is given
// back before its creators are cleared.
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

std::string Layout(int rows, int columns) {
  std::string xml = "<div crbg=\"F0F0F0\">";
  char buf[256];
  int id = 1;
  for (int r = 0; r < rows; ++r) {
    // A row takes 36 of every 38 pixels: row 19 runs from 722 to 758 and still fits the height of
    // 768. Row ids start at 1000, clear of the control ids 1 to 300.
    std::snprintf(buf, sizeof buf, "<div id=\"%d\" pos=\"0,%d,-0,%d\" crbg=\"DDDDEE\">", 1000 + r,
                  r * 38, r * 38 + 36);
    xml += buf;
    for (int c = 0; c < columns; ++c) {
      // Column 14 spans 956 to 1020, inside the width of 1024. The colour bytes reach 228 and 238
      // at most, so the masks cut nothing at this size.
      std::snprintf(buf, sizeof buf,
                    "<ctl id=\"%d\" pos=\"%d,2,%d,-2\" crbg=\"%02X%02X80\" tooltip=\"t\"/>", id++,
                    4 + c * 68, 4 + c * 68 + 64, (r * 12) & 0xFF, (c * 17) & 0xFF);
      xml += buf;
    }
    xml += "</div>";
  }
  return xml + "</div>";
}

struct Figures {
  double cold = 0;
  double median = 0;
};

// Needs at least one run, since the first is read as the cold time.
template <class F>
Figures Time(int runs, F&& body) {
  Figures f;
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    double start = Now();
    body();
    t.push_back(Now() - start);
  }
  f.cold = t.front();
  std::sort(t.begin() + 1, t.end());
  // Only the runs after the first are sorted, but the index counts the whole vector: 21 runs give
  // t[10], the tenth of 20 warm times. A single run gives the cold time again.
  f.median = t[t.size() / 2];
  return f;
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  bktest::RegisterTestCreators();
  const int rows = 20, columns = 15;
  std::string xml = Layout(rows, columns);

  CBkWnd* root = nullptr;
  Figures load = Time(1, [&] { root = bktest::LoadLayout(xml.c_str()); });
  if (!root) return 3;
  int controls = 1;
  // The casts are unchecked and rely on the div elements of the layout being made as panels. The
  // count is 1 root + 20 rows + 300 controls = 321.
  auto* panel = static_cast<CBkPanel*>(root);
  for (int i = 0; i < panel->GetChildCount(); ++i)
    controls += 1 + static_cast<CBkPanel*>(panel->GetChildAt(i))->GetChildCount();

  WINDOWPOS wp{nullptr, nullptr, 0, 0, 1024, 768, 0};
  Figures layout = Time(21, [&] {
    wp.cx = wp.cx == 1024 ? 1023 : 1024;  // a real resize every time
    root->Move(&wp);
  });
  // The 21 flips started from 1024 and so ended on 1023; the paints need the full width.
  wp.cx = 1024;
  root->Move(&wp);

  MemoryDc back;
  back.Prepare(RECT{0, 0, 1024, 768}, nullptr, false);
  HDC dc = back.Dc();
  // The old clip is dropped first because intersecting can only narrow it. The flush makes GDI
  // carry out its queued calls inside the timed span.
  Figures whole = Time(21, [&] {
    ::SelectClipRgn(dc, nullptr);
    ::IntersectClipRect(dc, 0, 0, 1024, 768);
    root->Paint(&dc);
    ::GdiFlush();
  });
  // One control's worth of the screen, as a hover change asks for.
  RECT small{300, 200, 340, 230};
  Figures part = Time(201, [&] {
    ::SelectClipRgn(dc, nullptr);
    ::IntersectClipRect(dc, small.left, small.top, small.right, small.bottom);
    root->Paint(&dc);
    ::GdiFlush();
  });
  ::SelectClipRgn(dc, nullptr);

  PROCESS_MEMORY_COUNTERS mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &mem, sizeof(mem));

  std::printf("%-34s %10s %10s %10s\n", "step", "cold ms", "warm ms", "target ms");
  std::printf("%-34s %10.3f %10s %10s\n", "create and load the layout", load.cold, "-", "-");
  std::printf("%-34s %10.3f %10.3f %10s\n", "lay out the whole tree", layout.cold, layout.median,
              "-");
  std::printf("%-34s %10.3f %10.3f %10s\n", "paint 1024x768 whole", whole.cold, whole.median, "10");
  std::printf("%-34s %10.3f %10.3f %10s\n", "paint one 40x30 rectangle", part.cold, part.median,
              "1");
  std::printf("controls: %d, peak working set: %.1f MiB (one process)\n", controls,
              static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  std::printf(
      "bkcore_paint controls=%d load_ms=%.3f layout_ms=%.3f whole_cold_ms=%.3f whole_ms=%.3f "
      "small_cold_ms=%.3f small_ms=%.3f peak_ws_mib=%.1f\n",
      controls, load.cold, layout.median, whole.cold, whole.median, part.cold, part.median,
      static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));

  // Clearing the pool destroys what the creators made and the creators too, so the root must go
  // back first.
  GiveBackControl(root);
  CBkObjectPool::Instance().Clear();
  back.Free();
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
