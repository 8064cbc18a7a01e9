// Benchmark of the controls layer: generated layouts of about 300 and 3,000 controls (nested
// containers and the leaf classes registered so far) are loaded and laid out, painted whole into
// a 1024 x 768 back buffer, laid out again after a resize, given back to the free lists and
// rebuilt from them. Run by hand: tools/run-benchmark.sh ctl_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bk/BkControlRef.h"
#include "bk/BkPanel.h"
#include "bk/MemoryDc.h"
#include "ctl/ControlCreators.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "glint/Glint.h"
#include "glint/TinyXml.h"

namespace {

// Milliseconds from the performance counter; the frequency is fixed while the system runs, so it
// is read once. 25,000 ticks at 10 MHz give 2.5.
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

// The leaves of a row: the real classes once registered, else plain coloured divs.
std::string Leaf(const char* tag, int width, int id, const char* extra) {
  // The finished tag has to fit 256 bytes: snprintf cuts a longer one, which would leave the
  // element unclosed.
  char buf[256];
  bool known = CBkObjectPool::Instance().HasTag(tag);
  std::snprintf(buf, sizeof buf, "<%s id=\"%d\" width=\"%d\" height=\"20\" %s/>",
                known ? tag : "div", id, width, known ? extra : "crbg=\"C0C0E0\"");
  return buf;
}

// A page of sections; each section is a vertical stack of rows (text, button, image button,
// progress bar side by side) followed by a grid of items. About 14 controls a row.
std::string Layout(int sections, int rowsPerSection) {
  std::string xml = "<divV crbg=\"F0F0F0\">";
  int id = 1;
  for (int s = 0; s < sections; ++s) {
    // With 5 rows the section is 170 high: 120 for the rows of 24 and 50 for the grid, so this 50
    // has to match the one in both pos values below. Such a section holds 41 elements: 5 rows of
    // 6, 8 grid items and 3 containers.
    xml += "<div height=\"" + std::to_string(rowsPerSection * 24 + 50) + "\">";
    xml += "<divV pos=\"0,0,-0,-50\">";
    for (int r = 0; r < rowsPerSection; ++r) {
      xml += "<divH height=\"24\" crbg=\"E8E8E8\">";
      xml += Leaf("text", 120, id++, "crtext=\"000000\"");
      xml += Leaf("button", 70, id++, "crbg=\"D0D0D0\"");
      xml += Leaf("imgbtn", 24, id++, "skin=\"png.states\"");
      xml += Leaf("progress", 100, id++,
                  "bgskin=\"png.bar\" posskin=\"progress.bar\" max=\"100\" value=\"40\"");
      xml += Leaf("text", 200, id++, "crtext=\"202020\"");
      xml += "</divH>";
    }
    xml += "</divV><divZ pos=\"0,-50,-0,-0\" crbg=\"FAFAFA\">";
    for (int i = 0; i < 8; ++i) xml += Leaf("div", 60, id++, "");
    xml += "</divZ></div>";
  }
  return xml + "</divV>";
}

// Counts the control itself and, for a panel, all its descendants; a null pointer counts as 1 too,
// so the caller checks the tree first.
int CountControls(CBkWnd* w) {
  int n = 1;
  if (auto* panel = dynamic_cast<CBkPanel*>(w))
    for (int i = 0; i < panel->GetChildCount(); ++i) n += CountControls(panel->GetChildAt(i));
  return n;
}

// Parses the text, creates the root by its tag, lets it load its children and lays it out by
// moving it to the given size. A time taken around this call therefore includes the XML parsing.
// Null means that a step failed.
CBkWnd* Build(const std::string& xml, HWND host, int width, int height) {
  Glint::TinyXml doc;
  if (!doc.Parse(xml.c_str())) return nullptr;
  Glint::IXmlElement* root = doc.RootElement();
  CBkWnd* tree = CBkObjectPool::Instance().CreateByTag(root->Name());
  if (!tree) return nullptr;
  tree->SetHostHwnd(host);
  if (!tree->Load(root)) return nullptr;
  WINDOWPOS wp{nullptr, nullptr, 0, 0, width, height, 0};
  tree->Move(&wp);
  return tree;
}

struct Figures {
  double cold = 0;
  double median = 0;
};

// Needs at least one run, as the first time is read without a check. The first run stays apart as
// the cold figure and only the rest are sorted: of 11 runs, ten are warm and t[6] is taken, the
// upper of the two middle values.
Figures Time(int runs, const std::function<void()>& body) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    double start = Now();
    body();
    t.push_back(Now() - start);
  }
  Figures f;
  f.cold = t.front();
  if (t.size() > 1) {
    std::sort(t.begin() + 1, t.end());
    f.median = t[1 + (t.size() - 1) / 2];
  } else {
    f.median = f.cold;
  }
  return f;
}

struct Result {
  int controls = 0;
  Figures load, paint, relayout, release, rebuild;
};

// Runs the steps on one tree in a fixed order, since each needs the state the last one left:
// built, painted, resized, then released and rebuilt. False means that a build failed and the
// figures are incomplete.
bool Measure(HWND host, int sections, int rows, Result* out) {
  const int width = 1024, height = 768;
  std::string xml = Layout(sections, rows);
  CBkWnd* tree = nullptr;
  // The first build makes every control; later builds take them from the free lists.
  out->load = Time(1, [&] { tree = Build(xml, host, width, height); });
  if (!tree) return false;
  out->controls = CountControls(tree);

  MemoryDc back;
  // The back buffer is prepared once, outside the timed body, so its allocation is not part of the
  // paint figure.
  back.Prepare(RECT{0, 0, width, height}, nullptr, false);
  HDC dc = back.Dc();
  // A clip region left in the DC by the previous run would shrink the painted area, so it is
  // dropped first. GDI queues its calls; the flush makes them count in the run that issued them.
  out->paint = Time(11, [&] {
    ::SelectClipRgn(dc, nullptr);
    tree->Paint(&dc);
    ::GdiFlush();
  });
  int w = width;
  out->relayout = Time(11, [&] {
    // Goes 824, 1024, 824 and so on. The tree was built at 1024, so the first run is a change as
    // well.
    w = w == width ? width - 200 : width;  // a real resize every time
    WINDOWPOS wp{nullptr, nullptr, 0, 0, w, height, 0};
    tree->Move(&wp);
  });
  std::vector<double> releases, rebuilds;
  for (int i = 0; i < 6; ++i) {
    double start = Now();
    // From here the old tree must not be used; the pointer is replaced by the rebuild below.
    GiveBackControl(tree);
    releases.push_back(Now() - start);
    start = Now();
    tree = Build(xml, host, width, height);
    rebuilds.push_back(Now() - start);
    if (!tree) return false;
  }
  std::sort(releases.begin(), releases.end());
  std::sort(rebuilds.begin(), rebuilds.end());
  // Index 3 of the six sorted times, the upper middle one; it fills both columns.
  out->release.cold = out->release.median = releases[releases.size() / 2];
  out->rebuild.cold = rebuilds.front();
  out->rebuild.median = rebuilds[rebuilds.size() / 2];
  // The loop ends with a newly built tree in hand, which has to go back as well.
  GiveBackControl(tree);
  back.Free();
  return true;
}

}  // namespace

int main() {
  // The controls' test theme beside the program when the build made it: its skins then draw.
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring themeRoot = GetModuleDirectory() + L"ctltheme\\folder";
  // The control layer is started only when the base theme has loaded, and only a result of 1
  // counts as success. Otherwise the creators are registered directly, so that the layouts can
  // still find their classes by tag.
  bool themed = Glint::LoadGlintTheme(themeRoot, L"default") &&
                StartControlLayer(themeRoot + L"\\default") == 1;
  if (!themed) RegisterControlCreators(CBkObjectPool::Instance());
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1024, 768, nullptr, nullptr,
                                nullptr, nullptr);
  std::vector<std::string> registered;
  size_t rowCount = 0;
  const BkCreatorRow* rows = GetControlCreatorRows(&rowCount);
  for (const char* tag : {"text", "button", "imgbtn", "progress"}) {
    bool known = false;
    // The std::string makes this a comparison of text, not of pointers.
    for (size_t i = 0; i < rowCount; ++i) known = known || std::string(rows[i].tag) == tag;
    if (known) registered.push_back(tag);
  }

  // About 300 and 3,000 controls (41 a section).
  Result small, large;
  // 7 sections give 288 elements and 73 give 2,994, the root included. A layout that cannot be
  // built ends the program with code 3 before anything is printed.
  if (!Measure(host, 7, 5, &small) || !Measure(host, 73, 5, &large)) return 3;

  PROCESS_MEMORY_COUNTERS_EX mem{};
  // The size tells the function that the extended structure is passed. The peaks cover the whole
  // process up to here, both layouts together.
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));

  std::string leaves = "div";
  for (const std::string& t : registered) leaves += ", " + t;
  std::printf("leaf classes: %s; %s\n", leaves.c_str(),
              themed ? "skins of the test theme" : "no theme");
  std::printf("%-36s %9s %9s %9s %9s %9s\n", "step (ms)", "cold", "warm", "cold", "warm",
              "target");
  std::printf("%-36s %19d %19d\n", "controls", small.controls, large.controls);
  // The first cold and warm pair is the small layout, the second the large one. The target is only
  // printed, not compared.
  auto line = [](const char* name, const Figures& a, const Figures& b, const char* target) {
    std::printf("%-36s %9.2f %9.2f %9.2f %9.2f %9s\n", name, a.cold, a.median, b.cold, b.median,
                target);
  };
  // Loading is timed once, so it has no warm figure and gets a row of its own.
  std::printf("%-36s %9.2f %9s %9.2f %9s %9s\n", "load and lay out (new controls)",
              small.load.cold, "-", large.load.cold, "-", "30");
  line("rebuild from the free lists", small.rebuild, large.rebuild, "30");
  line("paint 1024x768 whole", small.paint, large.paint, "16");
  line("lay out after a resize", small.relayout, large.relayout, "-");
  line("release to the free lists", small.release, large.release, "-");
  std::printf("peak working set %.1f MiB, peak committed %.1f MiB (one process)\n",
              static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0),
              static_cast<double>(mem.PeakPagefileUsage) / (1024.0 * 1024.0));
  // The same results on one line of key=value pairs, _s_ for small and _l_ for large: medians,
  // except for the load, which ran once.
  std::printf(
      "ctl_bench controls_s=%d load_s_ms=%.2f rebuild_s_ms=%.2f paint_s_ms=%.2f relayout_s_ms=%.2f "
      "release_s_ms=%.2f controls_l=%d load_l_ms=%.2f rebuild_l_ms=%.2f paint_l_ms=%.2f "
      "relayout_l_ms=%.2f release_l_ms=%.2f peak_ws_mib=%.1f\n",
      small.controls, small.load.cold, small.rebuild.median, small.paint.median,
      small.relayout.median, small.release.median, large.controls, large.load.cold,
      large.rebuild.median, large.paint.median, large.relayout.median, large.release.median,
      static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));

  ::DestroyWindow(host);
  // Taken down in the reverse order of the start: window, control layer, base library, GDI.
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return 0;
}
