// Benchmark of the skins: 10,000 draws of the test theme's nine-piece png skin into a back
// buffer, each mode of the png skin, and the frame skins, cold (the first draw decodes and
// cuts the picture) and warm. Run by hand: tools/run-benchmark.sh ctlskins_bench
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bk/BkPools.h"
#include "ctl/BkSkins.h"
#include "kit/Gdi.h"

namespace {

// Milliseconds from the performance counter. The start point is arbitrary, so only differences
// between two calls mean anything. The frequency is fixed while the system runs and is asked for
// once.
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

// Committed private memory (the page-file usage; Wine leaves PrivateUsage at 0).
size_t PrivateKiB() {
  // Zeroed first, so a failed query reads as 0 KiB instead of stack garbage.
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof(c);
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &c, sizeof(c));
  return c.PagefileUsage / 1024;
}

struct Row {
  const char* what;
  // 0 in the rows added after the main loop, as their pictures are already decoded and no first
  // draw is timed.
  double coldMs;
  double warmUs;  // per draw
  double totalMs;
};

}  // namespace

int main() {
  // Declared first and so destroyed last, after every drawing object below.
  glinttest::GlintSession session;
  std::wstring root = glinttest::ProgramFolder() + L"\\ctltheme\\folder";
  if (!Glint::LoadGlintTheme(root, L"default")) {
    std::printf("the controls' test theme is missing under %ls\n", root.c_str());
    return 1;
  }
  SetThemeDirectory(root + L"\\default");
  if (!LoadBkSkinXml()) return 1;
  // Taken after the skins are loaded but before any draw, so the decoded pictures show up in the
  // difference.
  size_t before = PrivateKiB();

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 400;
  // A negative height makes the bitmap top-down.
  info.bmiHeader.biHeight = -300;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap dib(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC dc(nullptr);
  // Declared after the bitmap and the context it joins, so it is destroyed before either of them.
  kit::CSelect select(dc.Get(), dib.Get());

  const int kDraws = 10000;
  struct Subject {
    const char* what;
    const char* skin;
    RECT rect;
  } subjects[] = {
      {"png nine pieces 120x40", "png.nine", {10, 10, 130, 50}},
      {"png clamp", "png.states", {10, 10, 130, 50}},
      {"png stretchx bar 200", "png.bar", {10, 10, 210, 16}},
      {"button stretch", "button.states", {10, 10, 130, 50}},
      {"color gradient 120x40", "color.plain", {10, 10, 130, 50}},
      {"gradation 120x40", "gradation.vert", {10, 10, 130, 50}},
      {"background 9 parts 200x100", "background.frame", {10, 10, 210, 110}},
      {"tile 200x100", "tile.strip", {10, 10, 210, 110}},
      {"progress bar 200", "progress.bar", {10, 10, 210, 16}},
  };
  std::vector<Row> rows;
  double nineWarm = 0;
  for (const Subject& s : subjects) {
    CBkSkinBase* skin = FindSkin(s.skin);
    // A skin the theme lacks is passed over and simply has no row in the table.
    if (!skin) continue;
    double t0 = Now();
    // The first use of the skin, timed on its own. The warm loop must come after it, or the
    // decoding would be counted there.
    skin->Draw(dc.Get(), s.rect.left, s.rect.top, s.rect.right, s.rect.bottom, 1);
    double cold = Now() - t0;
    // Compared as a string because both sides are char pointers. The other skins get 1,000 draws
    // instead of 10,000.
    int draws = s.skin == std::string("png.nine") ? kDraws : kDraws / 10;
    t0 = Now();
    for (int i = 0; i < draws; ++i)
      skin->Draw(dc.Get(), s.rect.left, s.rect.top, s.rect.right, s.rect.bottom, i & 3);
    double total = Now() - t0;
    // Milliseconds times 1000 over the draws gives microseconds for one draw: 500 ms over 10,000
    // draws is 50.
    rows.push_back(Row{s.what, cold, total * 1000.0 / draws, total});
    if (s.skin == std::string("png.nine")) nineWarm = total;
  }
  // The same nine pieces through one graphics object the caller keeps.
  auto* nine = static_cast<CBkPngSkin*>(FindSkin("png.nine"));
  double keptTotal = 0;
  if (nine) {
    // Made outside the timed part, so the row shows the drawing alone.
    Gdiplus::Graphics g(dc.Get());
    double t0 = Now();
    for (int i = 0; i < kDraws; ++i) nine->DrawOn(&g, 10, 10, 130, 50, i & 3);
    keptTotal = Now() - t0;
    rows.push_back(Row{"png nine pieces, kept graphics", 0, keptTotal * 1000.0 / kDraws,
                       keptTotal});
    // Into a GDI+ bitmap instead of a device context: what the DC round trip costs.
    Gdiplus::Bitmap target(400, 300, PixelFormat32bppPARGB);
    Gdiplus::Graphics bg(&target);
    t0 = Now();
    for (int i = 0; i < kDraws; ++i) nine->DrawOn(&bg, 10, 10, 130, 50, i & 3);
    double bitmapTotal = Now() - t0;
    rows.push_back(Row{"png nine pieces, into a GDI+ bitmap", 0, bitmapTotal * 1000.0 / kDraws,
                       bitmapTotal});
  }
  size_t after = PrivateKiB();

  std::printf("%-34s %10s %12s %10s\n", "skin", "cold ms", "warm us/draw", "total ms");
  for (const Row& r : rows)
    std::printf("%-34s %10.3f %12.2f %10.1f\n", r.what, r.coldMs, r.warmUs, r.totalMs);
  std::printf("private memory: %zu KiB before the draws, %zu KiB after\n", before, after);
  std::printf("png_nine_10000_draws_ms=%.1f png_nine_kept_graphics_ms=%.1f private_kib=%zu\n",
              nineWarm, keptTotal, after);
  // Both pools are emptied while the session still lives, because GDI+ objects have to be gone
  // before GDI+ shuts down.
  ClearSkinPool();
  BkPngPool::Instance().Clear();
  return 0;
}
