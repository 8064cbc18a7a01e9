// Benchmark of the list and the icon view in a real host window: 10,000 rows of three text
// cells added, then scrolled top to bottom by wheel, Down keys and thumb drag, and Shift+Down
// across a screen; 2,000 icon items added, scrolled by wheel and walked by Right keys. Every
// step is laid out and painted whole into a back buffer. Run by hand:
// tools/run-benchmark.sh list_bench
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bk/BkControlRef.h"
#include "bk/MemoryDc.h"
#include "ctl/BkIconView.h"
#include "ctl/BkList.h"
#include "ctl/BkScroll.h"
#include "ctl/ControlCreators.h"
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

const int kWidth = 800, kHeight = 600;

const char* kList = R"(<list pos="0,0,-0,-0">
  <list_body pos="0,0,-0,-0" multselect="1" crtextsel="FFFFFF" crtextnormal="000000">
    <list_row width="full" height="20">
      <div width="300" height="full"><text pos="2,0,-0,-0"/></div>
      <div width="200" height="full"><text pos="2,0,-0,-0"/></div>
      <div width="full" height="full"><text pos="2,0,-0,-0"/></div></list_row>
  </list_body>
</list>)";

const char* kView = R"(<icon_view pos="0,0,-0,-0">
  <icon_body pos="0,0,-0,-0" multselect="1">
    <icon_item width="96" height="80"><div pos="16,4,-16,-24" crbg="A0A0C0"/>
      <text pos="0,-20,-0,-0"/></icon_item>
  </icon_body>
</icon_view>)";

template <class T>
T* Make(const char* tag, const char* xml, HWND host) {
  Glint::TinyXml doc;
  if (!doc.Parse(xml)) return nullptr;
  auto* w = static_cast<T*>(CBkObjectPool::Instance().CreateByTag(tag));
  if (!w) return nullptr;
  w->SetHostHwnd(host);
  if (!w->Load(doc.RootElement())) return nullptr;
  WINDOWPOS wp{nullptr, nullptr, 0, 0, kWidth, kHeight, 0};
  w->Move(&wp);
  return w;
}

// Per-step times of one walk: median and slowest, and where the slowest was.
struct Steps {
  std::vector<double> t;
  std::vector<double> paint;  // the painting part of each step
  int slowestAt = -1;
  double Median() const {
    if (t.empty()) return 0;
    std::vector<double> s = t;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
  double Slowest() {
    if (t.empty()) return 0;
    auto it = std::max_element(t.begin(), t.end());
    slowestAt = static_cast<int>(it - t.begin());
    return *it;
  }
  double Last() const { return t.empty() ? 0 : t.back(); }
};

void SetShift(bool down) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

class Painter {
 public:
  Painter() { m_back.Prepare(RECT{0, 0, kWidth, kHeight}, nullptr, false); }
  void Paint(CBkWnd* w) {
    HDC dc = m_back.Dc();
    ::SelectClipRgn(dc, nullptr);
    w->Paint(&dc);
    ::GdiFlush();
  }

 private:
  MemoryDc m_back;
};

// "quick" (the first argument) caps every walk at a few dozen steps and skips the warm pass:
// for a look at where the time goes, not for the figures.
bool g_quick = false;

// Runs `step` until it answers false (or `cap` steps), painting after each.
Steps Walk(CBkWnd* w, Painter& p, int cap, const std::function<bool(int)>& step) {
  Steps s;
  if (g_quick) cap = std::min(cap, 30);
  for (int i = 0; i < cap; ++i) {
    double start = Now();
    bool more = step(i);
    double laid = Now();
    p.Paint(w);
    double end = Now();
    s.t.push_back(end - start);
    s.paint.push_back(end - laid);
    if (!more) break;
  }
  return s;
}

struct Row {
  std::string name;
  int steps;
  double median, slowest, last;
  const char* target;
};

std::vector<Row> g_rows;

void Report(const std::string& name, Steps s, const char* target = "16") {
  double slow = s.Slowest();
  g_rows.push_back(Row{name, static_cast<int>(s.t.size()), s.Median(), slow, s.Last(), target});
  // Shown as it comes: the walks take a while.
  Steps paint;
  paint.t = s.paint;
  std::printf("  %s: %d steps, median %.2f ms (painting %.2f), slowest %.2f ms (step %d), "
              "last %.2f ms\n",
              name.c_str(), static_cast<int>(s.t.size()), s.Median(), paint.Median(), slow,
              s.slowestAt, s.Last());
  std::fflush(stdout);
}

struct ListFigures {
  double add = 0;
};

bool MeasureList(HWND host, const char* pass, ListFigures* out) {
  const int n = 10000;
  CBkList* list = Make<CBkList>("list", kList, host);
  if (!list) return false;
  Painter painter;
  wchar_t text[64];
  double start = Now();
  for (int i = 0; i < n; ++i) {
    int row = list->AddRow();
    std::swprintf(text, 64, L"Chapter %d, a title of some length", i);
    list->SetItemText(row, 0, 0, text);
    std::swprintf(text, 64, L"%d pages", 10 + i % 300);
    list->SetItemText(row, 1, 0, text);
    list->SetItemText(row, 2, 0, L"2026-12-19 09:30");
  }
  painter.Paint(list);
  out->add = Now() - start;
  std::printf("  10,000 rows added (%s): %.1f ms\n", pass, out->add);
  std::fflush(stdout);
  if (list->GetRowCount() != n) return false;
  CBkListBody* body = list->GetBody();
  std::string p = std::string(" (") + pass + ")";

  // Capped: a wheel that no longer moves the rows would walk for ever (the whole list takes
  // about 3,500 steps).
  Report("list: wheel, top to bottom" + p, Walk(list, painter, 5000, [&](int) {
           list->OnMouseWheel(0, -WHEEL_DELTA, 100, 100);
           return !list->IsRowFullyVisible(n - 1);
         }));
  bool wheelReachedEnd = list->IsRowFullyVisible(n - 1);

  BkNotifyRecord top{BKN_VSCROLL, 0, 0, list->GetVScroll(), 0, 0};
  list->OnNotify(&top);
  list->ClearSelection();
  list->SelectRow(0, TRUE);
  SetShift(false);
  // The first and the last 200 rows: every step at a few dozen ms would take minutes.
  Steps keys = Walk(list, painter, 200, [&](int) {
    list->OnKeyDown(VK_DOWN, 1, 0);
    return true;
  });
  list->ClearSelection();
  list->SelectRow(n - 201, TRUE);
  Steps tail = Walk(list, painter, 200, [&](int) {
    list->OnKeyDown(VK_DOWN, 1, 0);
    return list->GetLastSelected() < n - 1;
  });
  keys.t.insert(keys.t.end(), tail.t.begin(), tail.t.end());
  Report("list: Down keys, first and last 200" + p, keys);
  bool keysReachedEnd = list->GetLastSelected() == n - 1 && list->IsRowFullyVisible(n - 1);

  const int range = list->GetTotalHeight() - body->Rect().bottom + body->Rect().top;
  const int dragSteps = 200;
  Report("list: thumb drag, top to bottom" + p, Walk(list, painter, dragSteps + 1, [&](int i) {
           BkNotifyRecord r{BKN_VSCROLL, 0, 0, list->GetVScroll(),
                            static_cast<intptr_t>(static_cast<long long>(range) * i / dragSteps),
                            0};
           list->OnNotify(&r);
           return i < dragSteps;
         }));
  bool dragReachedEnd = list->IsRowFullyVisible(n - 1);

  const int screen = (body->Rect().bottom - body->Rect().top) / 20;
  list->ClearSelection();
  list->SelectRow(n / 2, TRUE);
  list->EnsureVisible(n / 2);
  SetShift(true);
  Report("list: Shift+Down across a screen" + p, Walk(list, painter, screen, [&](int) {
           list->OnKeyDown(VK_DOWN, 1, 0);
           return true;
         }));
  int selected = list->GetSelectedCount();
  SetShift(false);
  if (!wheelReachedEnd || !keysReachedEnd || !dragReachedEnd || selected != screen + 1)
    std::printf("note: a walk stopped early (wheel %d, keys %d, drag %d, shift-selected %d)\n",
                wheelReachedEnd, keysReachedEnd, dragReachedEnd, selected);
  GiveBackControl(list);
  return true;
}

bool MeasureIcons(HWND host, const char* pass, double* add) {
  const int n = 2000;
  CBkIconView* view = Make<CBkIconView>("icon_view", kView, host);
  if (!view) return false;
  Painter painter;
  double start = Now();
  for (int i = 0; i < n; ++i) view->AddItem(FALSE, i == n - 1);
  painter.Paint(view);
  *add = Now() - start;
  if (view->GetItemCount() != n) return false;
  std::string p = std::string(" (") + pass + ")";
  // Until the body's offset stops moving: an item scrolled out above is hidden, no longer
  // placed, so its rectangle cannot tell.
  Report("icons: wheel, top to bottom" + p, Walk(view, painter, 1000, [&](int) {
           const int before = view->GetBody()->GetOffsetY();
           view->OnMouseWheel(0, -WHEEL_DELTA, 100, 100);
           return view->GetBody()->GetOffsetY() != before;
         }));
  view->ClearSelection();
  view->SelectItem(0, TRUE);
  Report("icons: Right keys, first 300" + p, Walk(view, painter, 300, [&](int) {
           view->OnKeyDown(VK_RIGHT, 1, 0);
           return view->GetFirstSelected() < n - 1;
         }));
  GiveBackControl(view);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  g_quick = argc > 1 && std::string(argv[1]) == "quick";
  RegisterControlCreators(CBkObjectPool::Instance());
  HWND host = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, nullptr, nullptr, nullptr);
  if (!host) return 2;
  // Cold: the first list and view make every control; warm: the second takes them from the
  // free lists with the code and fonts already in memory.
  ListFigures coldList, warmList;
  double coldIcons = 0, warmIcons = 0;
  if (!MeasureList(host, "cold", &coldList) || !MeasureIcons(host, "cold", &coldIcons))
    return 3;
  if (g_quick) return 0;
  if (!MeasureList(host, "warm", &warmList) || !MeasureIcons(host, "warm", &warmIcons))
    return 3;

  PROCESS_MEMORY_COUNTERS_EX mem{};
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));

  std::printf("%-40s %9s %9s\n", "adding (ms, with the first paint)", "cold", "warm");
  std::printf("%-40s %9.1f %9.1f   target 1000\n", "10,000 list rows", coldList.add,
              warmList.add);
  std::printf("%-40s %9.1f %9.1f\n", "2,000 icon items", coldIcons, warmIcons);
  std::printf("\n%-40s %7s %9s %9s %9s %7s\n", "step, laid out and painted (ms)", "steps",
              "median", "slowest", "last", "target");
  double worst = 0;
  for (const Row& r : g_rows) {
    std::printf("%-40s %7d %9.2f %9.2f %9.2f %7s\n", r.name.c_str(), r.steps, r.median,
                r.slowest, r.last, r.target);
    worst = std::max(worst, r.slowest);
  }
  const double mib = 1024.0 * 1024.0;
  std::printf("peak working set %.1f MiB, peak committed %.1f MiB (one process)\n",
              static_cast<double>(mem.PeakWorkingSetSize) / mib,
              static_cast<double>(mem.PeakPagefileUsage) / mib);
  // Rows in order: wheel, keys, drag, shift for the list, then wheel, keys for the icons; cold
  // pass first.
  auto at = [](size_t i) { return i < g_rows.size() ? g_rows[i] : Row{"", 0, 0, 0, 0, ""}; };
  std::printf(
      "list_bench add_rows_cold_ms=%.1f add_rows_warm_ms=%.1f add_icons_cold_ms=%.1f "
      "add_icons_warm_ms=%.1f wheel_med_ms=%.2f wheel_max_ms=%.2f keys_med_ms=%.2f "
      "keys_max_ms=%.2f drag_med_ms=%.2f drag_max_ms=%.2f shift_med_ms=%.2f shift_max_ms=%.2f "
      "icon_wheel_med_ms=%.2f icon_wheel_max_ms=%.2f icon_keys_med_ms=%.2f "
      "icon_keys_max_ms=%.2f worst_step_ms=%.2f peak_ws_mib=%.1f\n",
      coldList.add, warmList.add, coldIcons, warmIcons, at(6).median, at(6).slowest,
      at(7).median, at(7).slowest, at(8).median, at(8).slowest, at(9).median, at(9).slowest,
      at(10).median, at(10).slowest, at(11).median, at(11).slowest, worst,
      static_cast<double>(mem.PeakWorkingSetSize) / mib);
  ::DestroyWindow(host);
  return 0;
}
