// Times what a reader waits for when it reads a generated GBK book through the text engine's
// factory in a window: the open to the first page painted (cold, then warm), page turns
// (median and slowest of 200, each from the page command to the painted page), a jump to the
// last page, a mode switch and zoom changes, and the peak private memory of the process (the
// engine splits in its own thread here, so no other process takes part).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "IZQFrame.h"
#include "ZVCom.h"
#include "zvtextgen/NovelText.h"

namespace {

// Milliseconds from the performance counter, with the frequency read once. Only the difference
// between two calls is a time.
double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart * 1000.0 / frequency.QuadPart;
}

// Walks the address space region by region from address zero and adds up the committed private
// ones. Mapped files and loaded images have other types and are not counted. VirtualQuery fails
// past the last usable address, which ends the loop.
size_t PrivateBytes() {
  size_t committed = 0;
  MEMORY_BASIC_INFORMATION info;
  for (const char* p = nullptr; VirtualQuery(p, &info, sizeof info) == sizeof info;) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) committed += info.RegionSize;
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    // Each step must move forward; if the address wrapped around at the top, the walk would never
    // end.
    if (next <= p) break;
    p = next;
  }
  return committed;
}

// Samples the private memory every millisecond and keeps the largest value.
class PeakSampler {
 public:
  // The stop event is made in the initializer list, before the body starts the thread, because the
  // thread waits on it from its first round. It is a manual-reset event, so once set it stays set.
  PeakSampler() : m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    m_thread = CreateThread(nullptr, 0, &PeakSampler::Loop, this, 0, nullptr);
  }
  // The thread uses this object and both handles, so it has to end before any of them goes away:
  // signal, wait, then close.
  ~PeakSampler() {
    SetEvent(m_stop);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_stop);
  }
  size_t Peak() const { return m_peak; }

 private:
  static DWORD WINAPI Loop(void* self) {
    PeakSampler* s = static_cast<PeakSampler*>(self);
    // The test at the end means even a very short life takes one sample. The wait on the stop
    // event is also the 1 ms pause between samples.
    do {
      size_t now = PrivateBytes();
      if (now > s->m_peak) s->m_peak = now;
    } while (WaitForSingleObject(s->m_stop, 1) == WAIT_TIMEOUT);
    return 0;
  }
  HANDLE m_stop;
  HANDLE m_thread;
  volatile size_t m_peak = 0;
};

// Receives the document's events and keeps just three facts for ReadOnce: how many pages were
// shown, the last error code, and whether the open has finished. The other events are accepted and
// ignored, except a password request, which is refused.
class Notifier : public CZVObjectRoot<IZQFrameNotifier, 1013> {
 public:
  // The object lives on ReadOnce's stack, so dropping the last reference must not delete it.
  Notifier() { SetAutoDelete(false); }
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
  HRESULT OnPageShown(int) override { return ++shown, 0; }
  HRESULT OnError(int code, int, int) override { return error = code, 0; }
  HRESULT OnPrintPreviewReady(HBITMAP, int) override { return 0; }
  HRESULT OnOpenStatistics(int, int) override { return opened = true, 0; }
  int shown = 0;
  int error = 0;
  bool opened = false;
};

// Handles what is queued now and returns without waiting; PumpUntil adds the waiting.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps messages until done answers true, or returns false once the time is up. done is asked
// before the first wait and again after each round, at most about 5 ms apart when no message
// comes, so a condition may keep its own state between calls, as the page count check in ReadOnce
// does.
template <class Done>
bool PumpUntil(Done done, double timeoutMs) {
  double end = NowMs() + timeoutMs;
  while (!done()) {
    if (NowMs() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    Pump();
  }
  return true;
}

// Paints what is invalid now, the whole window chain, and answers the time it took.
void PaintNow(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// The program's folder without a trailing backslash, so callers add their own.
std::wstring Folder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.rfind(L'\\'));
}

struct Figures {
  double median = 0, slowest = 0;
};
// For an even count the median is the upper of the two middle values: 10, 20, 30, 40 give 30, and
// 200 turns give the 101st smallest. No values give zeros.
Figures Stats(std::vector<double> v) {
  Figures f;
  if (v.empty()) return f;
  std::sort(v.begin(), v.end());
  f.median = v[v.size() / 2];
  f.slowest = v.back();
  return f;
}

// A time of -1 marks a step that was not reached. A run that is not full fills only openMs and
// createMs.
struct Run {
  double openMs = -1;
  double createMs = -1;  // CreateDocument itself: the reads, the key and the decoding
  Figures turns;
  Figures spreadTurns;
  double lastPageMs = -1;
  double switchMs = -1;
  double zoomMs = -1;
  int pages = 0;
};

// Opens the book once and times it to the first painted page; with full set it goes on through
// page turns, the jump, the mode switch and the zooms. The steps build on each other, since each
// starts from the page and mode the last one left.
Run ReadOnce(IZQDocumentFactory* engine, const std::wstring& path, HWND window, bool full) {
  Run run;
  Notifier notifier;
  // The document gets the notifier's address, so the notifier is declared before it and the
  // document is released before this function returns.
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, &notifier, window,
                         nullptr, nullptr, nullptr, nullptr};
  IZQDocument* doc = nullptr;
  double t0 = NowMs();
  if (FAILED(engine->CreateDocument(path.c_str(), window, params, &doc)) || !doc) return run;
  run.createMs = NowMs() - t0;
  RECT client;
  GetClientRect(window, &client);
  doc->SetViewRect(client);
  doc->SetPageMode(ZQ_PAGEMODE_SINGLE);
  doc->SetActionMode(0);
  // The clock stops after the forced paint, so openMs includes drawing the page and not only the
  // notice that the file is open. After a timeout it stays -1.
  if (PumpUntil([&] { return notifier.opened; }, 60000)) {
    PaintNow(window);
    run.openMs = NowMs() - t0;
  }
  if (full) {
    // Let the split finish, so the turns measure the reading, not the split.
    int last = -1;
    double stableSince = NowMs();
    // The split counts as finished when the page count has not changed for 800 ms. Each new count
    // restarts that period, and after 60 seconds the run goes on with the count it has.
    PumpUntil([&] {
      int n = 0;
      doc->GetPageCount(&n);
      if (n != last) last = n, stableSince = NowMs();
      return NowMs() - stableSince > 800;
    }, 60000);
    run.pages = last;
    std::vector<double> turns;
    for (int i = 0; i < 200; ++i) {
      double t = NowMs();
      doc->NextPage();
      // Handles the messages the command has queued before the paint is forced, so their work
      // belongs to the turn's time.
      Pump();
      PaintNow(window);
      turns.push_back(NowMs() - t);
    }
    run.turns = Stats(turns);
    double t = NowMs();
    doc->LastPage();
    Pump();
    PaintNow(window);
    run.lastPageMs = NowMs() - t;
    doc->FirstPage();
    Pump();
    // Counted after the return to the first page has been pumped, so pages shown by that step are
    // less likely to be taken for the answer to the mode switch.
    int shown = notifier.shown;
    t = NowMs();
    doc->SetPageMode(ZQ_PAGEMODE_DOUBLE);
    PumpUntil([&] { return notifier.shown > shown; }, 30000);
    PaintNow(window);
    run.switchMs = NowMs() - t;
    // Outside switchMs, which is already stored. The turns below need some spreads to move
    // through, so this waits for more than two.
    PumpUntil([&] {  // the spreads' own split
      int n = 0;
      doc->GetPageCount(&n);
      return n > 2;
    }, 30000);
    std::vector<double> spreads;
    for (int i = 0; i < 200; ++i) {
      double s = NowMs();
      doc->NextPage();
      Pump();
      PaintNow(window);
      spreads.push_back(NowMs() - s);
    }
    run.spreadTurns = Stats(spreads);
    std::vector<double> zooms;
    // Each value differs from the one before, so every call really changes the zoom, and the last
    // one brings it back to 100.
    for (int z : {150, 80, 120, 100}) {
      t = NowMs();
      doc->SetZoom(z, nullptr);
      Pump();
      PaintNow(window);
      zooms.push_back(NowMs() - t);
    }
    run.zoomMs = Stats(zooms).median;
  }
  doc->Release();
  Pump();
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing argument, zero, or text that is no number gives the default of 100.
  unsigned mib = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 100;
  if (mib == 0) mib = 100;
  std::wstring path = Folder() + L"\\txtview-bench-book.txt";
  {
    // The block frees the generated text and its GBK bytes before the baseline below is taken;
    // left alive, they would raise it and hide part of what the reading uses.
    zvtextgen::Options o;
    // Widened to 64 bits before the shift, so 4096 MiB gives 4,294,967,296 and does not wrap to 0.
    o.targetBytes = static_cast<uint64_t>(mib) << 20;
    zvtextgen::Book book = zvtextgen::Generate(o);
    std::string bytes;
    if (!zvtextgen::ToGbk(book.text, bytes)) {
      std::printf("no GBK conversion on this system\n");
      return 1;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes);
  double fileBytes = static_cast<double>(attributes.nFileSizeLow);

  LoadLibraryW(L"ZVComBase.dll");
  IZVFactory* factory = ZVGetFactory();
  if (!factory) return 1;
  std::wstring program = Folder() + L"\\..\\program\\";
  factory->RegisterModules((program + L"Z*.dll").c_str(), nullptr);
  CZVPtr<IZQDocumentFactory> engine;
  if (FAILED(engine.CreateInstance(factory->FindFirstClassByCategory(3)))) return 1;

  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TxtViewBench";
  RegisterClassW(&wc);
  // The window must be visible, since a hidden one gets no paint and PaintNow would time nothing.
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"txtview_bench", WS_POPUP | WS_VISIBLE, 0, 0,
                                1000, 1100, nullptr, nullptr, wc.hInstance, nullptr);
  // Taken after the modules are loaded and the window exists, so the peak minus this is what
  // opening and reading added.
  size_t base = PrivateBytes();
  Run cold, warm;
  size_t peak = 0;
  {
    // Sampling covers only the full first reading. The peak is read while the sampler lives, and
    // the block then stops its thread before the second open is timed.
    PeakSampler sampler;
    cold = ReadOnce(engine.p, path, window, true);
    peak = sampler.Peak();
  }
  // The second open runs in the same process with the engine already loaded and used, and stops
  // after the first painted page.
  warm = ReadOnce(engine.p, path, window, false);

  std::printf("book: %u MiB GBK, %d pages in the strip\n", mib, cold.pages);
  std::printf("%-36s %10s\n", "step", "ms");
  std::printf("%-36s %10.1f\n", "open to first page painted (cold)", cold.openMs);
  std::printf("%-36s %10.1f\n", "open to first page painted (warm)", warm.openMs);
  std::printf("%-36s %10.1f\n", "  of which CreateDocument (warm)", warm.createMs);
  std::printf("%-36s %10.2f\n", "page turn, median of 200", cold.turns.median);
  std::printf("%-36s %10.2f\n", "page turn, slowest of 200", cold.turns.slowest);
  std::printf("%-36s %10.2f\n", "spread turn, median of 200", cold.spreadTurns.median);
  std::printf("%-36s %10.2f\n", "spread turn, slowest of 200", cold.spreadTurns.slowest);
  std::printf("%-36s %10.1f\n", "jump to the last page", cold.lastPageMs);
  std::printf("%-36s %10.1f\n", "switch to the two-page mode", cold.switchMs);
  std::printf("%-36s %10.1f\n", "zoom change, median of 4", cold.zoomMs);
  // The sizes are unsigned, so a peak below the baseline would wrap to a huge number; it counts as
  // 0 instead.
  std::printf("%-36s %10.2f\n", "peak private memory / file size",
              (peak > base ? peak - base : 0) / fileBytes);
  std::printf("txtview_bench open_ms=%.0f warm_open_ms=%.0f turn_median_ms=%.2f turn_max_ms=%.2f "
              "spread_median_ms=%.2f spread_max_ms=%.2f last_page_ms=%.1f switch_ms=%.1f zoom_ms=%.1f "
              "peak_memory_x=%.2f\n",
              cold.openMs, warm.openMs, cold.turns.median, cold.turns.slowest,
              cold.spreadTurns.median, cold.spreadTurns.slowest, cold.lastPageMs,
              cold.switchMs, cold.zoomMs, (peak > base ? peak - base : 0) / fileBytes);
  DestroyWindow(window);
  // Released by hand before the book file is deleted, so the engine no longer holds anything of
  // the run by then.
  engine.Release();
  DeleteFileW(path.c_str());
  return 0;
}
