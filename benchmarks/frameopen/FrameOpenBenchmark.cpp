// Opening a generated book through the document frame as the reader does: the identity, the
// stored page tables, the engine and the first page shown; first without stored tables, then
// with them (cold: the file dropped from the host's cache first, and warm), with the jump to
// the last page, and the close that writes the records.
//
//   frameopen_bench [size in MiB]        (default 100; a GBK book)
//
// Times run from the call of IZQFrame::Open to the engine's report that the first page is on
// the screen; the jump from LastPage to the last page being the current one; Close as called.
// The peak memory counts this process and the split programs it starts. The last line holds
// every figure as name=value pairs.
#include <windows.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "IZQFrame.h"
#include "MemoryProbe.h"
#include "ZQDocTypes.h"
#include "ZVCom.h"
#include "zvtextgen/NovelText.h"

namespace {

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool PumpUntil(const std::function<bool()>& done, double timeoutMs) {
  const double end = NowMs() + timeoutMs;
  while (!done()) {
    if (NowMs() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
  return true;
}

// Notes when the first page is on the screen.
class FirstPage : public CZVObjectRoot<IZQFrameNotifier, 1013> {
 public:
  FirstPage() { SetAutoDelete(false); }
  HRESULT OnOpenStatistics(int, int) override {
    if (shownMs < 0) shownMs = NowMs();
    return 0;
  }
  HRESULT OnExtentChanged(int, int) override { return 0; }
  HRESULT OnScrollPosChanged(int, int) override { return 0; }
  HRESULT OnPageChanged() override { return 0; }
  HRESULT ReservedNotify4() override { return 0; }
  HRESULT OnChapterChanged(IZQDocumentCategory*) override { return 0; }
  HRESULT ReservedNotify6() override { return 0; }
  HRESULT OnContextMenu() override { return 0; }
  HRESULT OnThumbnailReady(int) override { return 0; }
  HRESULT OnBookmarksChanged() override { return 0; }
  HRESULT OnPasswordRequest(IZVString*) override { return E_FAIL; }
  HRESULT ReservedNotify11(int, int) override { return 0; }
  HRESULT OnSearchResult(int, int) override { return 0; }
  HRESULT OnPageShown(int) override { return 0; }
  HRESULT OnError(int, int, int) override { return 0; }
  HRESULT OnPrintPreviewReady(HBITMAP preview, int) override {
    if (preview) DeleteObject(preview);
    return 0;
  }
  double shownMs = -1;
};

struct Figures {
  double firstPageMs = -1, lastPageMs = -1, closeMs = -1, splitMs = -1;
  int pages = 0;
};

// One open to its first page; with waitSplit the whole split is awaited (the count stays put
// for half a second), then the last page is jumped to and the book closed.
Figures OpenOnce(HWND parent, const std::wstring& path, bool waitSplit) {
  Figures f;
  FirstPage notifier;
  CZVPtr<IZQFrame> frame;
  CZVPtr<IZVString> text;
  if (FAILED(frame.CreateInstance(1018)) || FAILED(text.CreateInstance(3))) return f;
  text->SetString(path.c_str());
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, &notifier, parent,
                         nullptr, nullptr, nullptr, nullptr};
  RECT client;
  GetClientRect(parent, &client);
  const double start = NowMs();
  if (FAILED(frame->Open(text.p, &params))) return f;
  frame->SetViewRect(client);
  frame->SetPageMode(ZQ_PAGEMODE_SINGLE);
  frame->SetActionMode(0);
  if (!PumpUntil([&] { return notifier.shownMs >= 0; }, 60000)) return f;
  f.firstPageMs = notifier.shownMs - start;

  // The last page: with stored tables it is known at once.
  int count = 0;
  frame->GetPageCount(&count);
  const double jump = NowMs();
  frame->LastPage();
  ZQPosition pos = {};
  if (PumpUntil([&] {
        frame->GetPageCount(&count);
        frame->GetPosition(&pos);
        return count > 1 && pos.page == count && !waitSplit;
      }, 200))
    f.lastPageMs = NowMs() - jump;
  if (waitSplit) {
    int seen = -1;
    double stable = NowMs();
    PumpUntil([&] {
      frame->GetPageCount(&count);
      if (count != seen) seen = count, stable = NowMs();
      return NowMs() - stable > 500;
    }, 60000);
    f.splitMs = stable - start;
  }
  frame->GetPageCount(&f.pages);
  frame->SetFrameNotifier(nullptr);
  const double close = NowMs();
  frame->Close();
  f.closeMs = NowMs() - close;
  return f;
}

std::wstring Folder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"frameopen-bench";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const unsigned mib = argc > 1 ? static_cast<unsigned>(_wtoi(argv[1])) : 100;
  if (!LoadLibraryW(L"ZVComBase.dll") || !ZVGetFactory()) {
    printf("ZVComBase.dll not found\n");
    return 1;
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program(self);
  program = program.substr(0, program.rfind(L'\\')) + L"\\..\\program\\";
  ZVGetFactory()->RegisterModules((program + L"Z*.dll").c_str(), nullptr);

  // A new book each run, so the first open has no stored record.
  const std::wstring folder = Folder();
  const std::wstring path = folder + L"\\book-" + std::to_wstring(GetTickCount()) + L".txt";
  zvtextgen::Options o;
  o.seed = GetTickCount();
  o.targetBytes = static_cast<uint64_t>(mib) << 20;
  std::string bytes;
  zvtextgen::ToGbk(zvtextgen::Generate(o).text, bytes);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  bytes.clear();
  bytes.shrink_to_fit();

  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"FrameOpenBench";
  RegisterClassW(&wc);
  HWND parent = CreateWindowExW(0, wc.lpszClassName, L"frameopen_bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                0, 0, 1000, 900, nullptr, nullptr, wc.hInstance, nullptr);

  txtload::CHostCache cache(folder);
  auto cold = [&] {
    if (cache.Available()) cache.Evict(path);
  };
  txtload::CMemoryProbe probe(L"ZQWBProcess.exe");
  cold();
  const Figures first = OpenOnce(parent, path, true);
  const txtload::MemoryFigures peak = probe.Peak();
  cold();
  const Figures storedCold = OpenOnce(parent, path, false);
  const Figures storedWarm = OpenOnce(parent, path, false);
  DestroyWindow(parent);

  printf("frameopen_bench: %u MiB GBK book through the frame (%s; cold: %s)\n", mib,
         txtload::PlatformName().c_str(), cache.Method());
  printf("%-36s %10s %10s %10s\n", "open", "first page", "last page", "close");
  auto row = [](const char* name, const Figures& f) {
    printf("%-36s %8.1f ms %8.1f ms %8.1f ms\n", name, f.firstPageMs, f.lastPageMs, f.closeMs);
  };
  row("no stored tables, cold", first);
  row("stored tables, cold", storedCold);
  row("stored tables, warm", storedWarm);
  printf("whole split after the open: %.0f ms, %d pages; peak memory %.1f MiB (%.2f x the file)\n",
         first.splitMs, first.pages, peak.Total() / 1048576.0,
         static_cast<double>(peak.Total()) / static_cast<double>(written));
  printf("first_page_ms=%.1f first_page_stored_cold_ms=%.1f first_page_stored_warm_ms=%.1f "
         "last_page_stored_cold_ms=%.1f last_page_stored_warm_ms=%.1f close_ms=%.1f "
         "close_stored_ms=%.1f split_ms=%.0f pages=%d peak_mib=%.1f\n",
         first.firstPageMs, storedCold.firstPageMs, storedWarm.firstPageMs, storedCold.lastPageMs,
         storedWarm.lastPageMs, first.closeMs, storedWarm.closeMs, first.splitMs, first.pages,
         peak.Total() / 1048576.0);
  DeleteFileW(path.c_str());
  ZVGetFactory()->FreeUnusedModules(true);
  return 0;
}
