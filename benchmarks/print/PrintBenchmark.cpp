// Prints 100 pages of a generated book to a memory print device (A4 at 300 dpi) and makes 20
// previews of 200 x 283, cold (the first page or preview of a print view) and warm, through
// the print view on the "print_single.htm" template. Prints a table and one name=value line.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "pageview/PageView.h"
#include "print/PrintPageRenderer.h"

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart * 1000.0 / freq.QuadPart;
}

// Lines of words drawn from a small list with a fixed generator: the same book every run.
std::vector<CWString> BookLines(int page, int count) {
  static const wchar_t* words[] = {L"river", L"lantern", L"quiet", L"morning", L"stone",
                                   L"window", L"harbour", L"paper", L"north", L"garden"};
  std::vector<CWString> lines;
  unsigned seed = 2654435761u * static_cast<unsigned>(page);
  for (int i = 0; i < count; ++i) {
    std::wstring line;
    while (line.size() < 60) {
      seed = seed * 1103515245u + 12345u;
      line += words[(seed >> 16) % 10];
      line += L' ';
    }
    lines.push_back(CWString(line.c_str()));
  }
  return lines;
}

std::unique_ptr<TxtPrintContentRecord> Content(int page) {
  auto c = std::make_unique<TxtPrintContentRecord>();
  c->contentStyle = L"width:757px;height:1035px;overflow:hidden;font-size:14px;line-height:19px";
  c->pageStyle = L"text-align:left;width:630px;height:1024px;padding:40px 65px 0 65px";
  c->contentTextStyle = L"width:630px;height:950px";
  c->labelStyle = L"width:630px;font-size:12px;line-height:16px";
  c->lines = BookLines(page, 50);
  c->label = CWString((L"- " + std::to_wstring(page) + L" -").c_str());
  c->labelAlignment = 1;
  c->firstPage = page;
  c->textAreaHeight = 950;
  c->lineHeight = 19;
  return c;
}

struct Sink : IPrintRunnerSink {
  int asked = 0;
  int askedPage = 0;
  int thumbnails = 0;
  HRESULT ended = S_FALSE;
  bool PostContentRequest(int page, bool) override {
    ++asked;
    askedPage = page;
    return true;
  }
  void PostThumbnail(HBITMAP bitmap, int) override {
    if (bitmap) ++thumbnails;
    DeleteObject(bitmap);
  }
  void OnJobEnded(HRESULT result) override { ended = result; }
};

SIZE_T PeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakPagefileUsage;
}

}  // namespace

int main() {
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring folder(module);
  folder = folder.substr(0, folder.find_last_of(L'\\'));
  const std::wstring path = folder + L"\\template\\print_single.htm";

  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PrintBenchFrame";
  RegisterClassW(&wc);
  HWND frame = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 757,
                               1035, nullptr, nullptr, wc.hInstance, nullptr);
  RECT r = {0, 0, 757, 1035};
  pv::CPageView view;
  view.Create(frame, &r);
  view.Navigate(path.c_str());
  MSG msg;
  double until = Now() + 5000;
  while (FAILED(view.GetLoadResult()) || !view.GetDocument()->GetElementById(L"DivContent1")) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (Now() > until) {
      std::printf("print_single.htm did not load from %ls\n", path.c_str());
      return 1;
    }
    Sleep(1);
  }

  const PrintDeviceCaps a4{2400, 3390, 2480, 3508, 40, 59};  // A4 at 300 dpi
  Sink sink;
  CPrintPageRenderer renderer(view);
  CPrintJobRunner runner(sink, renderer);

  // 100 pages: the first is cold (the styles go onto the template, the view lays out).
  double start = Now(), first = 0;
  runner.StartJob(std::make_unique<CMemoryPrintDevice>(a4, false), L"book.txt", {{1, 100}});
  int answered = 0;
  while (runner.IsPrinting() && answered < 100) {
    runner.OnContent(Content(sink.askedPage));
    if (++answered == 1) first = Now() - start;
  }
  double printAll = Now() - start;

  HDC screen = GetDC(nullptr);
  double thumbStart = Now(), thumbFirst = 0;
  for (int i = 1; i <= 20; ++i) {
    runner.RequestThumbnail(kit::CCreatedDC(CreateCompatibleDC(screen)), i, 200, 283);
    runner.OnContent(Content(i));
    if (i == 1) thumbFirst = Now() - thumbStart;
  }
  double thumbAll = Now() - thumbStart;
  ReleaseDC(nullptr, screen);
  view.Destroy();
  DestroyWindow(frame);

  std::printf("%-34s %10s\n", "step", "ms");
  std::printf("%-34s %10.1f\n", "print: first page (cold)", first);
  std::printf("%-34s %10.1f\n", "print: 100 pages", printAll);
  std::printf("%-34s %10.2f\n", "print: per page (warm)", (printAll - first) / 99);
  std::printf("%-34s %10.1f\n", "preview: first (warm view)", thumbFirst);
  std::printf("%-34s %10.1f\n", "preview: 20", thumbAll);
  std::printf("%-34s %10.1f\n", "peak private memory (MiB)", PeakMemory() / 1048576.0);
  std::printf("job=%s pages=%d previews=%d\n", sink.ended == S_OK ? "ok" : "failed", answered,
              sink.thumbnails);
  std::printf(
      "print_first_ms=%.1f print_100_ms=%.1f print_page_ms=%.2f preview_20_ms=%.1f "
      "peak_mib=%.1f\n",
      first, printAll, (printAll - first) / 99, thumbAll, PeakMemory() / 1048576.0);
  return sink.ended == S_OK && sink.thumbnails == 20 ? 0 : 1;
}
