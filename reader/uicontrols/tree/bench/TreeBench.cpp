// Benchmark of the tree: 100 parts of 50 chapter nodes each (5,000 chapters) are added, every
// part expanded, then the tree is scrolled top to bottom by wheel and by the bar's thumb, and
// walked by Down keys across a screen and by End and Home; each step is laid out and painted
// into a 300 x 600 back buffer. Twice: cold (every control new) and warm (a second tree from
// the free lists, code and fonts in memory). Run by hand: tools/run-benchmark.sh ctltree_bench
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
#include "bk/MemoryDc.h"
#include "ctl/BkScroll.h"
#include "ctl/BkTree.h"
#include "ctl/ControlCreators.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "glint/Glint.h"
#include "glint/TinyXml.h"

namespace {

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

const char* kLayout = R"(<tree pos="0,0,-0,-0" crbg="FFFFFF">
  <tree_body pos="0,0,-0,-0" Indent="14" crtextsel="FFFFFF" crtextnormal="202020"
      crtexthover="0000C0">
    <tree_node width="full" height="20"><div pos="0,0,-0,-0">
      <text pos="18,0,-0,-0" crtext="202020"/><img pos="2,2,16,-2"/></div></tree_node>
  </tree_body>
</tree>)";

struct Steps {
  std::vector<double> t;
  std::vector<double> paint;  // the painting part of each step
  void Add(double ms, double painting) {
    t.push_back(ms);
    paint.push_back(painting);
  }
  static double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double Median() const { return MedianOf(t); }
  double PaintMedian() const { return MedianOf(paint); }
  double Slowest() const { return t.empty() ? 0 : *std::max_element(t.begin(), t.end()); }
};

struct Figures {
  int rows = 0;
  double added = 0, expandAll = 0;
  Steps expand, wheel, thumb, down, ends;
};

const int kWidth = 300, kHeight = 600;

// One tree made, filled, walked and given back.
bool Measure(HWND host, Figures* f) {
  Glint::TinyXml doc;
  if (!doc.Parse(kLayout)) return false;
  auto* tree = dynamic_cast<CBkTree*>(CBkObjectPool::Instance().CreateByTag("tree"));
  if (!tree) return false;
  tree->SetHostHwnd(host);
  if (!tree->Load(doc.RootElement()) || !tree->GetBody()) return false;
  WINDOWPOS wp{nullptr, nullptr, 0, 0, kWidth, kHeight, 0};
  tree->Move(&wp);
  CTreeBody* body = tree->GetBody();

  MemoryDc back;
  back.Prepare(RECT{0, 0, kWidth, kHeight}, nullptr, false);
  HDC dc = back.Dc();
  auto paint = [&] {
    ::SelectClipRgn(dc, nullptr);
    tree->Paint(&dc);
    ::GdiFlush();
  };
  // Times one step: what it does, then the paint.
  auto step = [&](Steps& into, const std::function<void()>& act) {
    double s = Now();
    act();
    double laid = Now();
    paint();
    double e = Now();
    into.Add(e - s, e - laid);
  };

  // Adding the nodes, then one relayout, as the reader fills its chapter list.
  const int parts = 100, chapters = 50;
  std::vector<CTreeNode*> partNodes;
  double start = Now();
  for (int p = 0; p < parts; ++p) {
    CTreeNode* part = CTreeBody::AddRootNode(body);
    if (!part) return false;
    CTreeNode::SetCaptionToolTip(part, (L"Part " + std::to_wstring(p + 1)).c_str());
    partNodes.push_back(part);
    for (int c = 0; c < chapters; ++c) {
      CTreeNode* ch = CTreeNode::InsertChild(part);
      if (!ch) return false;
      ch->SetItemData(p * chapters + c + 1);
      CTreeNode::SetCaptionToolTip(
          ch, (L"Chapter " + std::to_wstring(c + 1) + L" of part " + std::to_wstring(p + 1)).c_str());
    }
  }
  CBkTree::Relayout(tree);
  paint();
  f->added = Now() - start;

  // Expanding every part, each step laid out and painted.
  start = Now();
  for (CTreeNode* part : partNodes) step(f->expand, [&] { part->Expand(); });
  f->expandAll = Now() - start;
  f->rows = body->GetChildCount();

  // The wheel from the top to the bottom.
  CBkScroll* bar = tree->GetVScroll();
  for (int i = 0; i < 100000; ++i) {
    int before = body->VerticalOffset();
    step(f->wheel, [&] { body->OnMouseWheel(0, 0x8000 | 120, 10, 10); });
    if (body->VerticalOffset() == before) break;
  }
  // The thumb dragged back to the top in 200 steps (the bar's moves, as a drag makes them).
  int top = bar ? bar->m_position : 0;
  for (int i = 1; bar && i <= 200; ++i)
    step(f->thumb, [&] { CBkScroll::Scroll(CBkScroll::kToValue, bar, top - top * i / 200); });
  // Keys: a press on the first row, Down across a screen and more, then End and Home.
  tree->OnLButtonDown(MK_LBUTTON, 60, 10);
  tree->OnLButtonUp(0, 60, 10, 1);
  for (int i = 0; i < 60; ++i) step(f->down, [&] { tree->OnKeyDown(VK_DOWN, 1, 0); });
  for (UINT vk : {VK_END, VK_HOME, VK_END, VK_HOME})
    step(f->ends, [&] { tree->OnKeyDown(vk, 1, 0); });

  GiveBackControl(tree);
  return true;
}

}  // namespace

int main() {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring themeRoot = GetModuleDirectory() + L"ctltheme\\folder";
  bool themed = Glint::LoadGlintTheme(themeRoot, L"default") &&
                StartControlLayer(themeRoot + L"\\default") == 1;
  if (!themed) RegisterControlCreators(CBkObjectPool::Instance());
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
  Figures cold, warm;
  if (!Measure(host, &cold)) return 3;
  if (!Measure(host, &warm)) return 4;

  PROCESS_MEMORY_COUNTERS_EX mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));
  std::printf("tree of 100 parts x 50 chapters, %d rows expanded; %s\n", cold.rows,
              themed ? "skins of the test theme" : "no theme");
  std::printf("%-34s %7s %24s %24s %7s\n", "step (ms)", "steps", "cold median/paint/slowest",
              "warm median/paint/slowest", "target");
  auto line = [](const char* name, const Steps& c, const Steps& w) {
    std::printf("%-34s %7zu %10.2f %6.2f %6.2f %10.2f %6.2f %6.2f %7s\n", name, c.t.size(),
                c.Median(), c.PaintMedian(), c.Slowest(), w.Median(), w.PaintMedian(),
                w.Slowest(), "16");
  };
  std::printf("%-34s %7s %10.1f %20.1f\n", "add 5,100 nodes, relayout, paint", "1", cold.added,
              warm.added);
  std::printf("%-34s %7s %10.1f %20.1f\n", "expand all (total)", "100", cold.expandAll,
              warm.expandAll);
  line("expand a part, paint", cold.expand, warm.expand);
  line("wheel step, paint", cold.wheel, warm.wheel);
  line("thumb step, paint", cold.thumb, warm.thumb);
  line("Down key, paint", cold.down, warm.down);
  line("End / Home, paint", cold.ends, warm.ends);
  std::printf("peak working set %.1f MiB (one process)\n",
              static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  std::printf(
      "ctltree_bench rows=%d add_ms=%.2f expand_all_ms=%.2f expand_med_ms=%.2f "
      "expand_max_ms=%.2f wheel_med_ms=%.2f wheel_max_ms=%.2f thumb_med_ms=%.2f "
      "thumb_max_ms=%.2f down_med_ms=%.2f down_max_ms=%.2f ends_max_ms=%.2f "
      "warm_wheel_med_ms=%.2f warm_wheel_max_ms=%.2f warm_down_med_ms=%.2f "
      "warm_down_max_ms=%.2f peak_ws_mib=%.1f\n",
      cold.rows, cold.added, cold.expandAll, cold.expand.Median(), cold.expand.Slowest(),
      cold.wheel.Median(), cold.wheel.Slowest(), cold.thumb.Median(), cold.thumb.Slowest(),
      cold.down.Median(), cold.down.Slowest(), cold.ends.Slowest(), warm.wheel.Median(),
      warm.wheel.Slowest(), warm.down.Median(), warm.down.Slowest(),
      static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));

  ::DestroyWindow(host);
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return 0;
}
