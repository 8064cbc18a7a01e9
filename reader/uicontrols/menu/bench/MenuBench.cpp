// Benchmark of the menus: the test theme's menu of 30 entries with a sub-menu of six is built
// from its layout file, measured, placed and painted, as the reader opens a menu at a click
// (it rebuilds the menu every time), then its sub-menu is opened and painted (the 300 ms delay
// not counted). The first opening of the process is the cold one; 50 more are warm.
// Run by hand: tools/run-benchmark.sh ctlmenu_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ctl/BkMenu.h"
#include "ctl/ControlCreators.h"
#include "ctl/ControlLayer.h"
#include "effects/ToolkitHelpers.h"
#include "glint/Glint.h"
#include "bk/MemoryDc.h"
#include "dialog/HostServices.h"

namespace {

// Milliseconds on the performance counter's own clock, so only the difference of two calls means
// anything. With a frequency of 10,000,000 counts a second, 25,000 counts between two calls come
// out as 2.5 ms.
double Now() {
  static LARGE_INTEGER freq = [] {
    // The frequency is fixed while the system runs, so the static asks for it once, at the first
    // call.
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// The trailing separator is kept, so callers append a relative name directly. For a path without a
// separator, npos + 1 wraps to 0 and the result is empty.
std::wstring GetModuleDirectory() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Handles what is already queued on this thread and returns as soon as the queue is empty; it does
// not wait for later messages.
void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

struct Steps {
  std::vector<double> t;
  void Add(double ms) { t.push_back(ms); }
  // Sorts a copy, so the samples keep their order of arrival. For an even count it takes the upper
  // of the two middle values: of 50 samples s[25], the 26th smallest.
  double Median() const {
    if (t.empty()) return 0;
    std::vector<double> s = t;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
  double Slowest() const { return t.empty() ? 0 : *std::max_element(t.begin(), t.end()); }
};

// One opening: what the user waits for, split into its parts.
struct Opening {
  double build = 0, place = 0, paint = 0, submenu = 0;
  // The sub-menu is left out, as it has a row and a target of its own in the table.
  double Total() const { return build + place + paint; }
};

// Fills the result only when every step worked; on false it is left as it was. The caller passes
// the same menu and owner each time, so a rebuild can keep the native window that the cold opening
// had to make.
bool Open(CBkMenu& menu, HWND owner, Opening* out) {
  double s = Now();
  if (!menu.CreateFromXml(L"layouts\\menu_test.xml", owner)) return false;
  double built = Now();
  PlacePopupOnMonitor(POINT{200, 100}, &menu, 1);
  double placed = Now();
  ::UpdateWindow(menu.m_hWnd);
  ::GdiFlush();
  // UpdateWindow has the paint message handled at once and GdiFlush sends out the batched drawing
  // calls, so the time taken here includes the painting itself. Without them part of it would fall
  // into the next step.
  double painted = Now();
  // Flags of 0 look the entry up by id, not by position. The lookup comes after the paint stamp,
  // so its small cost counts towards the sub-menu.
  CBkMenuItem* entry = CBkMenu::FindMenuItem(&menu, 1005, 0);
  if (!entry || !entry->GetSubmenu()) return false;
  // Called directly, so no open timer is waited for. Each build makes a new sub-menu with its
  // window deferred, so this step includes making that window in warm openings too.
  entry->ShowSubmenu(true);
  ::UpdateWindow(entry->GetSubmenu()->m_hWnd);
  ::GdiFlush();
  double opened = Now();
  out->build = built - s;
  out->place = placed - built;
  out->paint = painted - placed;
  out->submenu = opened - painted;
  // Hiding and draining the queue come after the last stamp: they are not counted, and messages
  // left from this opening do not fall into the next one's times.
  menu.Hide();
  Pump();
  return true;
}


// Where an opening's time goes, each part repeated on its own (medians).
struct Parts {
  Steps measure, paintMemory, popup, toolTip;
};

// When the layout does not load, the parts stay without samples and their medians print as 0.
void MeasureParts(HWND owner, Parts* parts) {
  CBkMenu menu;
  if (!menu.CreateFromXml(L"layouts\\menu_test.xml", owner)) return;
  MemoryDc back;
  back.Prepare(RECT{0, 0, 200, 700}, nullptr, false);
  for (int round = 0; round < 20; ++round) {
    double s = Now();
    // Positions 0 to 29 are the top menu's entries; a position that yields no menu item is
    // skipped. The widths are thrown away, as only the time to measure them matters.
    for (int i = 0; i < 30; ++i)
      if (CBkMenuItem* item = CBkMenu::FindMenuItem(&menu, i, BKMF_BYPOSITION)) item->GetTextWidth();
    parts->measure.Add(Now() - s);
    s = Now();
    // A null region takes any clip off the memory DC, so each round paints the whole tree and not
    // just what an earlier paint left open.
    HDC dc = back.Dc();
    ::SelectClipRgn(dc, nullptr);
    menu.Paint(&dc);
    ::GdiFlush();
    parts->paintMemory.Add(Now() - s);
    s = Now();
    // A bare window that is never shown gives the cost of the native window alone, without any
    // menu code.
    HWND w = ::CreateWindowExW(WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, owner,
                               nullptr, nullptr, nullptr);
    ::DestroyWindow(w);
    parts->popup.Add(Now() - s);
    s = Now();
    HWND tip = nullptr;
    CreateToolTipWindow(&tip, owner);
    if (tip) ::DestroyWindow(tip);
    parts->toolTip.Add(Now() - s);
  }
  back.Free();
  menu.Destroy();
}

}  // namespace

// Exit codes: 0 for a full run, 2 when the theme or the control layer did not start, 3 when an
// opening failed.
int main() {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring themeRoot = GetModuleDirectory() + L"ctltheme\\folder";
  // The control layer is started only once the theme has loaded, and any result but 1 counts as
  // failure.
  if (!Glint::LoadGlintTheme(themeRoot, L"default") ||
      StartControlLayer(themeRoot + L"\\default") != 1) {
    std::printf("the controls' test theme was not found under %ls\n", themeRoot.c_str());
    return 2;
  }
  // Never shown; it serves as the parent of every menu. It must stay the same window through the
  // run, as a menu built for another parent destroys its kept window.
  HWND owner = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
  Opening cold;
  Steps build, place, paint, total, submenu;
  {
    CBkMenu menu;
    // This has to be the first menu work of the process, or the cold figures would already profit
    // from what earlier work loaded.
    if (!Open(menu, owner, &cold)) return 3;
    for (int i = 0; i < 50; ++i) {
      Opening o;
      if (!Open(menu, owner, &o)) return 3;
      build.Add(o.build);
      place.Add(o.place);
      paint.Add(o.paint);
      // Totals are collected per opening because medians do not add up: builds of 1, 2, 5 with
      // paints of 5, 2, 1 total 6, 4, 6, a median of 6, while the two medians sum to 4.
      total.Add(o.Total());
      submenu.Add(o.submenu);
    }
    menu.Destroy();
  }
  Parts parts;
  MeasureParts(owner, &parts);
  PROCESS_MEMORY_COUNTERS_EX mem{};
  // The size tells the call that the extended structure is passed, hence the cast below;
  // PrivateUsage exists only in that one.
  mem.cb = sizeof(mem);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));
  std::printf("menu of 30 entries and a sub-menu of 6, built from layouts\\menu_test.xml at each opening\n");
  std::printf("%-36s %9s %9s %9s %7s\n", "step (ms)", "cold", "warm med", "warm max", "target");
  // The widths match the heading's format string and must change with it. The target is only
  // printed, not compared with the result.
  auto line = [](const char* name, double c, const Steps& s, const char* target) {
    std::printf("%-36s %9.2f %9.2f %9.2f %7s\n", name, c, s.Median(), s.Slowest(), target);
  };
  line("build from the layout", cold.build, build, "-");
  line("measure and place", cold.place, place, "-");
  line("paint", cold.paint, paint, "-");
  line("click to shown (the three)", cold.Total(), total, "20");
  line("sub-menu placed and painted", cold.submenu, submenu, "20");
  std::printf("parts of an opening, each alone (median of 20, ms): measure the 30 captions %.2f,\n"
              "paint the whole tree into memory %.2f, a popup window made and destroyed %.2f,\n"
              "a tool-tip window made and destroyed %.2f (a menu with a sub-menu makes two of each)\n",
              parts.measure.Median(), parts.paintMemory.Median(), parts.popup.Median(),
              parts.toolTip.Median());
  std::printf("peak working set %.1f MiB, private bytes %.1f MiB (one process)\n",
              static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0),
              static_cast<double>(mem.PrivateUsage) / (1024.0 * 1024.0));
  // Repeats the main figures as key=value pairs on a single line, which a script can read without
  // parsing the table.
  std::printf(
      "ctlmenu_bench open_cold_ms=%.2f open_warm_med_ms=%.2f open_warm_max_ms=%.2f "
      "build_warm_med_ms=%.2f submenu_cold_ms=%.2f submenu_warm_med_ms=%.2f peak_ws_mib=%.1f\n",
      cold.Total(), total.Median(), total.Slowest(), build.Median(), cold.submenu,
      submenu.Median(), static_cast<double>(mem.PeakWorkingSetSize) / (1024.0 * 1024.0));
  ::DestroyWindow(owner);
  // Shut down in the reverse order of the start, after the menus and their owner window are gone.
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();
  return 0;
}
