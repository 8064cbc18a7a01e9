// The settings dialog from RunModal to shown and painted, on the reader's installed theme:
// the first opening (layouts, skins and fonts read for the first time) and later ones.
// Settings come from a manager of the program's own that answers every setting's default, so
// the benchmark reads and writes no user file. Prints a table and one name=value line.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GlobalSettingDlg.h"
#include "app/SettingBiz.h"
#include "ctl/ControlLayer.h"
#include "glint/Glint.h"
#include "zvbench/BenchClock.h"

namespace {

// The defaults of the settings the dialog reads; writes are kept in memory.
class CDefaultsConfMgr : public IZQConfMgr {
 public:
  unsigned GetID() override { return 1025; }
  // The count is a constant because the object is a local of main: no Release can free it, and it
  // must outlive the CSettingBiz that is given its address.
  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  HRESULT QueryInterface(unsigned, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  BOOL GetInt(WORD group, WORD index, int* out) override {
    // An id the table lacks returns FALSE and leaves *out as the caller set it.
    const wchar_t* text = Find(group, index);
    if (!text || !out) return FALSE;
    *out = _wtoi(text);
    return TRUE;
  }
  BOOL GetString(WORD group, WORD index, IZVString* out) override {
    const wchar_t* text = Find(group, index);
    if (!text || !out) return FALSE;
    out->SetString(text);
    return TRUE;
  }
  // A write to a listed id reports success but the value is dropped, so each opening of the dialog
  // reads the same settings as the first.
  BOOL SetInt(WORD group, WORD index, int) override { return Find(group, index) != nullptr; }
  BOOL SetString(WORD group, WORD index, IZVString*) override { return Find(group, index) != nullptr; }
  BOOL GetDefaultString(WORD group, WORD index, IZVString* out) override {
    return GetString(group, index, out);
  }
  BOOL GetDefaultInt(WORD group, WORD index, int* out) override { return GetInt(group, index, out); }
  BOOL AddListener(HWND) override { return FALSE; }
  BOOL RemoveListener(HWND) override { return FALSE; }

 private:
  static const wchar_t* Find(WORD group, WORD index) {
    struct Row {
      DWORD id;
      const wchar_t* value;
    };
    // Values are text so that one table serves both getters. GetString hands over the whole
    // string, while GetInt takes the leading number: L"51,1,0,0,69,0" reads as 51.
    static const Row kRows[] = {
        {0x10005, L"1"}, {0x10007, L"1"}, {0x10008, L"0"}, {0x1000E, L"1"}, {0x1000F, L"0"},
        {0x10019, L"0"}, {0x30023, L"51,1,0,0,69,0"}, {0x30024, L"52,0,0,0,115,0"},
        {0x30025, L"53,1,0,0, 189,0"}, {0x30026, L"54,1,0,0,187,0"}, {0x30027, L"55,1,0,0,70,0"},
        {0x30028, L"56,1,0,0,48,0"}, {0x30029, L"57,1,0,0,49,0"}, {0x3002A, L"58,1,0,0,50,0"},
        {0x3002B, L"59,0,0,1,54,0"}, {0x3002C, L"60,0,0,1,51,0"}, {0x3002E, L"61,0, 0,0,116,0"},
        {0x3002F, L"62,0, 0,0,122,0"}, {0x30030, L"63,0, 1,1,76,0"}, {0x30031, L"88,1, 1,0,187,0"},
        {0x30032, L"89,1, 1,0,189,0"}, {0x3002D, L"200,0,1,1,88,0"}, {0x30033, L"201,0, 0,1,66,1"}};
    const DWORD id = ZQSettingId(group, index);
    for (const Row& row : kRows) {
      if (row.id == id) return row.value;
    }
    return nullptr;
  }
};

using zvbench::Now;

// Ends itself once shown and painted, noting when that was.
class CTimedDialog : public CGlobalSettingDlg {
 public:
  int OnShow(BOOL show) override {
    // UpdateWindow has the pending paint handled before it returns, so the time taken next
    // includes the painting. The base class's own OnShow runs after the time is noted and is not
    // counted.
    if (show) {
      ::UpdateWindow(m_hWnd);
      shownAt = Now();
      // main takes 2 as the sign that the dialog closed itself from here; another result ends the
      // benchmark.
      EndDialog(2);
    }
    return CGlobalSettingDlg::OnShow(show);
  }
  // Stays 0 if the dialog never reached OnShow, which main checks before it subtracts the start.
  double shownAt = 0;
};

bool NoLaunch(HWND, const std::wstring&, const wchar_t*) { return true; }

// Resolved from the executable's folder, not the current directory: a program in C:\out\bench
// looks in C:\out\bench\..\program\themes.
std::wstring ProgramThemes() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  folder = folder.substr(0, folder.find_last_of(L'\\'));
  return folder + L"\\..\\program\\themes";
}

// The peak covers the process's whole life, so it includes both loops and the theme, not one
// dialog.
double PeakWorkingSetMiB() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

}  // namespace

int main() {
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring root = ProgramThemes();
  Glint::LoadGlintTheme(root, L"default");
  if (!StartControlLayer(root + L"\\default")) {
    std::fprintf(stderr, "the reader's theme is missing under %ls\n", root.c_str());
    return 2;
  }
  CDefaultsConfMgr conf;
  std::vector<double> times;
  std::vector<double> builds;
  {
    // The inner block destroys biz before the control layer and Glint are shut down, and while
    // conf still exists.
    CSettingBiz biz(&conf);
    OverrideProgramLauncher(NoLaunch);
    // One cold opening and ten warm ones; the "of 10" labels printed below depend on this number.
    const int kRuns = 11;
    for (int i = 0; i < kRuns; ++i) {
      CTimedDialog dialog;
      // The clock starts after the dialog object is constructed, so only Run up to the painted
      // window is measured.
      const double start = Now();
      const int result = dialog.Run(nullptr);
      if (result != 2 || dialog.shownAt == 0) {
        std::fprintf(stderr, "the dialog did not show (result %d)\n", result);
        return 3;
      }
      times.push_back(dialog.shownAt - start);
    }
    // The layout alone: the window and its tree built, not shown.
    for (int i = 0; i < 5; ++i) {
      // These builds follow the eleven openings, so they are warm too. Destroying the window falls
      // outside the measured time.
      CGlobalSettingDlg dialog;
      const double start = Now();
      HWND window = dialog.CreateFromXml(CGlobalSettingDlg::kLayout, nullptr);
      builds.push_back(Now() - start);
      if (window) ::DestroyWindow(window);
    }
    OverrideProgramLauncher(nullptr);
  }
  ShutdownControlLayer();
  Glint::GlintShutdown();
  ui.Shutdown();

  const double cold = times.front();
  std::vector<double> warm(times.begin() + 1, times.end());
  std::sort(warm.begin(), warm.end());
  // With ten values this is index 5, the sixth smallest, rather than the mean of the middle two;
  // the five builds have a true middle at index 2.
  const double median = warm[warm.size() / 2];
  std::printf("%-34s %10s\n", "settings dialog, RunModal to shown", "ms");
  std::printf("%-34s %10.1f\n", "cold (first opening)", cold);
  std::printf("%-34s %10.1f\n", "warm (median of 10)", median);
  std::printf("%-34s %10.1f\n", "warm (slowest of 10)", warm.back());
  std::sort(builds.begin(), builds.end());
  std::printf("%-34s %10.1f\n", "layout built, not shown (median)", builds[builds.size() / 2]);
  std::printf("%-34s %10.1f\n", "peak working set, MiB (1 process)", PeakWorkingSetMiB());
  std::printf("settings_dialog_ms=%.1f\n", median);
  return 0;
}
