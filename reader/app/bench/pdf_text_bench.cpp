// Benchmark of the PDF engine's text layer and printing (ZQPdfVesp.dll from the program folder,
// through its factory) on a generated 1,000-page PDF of Chinese text with a little Latin: a
// search for a word on every page (to its first hit on the current page, and to its end) and
// for one that is nowhere, PDF to text of the whole file (into a file as the reader writes it),
// 20 print previews, and 100 pages to the test printer's file. Each search and export runs cold
// on a document just opened (no page read yet) and then warm; the library's own text export of
// the same pages is timed beside them as the floor. Targets: the first hit within 100 ms, the
// whole search within 1.5 and PDF to text within 1.3 times the floor.
// Run by hand: tools/run-benchmark.sh pdf_text_bench
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "IZQDocument.h"
#include "IZQFrame.h"
#include "PDFDoc.h"
#include "ZQOpenParams.h"
#include "ZVCom.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "library/PdfFile.h"
#include "text/TextExtractor.h"
#include "zvbench/BenchClock.h"
#include "zvbench/BenchSession.h"
#include "zvtests/FilePrinter.h"
#include "zvtests/ProgramModules.h"

namespace {

using zvbench::Now;
using zvbench::Pump;
using zvbench::PumpUntil;

const wchar_t kManyHits[] = L"lantern";
const wchar_t kNoHit[] = L"zyxwvut";
const int kPdfFactoryClass = 1085;

// The reader's side as the engine sees it: only the times of the notices are kept.
class BenchNotifier : public CZVObjectRoot<IZQFrameNotifier, 1013> {
 public:
  BenchNotifier() { SetAutoDelete(false); }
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
  HRESULT OnSearchResult(int current, int total) override {
    if (current >= 1 && firstHitAt < 0) firstHitAt = Now();
    lastTotal = total;
    lastResultAt = Now();
    ++results;
    return 0;
  }
  HRESULT OnPageShown(int) override {
    ++shown;
    return 0;
  }
  HRESULT OnError(int, int, int) override { return 0; }
  HRESULT OnPrintPreviewReady(HBITMAP preview, int) override {
    if (preview) DeleteObject(preview);
    ++previews;
    return 0;
  }
  HRESULT OnOpenStatistics(int, int) override { return 0; }

  void Clear() {
    firstHitAt = lastResultAt = -1;
    lastTotal = -1;
    results = 0;
  }
  double firstHitAt = -1;
  double lastResultAt = -1;
  int lastTotal = -1;
  int results = 0;
  int shown = 0;
  int previews = 0;
};

// Runs this thread's messages until done() or the time is up, sleeping until a message comes
// (the engine's notices come as messages): no polling takes the machine from the workers.
template <class Done>
bool Await(Done done, double timeoutMs) {
  const double t0 = Now();
  while (!done()) {
    const double left = timeoutMs - (Now() - t0);
    if (left <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(left, 50.0)) + 1, QS_ALLINPUT);
    Pump();
  }
  return true;
}

class HostWindow {
 public:
  HostWindow() {
    m_hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000,
                             760, nullptr, nullptr, nullptr, nullptr);
  }
  ~HostWindow() {
    if (m_hwnd) DestroyWindow(m_hwnd);
  }
  HWND Get() const { return m_hwnd; }

 private:
  HWND m_hwnd;
};

// A document of the file through the module's factory, shown in the host, its first page drawn.
CZVPtr<IZQDocument> Open(const std::wstring& path, HWND host, BenchNotifier* notifier) {
  CZVPtr<IZQDocument> doc;
  CZVPtr<IZQDocumentFactory> factory;
  if (FAILED(factory.CreateInstance(kPdfFactoryClass))) return doc;
  ZQOpenParams params = {sizeof(ZQOpenParams), nullptr, nullptr, notifier, host,
                         nullptr, nullptr, nullptr, nullptr};
  IZQDocument* out = nullptr;
  notifier->shown = 0;
  if (FAILED(factory->CreateDocument(path.c_str(), host, params, &out)) || !out) return doc;
  doc = CZVPtr<IZQDocument>(out);
  out->Release();
  Await([&] { return notifier->shown > 0; }, 30000);
  return doc;
}

struct SearchTimes {
  double firstHit = -1;  // to the first hit shown
  double whole = -1;     // to the last count, the run at its end
  int hits = -1;
};

SearchTimes Search(IZQDocument* doc, BenchNotifier* notifier, const wchar_t* word) {
  SearchTimes t;
  notifier->Clear();
  int start[2] = {0, -1};
  const double t0 = Now();
  if (FAILED(doc->Find(word, start))) return t;
  // The count is given every 50 pages and at the end: the end is the count of every page.
  double settledSince = -1;
  int lastResults = -1;
  Await([&] {
    if (notifier->results != lastResults) {
      lastResults = notifier->results;
      settledSince = Now();
    }
    // Done when no count came for a while after one covered the document's last stretch.
    return notifier->results > 0 && Now() - settledSince > 1500;
  }, 600000);
  if (notifier->firstHitAt >= 0) t.firstHit = notifier->firstHitAt - t0;
  if (notifier->lastResultAt >= 0) t.whole = notifier->lastResultAt - t0;
  t.hits = notifier->lastTotal;
  return t;
}

// PDF to text as the reader does it: the whole text from the engine, then the file written as
// UTF-16 with its byte-order mark.
double Export(IZQDocument* doc, const std::wstring& file, size_t* units) {
  CZVPtr<IZVString> text;
  if (FAILED(text.CreateInstance(3))) return -1;
  const double t0 = Now();
  if (FAILED(doc->GetSelectedText(2, text.p))) return -1;
  kit::CFileHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.Valid()) return -1;
  const unsigned char bom[2] = {0xFF, 0xFE};
  DWORD written = 0;
  WriteFile(out.Get(), bom, 2, &written, nullptr);
  *units = text->GetLength();
  WriteFile(out.Get(), text->GetString(), static_cast<DWORD>(*units * 2), &written, nullptr);
  out.Reset();
  return Now() - t0;
}

// The floor: the library's own text export of every page, on a document of its own.
double Floor(const std::wstring& path) {
  pdfengine::OpenedPdf opened = pdfengine::OpenPdfFile(path, nullptr);
  if (!opened.doc) return -1;
  pdfengine::TextExtractor extractor(opened.doc.get());
  const int pages = opened.doc->getNumPages();
  const double t0 = Now();
  size_t bytes = 0;
  for (int p = 0; p < pages; ++p) bytes += extractor.LibraryText(p);
  const double ms = Now() - t0;
  return bytes ? ms : -1;
}

// Our own reading of every page's text beside the library's export, on one document, taken
// in turns so that the machine's load falls on both alike.
void Profile(const std::wstring& path) {
  pdfengine::OpenedPdf opened = pdfengine::OpenPdfFile(path, nullptr);
  if (!opened.doc) return;
  pdfengine::TextExtractor extractor(opened.doc.get());
  const int pages = opened.doc->getNumPages();
  double library = 0, ours = 0;
  for (int round = 0; round < 2; ++round) {
    double t0 = Now();
    for (int p = 0; p < pages; ++p) extractor.LibraryText(p);
    library += Now() - t0;
    t0 = Now();
    bool read = false;
    for (int p = 0; p < pages; ++p) extractor.ExtractText(p, nullptr, &read);
    ours += Now() - t0;
  }
  std::printf("profile: library %.1f ms, ours %.1f ms (%.2fx)\n", library / 2, ours / 2, ours / library);
  // What one more copy of the file costs the open (the text layer and printing open one each).
  const double t0 = Now();
  for (int i = 0; i < 10; ++i) pdfengine::OpenPdfFile(path, nullptr);
  std::printf("profile: opening one more copy of the file %.2f ms\n", (Now() - t0) / 10);
}

void Row(const char* what, double ms) { std::printf("%-48s %10.1f\n", what, ms); }

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  zvbench::CBenchSession session(L"pdf_text_bench");
  if (!session.Ready() || !RegisterProgramModules({L"ZQPdfVesp.dll"})) return 1;
  // The build writes the file beside the benchmark programs.
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"pdf-bench\\text-1000.pdf";
  bool profile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string given = argv[i];
    if (given == "--profile")
      profile = true;
    else
      path.assign(given.begin(), given.end());
  }
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("no benchmark PDF (the build makes it)\n");
    return 1;
  }
  if (profile) {
    Profile(path);
    return 0;
  }
  const std::wstring printed = zvbench::TempPath(L"pdf_text_bench.ps");
  const std::wstring exported = zvbench::TempPath(L"pdf_text_bench.txt");
  HostWindow host;
  BenchNotifier notifier;

  std::printf("%-48s %10s\n", "step (1,000 pages)", "ms");
  // The machine is shared: each cold run has the floor taken just before and just after it.
  std::vector<double> floors;
  auto floored = [&](auto run) {
    const double before = Floor(path);
    run();
    const double after = Floor(path);
    floors.push_back(before);
    floors.push_back(after);
    return (before + after) / 2;
  };

  SearchTimes many, manyWarm, none, noneWarm;
  double manyFloor = -1, noneFloor = -1, exportFloor = -1;
  double exportCold = -1, exportWarm = -1, previewMedian = -1, previewSlowest = -1, printMs = -1;
  size_t units = 0;
  int printedPages = 0;
  {
    CZVPtr<IZQDocument> doc = Open(path, host.Get(), &notifier);
    if (doc) {
      Pump();
      manyFloor = floored([&] { many = Search(doc.p, &notifier, kManyHits); });
      manyWarm = Search(doc.p, &notifier, kManyHits);
    }
  }
  {
    CZVPtr<IZQDocument> doc = Open(path, host.Get(), &notifier);
    if (doc) {
      noneFloor = floored([&] { none = Search(doc.p, &notifier, kNoHit); });
      noneWarm = Search(doc.p, &notifier, kNoHit);
    }
  }
  {
    CZVPtr<IZQDocument> doc = Open(path, host.Get(), &notifier);
    if (doc) {
      exportFloor = floored([&] { exportCold = Export(doc.p, exported, &units); });
      exportWarm = Export(doc.p, exported, &units);

      // Previews of 20 pages as the print dialog asks for them, each to its picture.
      kit::CCreatedDC printer(CreatePortPrinterDC(printed));
      std::vector<double> times;
      for (int page = 1; printer && page <= 20; ++page) {
        const int before = notifier.previews;
        const double t0 = Now();
        if (FAILED(doc->GetPrintPreview(page, printer.Get(), 200, 282, 1))) break;
        if (!Await([&] { return notifier.previews != before; }, 10000)) break;
        times.push_back(Now() - t0);
      }
      const zvbench::Spread spread = zvbench::SpreadOf(times);
      previewMedian = spread.median;
      previewSlowest = spread.slowest;

      // 100 pages into the file, the job complete in it.
      DeleteFileW(printed.c_str());
      const ZQPageRange range = {1, 100};
      const double t0 = Now();
      if (HDC dc = CreatePortPrinterDC(printed); dc && SUCCEEDED(doc->Print(dc, 1, &range, 1))) {
        double lastRead = 0;
        PumpUntil([&] {
          int busy = 1;
          doc->IsPrinting(&busy);
          if (busy || Now() - lastRead < 250) return false;
          lastRead = Now();
          return (printedPages = ReadPostScript(printed).pages) == 100;
        }, 600000);
        printMs = Now() - t0;
      }
    }
  }
  const zvbench::Spread floorSpread = zvbench::SpreadOf(floors);
  Row("library text export, every page (floor), median", floorSpread.median);
  Row("library text export, every page (floor), slowest", floorSpread.slowest);
  Row("search \"lantern\", first hit on the current page, cold", many.firstHit);
  Row("search \"lantern\", first hit, warm", manyWarm.firstHit);
  Row("search \"lantern\", whole document, cold", many.whole);
  Row("search \"lantern\", whole document, warm", manyWarm.whole);
  std::printf("%-48s %10d\n", "  its hits", many.hits);
  Row("search \"zyxwvut\" (nowhere), whole document, cold", none.whole);
  Row("search \"zyxwvut\", whole document, warm", noneWarm.whole);
  Row("PDF to text into a file, cold", exportCold);
  Row("PDF to text into a file, warm", exportWarm);
  std::printf("%-48s %10zu\n", "  its UTF-16 units", units);
  Row("print preview, median of 20", previewMedian);
  Row("print preview, slowest of 20", previewSlowest);
  std::printf("%-48s %10.1f (%d pages)\n", "100 pages to the file printer", printMs, printedPages);
  auto ratio = [](double ms, double floor) { return ms > 0 && floor > 0 ? ms / floor : -1; };
  const double manyRatio = ratio(many.whole, manyFloor), noneRatio = ratio(none.whole, noneFloor);
  const double exportRatio = ratio(exportCold, exportFloor);
  std::printf("against the floor around each: search %.2fx (no hit %.2fx), PDF to text %.2fx\n",
              manyRatio, noneRatio, exportRatio);
  std::printf("targets: first hit under 100 ms, whole search under 1.5x, PDF to text under 1.3x\n");
  std::printf("pdf_text_bench floor_ms=%.1f first_hit_ms=%.1f first_hit_warm_ms=%.1f "
              "search_many_ms=%.1f search_many_warm_ms=%.1f search_none_ms=%.1f "
              "search_many_ratio=%.2f search_none_ratio=%.2f export_ms=%.1f export_warm_ms=%.1f "
              "export_ratio=%.2f preview_ms=%.1f preview_max_ms=%.1f print100_ms=%.1f\n",
              floorSpread.median, many.firstHit, manyWarm.firstHit, many.whole, manyWarm.whole,
              none.whole, manyRatio, noneRatio, exportCold, exportWarm, exportRatio,
              previewMedian, previewSlowest, printMs);
  DeleteFileW(printed.c_str());
  DeleteFileW(exported.c_str());
  return 0;
}
