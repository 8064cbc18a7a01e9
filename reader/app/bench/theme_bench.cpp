// Theme load as the reader does it at start-up (the base library's theme, the control layer's
// strings, skins and styles, the effects), then the main window built from "main.xml" and
// painted once. Cold is the first time in this process; warm the mean of the next runs.
// Prints a table and one name=value line. Run: tools/run-benchmark.sh theme_bench [runs]
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bk/BkStyle.h"
#include "ctl/ControlLayer.h"
#include "ctl/ThemeResources.h"
#include "dialog/BkDialog.h"
#include "effects/EffectRegistry.h"
#include "glint/Glint.h"
#include "glint/TinyXml.h"
#include "zvbench/BenchClock.h"

namespace {

using zvbench::Now;

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring tests = path;
  tests = tests.substr(0, tests.find_last_of(L'\\'));
  return tests.substr(0, tests.find_last_of(L'\\')) + L"\\program";
}

struct Times {
  double load = 0;   // theme files into the pools
  double build = 0;  // main.xml into a window
  double paint = 0;  // the whole tree painted once
};

Times RunOnce(const std::wstring& themes) {
  Times t;
  double start = Now();
  Glint::LoadGlintTheme(themes, L"default");
  StartControlLayer(themes + L"\\default");
  Glint::TinyXml xml;
  EffectXmlLoader(&xml, themes + L"\\default");
  t.load = Now() - start;
  {
    CBkDialog dialog;
    start = Now();
    HWND window = dialog.CreateFromXml(L"main.xml", nullptr);
    t.build = Now() - start;
    if (window) {
      HDC screen = ::GetDC(nullptr);
      HDC dc = ::CreateCompatibleDC(screen);
      HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 1000, 660);
      HGDIOBJ old = ::SelectObject(dc, bitmap);
      start = Now();
      ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
      t.paint = Now() - start;
      ::SelectObject(dc, old);
      ::DeleteObject(bitmap);
      ::DeleteDC(dc);
      ::ReleaseDC(nullptr, screen);
      ::DestroyWindow(window);
    }
  }
  BkEffect::Instance().Clear();
  ShutdownControlLayer();
  ClearBkStrings();
  BkStylePool::Instance().RemoveAll();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  if (runs < 1) runs = 1;
  Glint::UIGdi ui;
  Glint::Library library;
  ui.Init("GDI", "GDI", "GDI", "GDI", &library);
  const std::wstring themes = ProgramFolder() + L"\\themes";

  Times cold = RunOnce(themes);
  Times warm;
  for (int i = 0; i < runs; ++i) {
    Times t = RunOnce(themes);
    warm.load += t.load / runs;
    warm.build += t.build / runs;
    warm.paint += t.paint / runs;
  }
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof(memory));

  std::printf("%-34s %10s %10s\n", "step (ms)", "cold", "warm");
  std::printf("%-34s %10.2f %10.2f\n", "theme files (glint, layer, effects)", cold.load, warm.load);
  std::printf("%-34s %10.2f %10.2f\n", "main.xml to a window", cold.build, warm.build);
  std::printf("%-34s %10.2f %10.2f\n", "main window painted", cold.paint, warm.paint);
  std::printf("%-34s %10.2f %10.2f\n", "total", cold.load + cold.build + cold.paint,
              warm.load + warm.build + warm.paint);
  std::printf("peak working set of this process (the only one): %.1f MiB\n",
              memory.PeakWorkingSetSize / (1024.0 * 1024.0));
  std::printf("theme_load_ms=%.2f\n", cold.load);
  Glint::GlintShutdown();
  ui.Shutdown();
  return 0;
}
