// Benchmark of the tree: 100 parts of 50 chapter nodes each (5,000 chapters) are added, every
// part expanded, then the tree is scrolled top to bottom by wheel and by the bar's thumb, and
// walked by Down keys across a screen and by End and Home; each step is laid out and painted
// into a 300 x 600 back buffer. Run by hand: tools/run-benchmark.sh ctltree_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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
  void Add(double ms) { t.push_back(ms); }
  double Median() const {
    if (t.empty()) return 0;
    std::vector<double> s = t;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
  double Slowest() const { return t.empty() ? 0 : *std::max_element(t.begin(), t.end()); }
};

}  // namespace

int main() {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring themeRoot = GetModuleDirectory() + L"ctltheme\\folder";
  bool themed = Glint::LoadGlintTheme(themeRoot, L"default") &&
                StartControlLayer(themeRoot + L"\\default") == 1;
  if (!themed) RegisterControlCreators(CBkObjectPool::Instance());
  const int width = 300, height = 600;
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, nullptr, nullptr);
  Glint::TinyXml doc;
  if (!doc.Parse(kLayout)) return 2;
  auto* tree = dynamic_cast<CBkTree*>(CBkObjectPool::Instance().CreateByTag("tree"));
  if (!tree) return 3;
  tree->SetHostHwnd(host);
  if (!tree->Load(doc.RootElement()) || !tree->GetBody()) return 4;
  WINDOWPOS wp{nullptr, nullptr, 0, 0, width, height, 0};
  tree->Move(&wp);
  CTreeBody* body = tree->GetBody();

  MemoryDc back;
  back.Prepare(RECT{0, 0, width, height}, nullptr, false);
  HDC dc = back.Dc();
  auto paint = [&] {
    ::SelectClipRgn(dc, nullptr);
    tree->Paint(&dc);
    ::GdiFlush();
  };

  // Adding the nodes, then one relayout, as the reader fills its chapter list.
  const int parts = 100, chapters = 50;
  std::vector<CTreeNode*> partNodes;
  double start = Now();
  for (int p = 0; p < parts; ++p) {
    CTreeNode* part = CTreeBody::AddRootNode(body);
    if (!part) return 5;
    CTreeNode::SetCaptionToolTip(part, (L"Part " + std::to_wstring(p + 1)).c_str());
    partNodes.push_back(part);
    for (int c = 0; c < chapters; ++c) {
      CTreeNode* ch = CTreeNode::InsertChild(part);
      if (!ch) return 5;
      ch->SetItemData(p * chapters + c + 1);
      CTreeNode::SetCaptionToolTip(
          ch, (L"Chapter " + std::to_wstring(c + 1) + L" of part " + std::to_wstring(p + 1)).c_str());
    }
  }
  CBkTree::Relayout(tree);
  paint();
  const double added = Now() - start;

  // Expanding every part, each step laid out and painted.
  Steps expand;
  start = Now();
  for (CTreeNode* part : partNodes) {
    double s = Now();
    part->Expand();
    paint();
    expand.Add(Now() - s);
  }
  const double expandAll = Now() - start;
  const int rows = body->GetChildCount();

  // The wheel from the top to the bottom.
  Steps wheel;
  CBkScroll* bar = tree->GetVScroll();
  for (int i = 0; i < 100000; ++i) {
    int before = body->VerticalOffset();
    double s = Now();
    body->OnMouseWheel(0, 0x8000 | 120, 10, 10);
    paint();
    wheel.Add(Now() - s);
    if (body->VerticalOffset() == before) break;
  }
  // The thumb dragged back to the top in 200 steps (the bar's moves, as a drag makes them).
  Steps thumb;
  int top = bar ? bar->m_position : 0;
  for (int i = 1; bar && i <= 200; ++i) {
    double s = Now();
    CBkScroll::Scroll(CBkScroll::kToValue, bar, top - top * i / 200);
    paint();
    thumb.Add(Now() - s);
  }
  // Keys: a press on the first row, Down across a screen and more, then End and Home.
  tree->OnLButtonDown(MK_LBUTTON, 60, 10);
  tree->OnLButtonUp(0, 60, 10, 1);
  Steps down;
  for (int i = 0; i < 60; ++i) {
    double s = Now();
    tree->OnKeyDown(VK_DOWN, 1, 0);
    paint();
    down.Add(Now() - s);
  }
  Steps ends;
  for (UINT vk : {VK_END, VK_HOME, VK_END, VK_HOME}) {
    double s = Now();
    tree->OnKeyDown(vk, 1, 0);
    paint();
    ends.Add(Now() - s);
  }

  PROCESS_MEMORY_COUNTERS_EX mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));
  std::printf("tree of %d parts x %d chapters, %d rows expanded; %s\n", parts, chapters, rows,
              themed ? "skins of the test theme" : "no theme");
  std::printf("%-40s %9s %9s %7s %9s\n", "step (ms)", "median", "slowest", "steps", "target");
  auto line = [](const char* name, const Steps& s, const char* target) {
    std::printf("%-40s %9.2f %9.2f %7zu %9s\n", name, s.Median(), s.Slowest(), s.t.size(), target);
  };
  std::printf("%-40s %9.2f %9s %7s %9s\n", "add 5,100 nodes, relayout, paint", added, "-", "1", "-");
  std::printf("%-40s %9.2f %9s %7s %9s\n", "expand all (total)", expandAll, "-", "100", "-");
  line("expand a part, paint", expand, "16");
  line("wheel step, paint", wheel, "16");
  line("thumb step, paint", thumb, "16");
  line("Down key, paint", down, "16");
  line("End / Home, paint", ends, "16");
  std::printf("peak working set %.1f MiB (one process)\n",
              static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  std::printf(
      "ctltree_bench rows=%d add_ms=%.2f expand_all_ms=%.2f expand_med_ms=%.2f "
      "expand_max_ms=%.2f wheel_med_ms=%.2f wheel_max_ms=%.2f thumb_med_ms=%.2f "
      "thumb_max_ms=%.2f down_med_ms=%.2f down_max_ms=%.2f ends_max_ms=%.2f peak_ws_mib=%.1f\n",
      rows, added, expandAll, expand.Median(), expand.Slowest(), wheel.Median(), wheel.Slowest(),
      thumb.Median(), thumb.Slowest(), down.Median(), down.Slowest(), ends.Slowest(),
      static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));

  tree->Release();
  CBkObjectPool::Instance().Recycle(tree);
  back.Free();
  ::DestroyWindow(host);
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return 0;
}
