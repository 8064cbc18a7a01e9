// Page-turn benchmark (run by hand, not a test): each page turn over a 902 x 597 spread whose
// new page is a page view showing a page. The first frame includes the start (the snapshot)
// and the capture of the new page; the others are timed one by one (median and slowest).
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "effects/EffectObject.h"
#include "effects/TurnPage.h"
#include "pageview/PageView.h"

namespace {

// Writes a small page to a temporary file, loads it in a page view inside a host window and runs
// six page-turn effects over it one after another. Run steps an effect by hand until it lets go of
// its target and collects the frame times. The page must have finished loading before the first
// effect starts, since the effects take their new page from that view. The effects are destroyed
// before the view, the host window and GDI+.
const int kW = 902, kH = 597;

double Now() {
  LARGE_INTEGER f, c;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Runs at least one round, even for 0 ms. The signed difference survives the wrap of the tick
// count: with until = 5 and now = 0xFFFFFFFE it is still 7.
void Pump(DWORD ms) {
  DWORD until = ::GetTickCount() + ms;
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    ::Sleep(1);
  } while (static_cast<int>(until - ::GetTickCount()) > 0);
}

// Counts completed loads; main polls the count between pumps.
struct CLoads : pv::IPageViewEvents {
  void OnDocumentComplete(pv::CPageView&, const CWString&) override { ++completed; }
  int completed = 0;
};

// Answers with the window of the page view, set by main, in place of the test control's own
// answer.
class CWindowTarget : public bktest::CTestControl {
 public:
  HWND GetRealHwnd() override { return real; }
  HWND real = nullptr;
};

struct Figures {
  double first = 0, median = 0, slowest = 0;
  int frames = 0;
};

Figures Run(CBkEffectObject* e, HWND host, CWindowTarget* target) {
  e->SetAttribute("play-time", "1000000", 1);
  e->SetAttribute("frame-interval", "10", 1);
  Figures f;
  // The clock starts before Setup, so the first figure holds set-up, start and one frame together.
  double t0 = Now();
  e->Setup(host, 0, 0, 0, kW, kH, 0, 0, 0, 0, target, nullptr, 0);
  e->Start();
  // Frames are driven here, one by one; this host answers the timer 0, so it idles.
  e->FrameStep();
  ::GdiFlush();
  f.first = Now() - t0;
  std::vector<double> t;
  // An effect that has ended no longer has a target. The cap of 1000 stops the loop for one that
  // never gets there.
  while (e->GetTarget() && t.size() < 1000) {
    double s = Now();
    e->FrameStep();
    ::GdiFlush();
    t.push_back(Now() - s);
  }
  // Adds the first frame, timed apart: 25 steps in the loop make 26 frames. With no further step
  // the median and slowest stay 0.
  f.frames = static_cast<int>(t.size()) + 1;
  if (!t.empty()) {
    std::sort(t.begin(), t.end());
    f.median = t[t.size() / 2];
    f.slowest = t.back();
  }
  return f;
}

}  // namespace

int main() {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 2;
  bktest::CTestHost host;
  HWND hwnd = host.CreateHost(kW, kH, 0, 0);
  if (!hwnd) return 3;
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  std::wstring page = std::wstring(dir) + L"turnpage-bench.htm";
  {
    // The inner scope closes the file, so its text is written out before the view opens it.
    std::ofstream out(page.c_str());
    out << "<html><body style=\"font-size:18px\">";
    for (int i = 0; i < 40; ++i)
      out << "A line of the new page, long enough to wrap across the width of the spread. ";
    out << "</body></html>";
  }
  RECT r{0, 0, kW, kH};
  pv::CPageView view;
  if (!view.Create(hwnd, &r)) return 4;
  CLoads loads;
  view.SetEventSink(&loads);
  view.Navigate(page.c_str());
  // Loading needs its messages dispatched, so the wait pumps them: up to 400 rounds of about 5 ms,
  // at least some 2 seconds before giving up.
  for (int i = 0; i < 400 && !loads.completed; ++i) Pump(5);
  // Completion alone does not mean success, and a wait that ran out ends up here too, so the
  // result is asked for.
  if (view.GetLoadResult() != S_OK) return 5;
  CWindowTarget target;
  target.SetHostHwnd(hwnd);
  target.SetRect(&r);
  target.real = view.GetHostWindow();
  // Lets messages still waiting after the load be handled before an effect captures the view.
  Pump(50);

  struct Row {
    const char* name;
    // Owning the effect makes a row movable but not copyable, hence the temporaries pushed below.
    std::unique_ptr<CBkEffectObject> effect;
    const char* type;
    Figures f;
  };
  std::vector<Row> rows;
  // Only this kind is given a step; the two below keep their own pace.
  auto fold = [](const char* type) {
    auto e = std::make_unique<CBkEffectTurnPage>();
    e->SetAttribute("step", "20", 1);
    e->SetAttribute("type", type, 1);
    return e;
  };
  auto swing = [](const char* type) {
    auto e = std::make_unique<CBkEffectTurnPage2>();
    e->SetAttribute("type", type, 1);
    return std::unique_ptr<CBkEffectObject>(std::move(e));
  };
  auto ease = [](const char* type) {
    auto e = std::make_unique<CBkEffectTurnPage3>();
    e->SetAttribute("type", type, 1);
    return std::unique_ptr<CBkEffectObject>(std::move(e));
  };
  rows.push_back({"turnpage next", fold("next"), "next", {}});
  rows.push_back({"turnpage previous", fold("previous"), "previous", {}});
  rows.push_back({"turnpage2 next", swing("next"), "next", {}});
  rows.push_back({"turnpage2 previous", swing("previous"), "previous", {}});
  rows.push_back({"turnpage3 next", ease("next"), "next", {}});
  rows.push_back({"turnpage3 previous", ease("previous"), "previous", {}});
  // The effects share one host and target, so they run strictly in turn.
  for (Row& row : rows) row.f = Run(row.effect.get(), hwnd, &target);

  PROCESS_MEMORY_COUNTERS mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &mem, sizeof(mem));
  std::printf("%-20s %8s %10s %10s %10s %10s\n", "turn (902 x 597)", "frames", "first ms",
              "median ms", "slowest ms", "target ms");
  double worst = 0;
  std::string line = "turnpage_bench";
  for (const Row& row : rows) {
    std::printf("%-20s %8d %10.2f %10.2f %10.2f %10d\n", row.name, row.f.frames, row.f.first,
                row.f.median, row.f.slowest, 16);
    // The worst frame may be a first one, so start and capture count towards it.
    worst = std::max(worst, std::max(row.f.first, row.f.slowest));
    std::string key = row.name;
    // Spaces would split the name=value line: "turnpage next" becomes turnpage_next_first_ms and
    // so on.
    std::replace(key.begin(), key.end(), ' ', '_');
    char buf[160];
    std::snprintf(buf, sizeof(buf), " %s_first_ms=%.2f %s_median_ms=%.2f %s_slowest_ms=%.2f",
                  key.c_str(), row.f.first, key.c_str(), row.f.median, key.c_str(),
                  row.f.slowest);
    line += buf;
  }
  std::printf("peak working set %.1f MiB\n", mem.PeakWorkingSetSize / 1048576.0);
  std::printf("%s worst_frame_ms=%.2f peak_ws_mib=%.1f\n", line.c_str(), worst,
              mem.PeakWorkingSetSize / 1048576.0);
  // The rows would otherwise live until main returns, after GDI+ has been shut down.
  rows.clear();
  view.Destroy();
  ::DestroyWindow(hwnd);
  ::DeleteFileW(page.c_str());
  Gdiplus::GdiplusShutdown(token);
  return 0;
}
