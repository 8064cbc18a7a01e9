// Previews and prints a generated book the way the reader does, through the text document and
// its hidden print window on a print task's thread: 20 previews of 200 x 283 (the first one
// starts the print window), then a job of 100 pages on a memory print device of A4 at 300 dpi
// and, when the platform's PostScript printer can be defined, the same job into a file. The
// whole round runs twice, cold (the first print view of the process) and warm, the file job in
// the cold round only. Prints a table and one name=value line.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FakeBookBiz.h"
#include "ZVCom.h"
#include "document/TxtDocument.h"
#include "print/PrintDevice.h"
#include "zvtests/FilePrinter.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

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

template <typename F>
bool PumpUntil(F done, double timeoutMs) {
  const double until = Now() + timeoutMs;
  MSG msg;
  while (!done()) {
    if (Now() > until) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

// Remembers when the job's first page was finished.
class TimedDevice : public IPrintDevice {
 public:
  TimedDevice(std::unique_ptr<IPrintDevice> inner, double* firstPageAt)
      : m_inner(std::move(inner)), m_firstPageAt(firstPageAt) {}
  HDC Dc() const override { return m_inner->Dc(); }
  PrintDeviceCaps Caps() const override { return m_inner->Caps(); }
  bool StartDoc(const CWString& name) override { return m_inner->StartDoc(name); }
  bool StartPage() override { return m_inner->StartPage(); }
  bool EndPage() override {
    const bool ok = m_inner->EndPage();
    if (*m_firstPageAt == 0) *m_firstPageAt = Now();
    return ok;
  }
  bool EndDoc() override { return m_inner->EndDoc(); }
  void AbortDoc() override { m_inner->AbortDoc(); }

 private:
  std::unique_ptr<IPrintDevice> m_inner;
  double* m_firstPageAt;
};

struct Round {
  double previewFirst = 0;  // the print window's start and the first preview
  double previews20 = 0;    // all 20
  double printFirst = 0;    // job handed over to its first page finished
  double print100 = 0;      // to the job's end (the print window gone)
  double fileFirst = -1;
  double file100 = -1;
  int previews = 0;
  int pages = 0;
};

HDC ReaderDc() {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  return dc;
}

bool Printing(IZQDocument* doc) {
  int busy = 0;
  doc->IsPrinting(&busy);
  return busy != 0;
}

// A job of pages 1 to 100 on the device the maker makes, which notes its first page's end in
// *firstPageAt; the times from the hand-over. False when it did not run through.
bool RunJob(IZQDocument* doc, HDC printer, const double* firstPageAt, double* first, double* all) {
  const double start = Now();
  const ZQPageRange range = {1, 100};
  if (FAILED(doc->Print(printer, 1, &range, 1))) return false;
  if (!PumpUntil([&] { return !Printing(doc); }, 600000)) return false;
  *all = Now() - start;
  *first = *firstPageAt > 0 ? *firstPageAt - start : 0;
  return true;
}

Round RunRound(IZQDocument* doc, FakeBookBiz& biz, const std::wstring& psPath, bool withFile) {
  Round round;
  const size_t before = biz.previews.size();
  double start = Now();
  HDC dc = ReaderDc();
  doc->GetPrintPreview(1, dc, 200, 283, 0);
  DeleteDC(dc);
  PumpUntil([&] { return biz.previews.size() > before; }, 30000);
  round.previewFirst = Now() - start;
  for (int page = 2; page <= 20; ++page) {
    dc = ReaderDc();
    doc->GetPrintPreview(page, dc, 200, 283, 0);
    DeleteDC(dc);
  }
  PumpUntil([&] { return biz.previews.size() >= before + 20; }, 60000);
  round.previews20 = Now() - start;
  round.previews = static_cast<int>(biz.previews.size() - before);

  double firstPageAt = 0;
  std::shared_ptr<CMemoryPrintDevice::Record> printed;
  const PrintDeviceCaps a4{2400, 3390, 2480, 3508, 40, 59};  // A4 at 300 dpi
  SetPrintDeviceMaker([&](kit::CCreatedDC) -> std::unique_ptr<IPrintDevice> {
    auto memory = std::make_unique<CMemoryPrintDevice>(a4, false);
    printed = memory->GetRecord();
    return std::make_unique<TimedDevice>(std::move(memory), &firstPageAt);
  });
  if (RunJob(doc, ReaderDc(), &firstPageAt, &round.printFirst, &round.print100) && printed)
    round.pages = printed->pagesEnded;

  if (withFile) {
    // The job needs a ready print window: one preview starts it.
    const size_t now = biz.previews.size();
    dc = ReaderDc();
    doc->GetPrintPreview(1, dc, 200, 283, 0);
    DeleteDC(dc);
    PumpUntil([&] { return biz.previews.size() > now; }, 30000);
    double fileFirstAt = 0;
    SetPrintDeviceMaker([&](kit::CCreatedDC printer) -> std::unique_ptr<IPrintDevice> {
      return std::make_unique<TimedDevice>(
          std::make_unique<CPrinterDcDevice>(std::move(printer), psPath.c_str()), &fileFirstAt);
    });
    if (HDC printer = CreateFilePrinterDC())
      RunJob(doc, printer, &fileFirstAt, &round.fileFirst, &round.file100);
  }
  SetPrintDeviceMaker(nullptr);
  return round;
}

SIZE_T PeakMemory() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakPagefileUsage;
}

}  // namespace

int main() {
  if (!RegisterProgramModules({L"ZQDataVesp.dll"})) {
    std::printf("the component modules could not be registered\n");
    return 1;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring book = std::wstring(temp) + L"print-bench-book.txt";
  const std::wstring ps = std::wstring(temp) + L"print-bench-job.ps";
  {
    zvtextgen::Options o;
    o.targetBytes = 1200000;
    o.sizeUnit = zvtextgen::SizeUnit::Utf8;
    const std::string bytes = "\xEF\xBB\xBF" + zvtextgen::ToUtf8(zvtextgen::Generate(o).text);
    HANDLE file = CreateFileW(book.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                                nullptr, nullptr, nullptr);
  FakeBookBiz biz;
  CZQOpenRecord record;
  record.notifier = biz.Notifier();
  record.parent = window;
  CZQTxtFactoryImpl* factory = nullptr;
  CZVObject<CZQTxtFactoryImpl>::Create(&factory);
  factory->AddRef();
  IZQDocument* raw = nullptr;
  const HRESULT opened = factory->CreateDocument(book.c_str(), window, record.Record(), &raw);
  factory->Release();
  if (FAILED(opened) || !raw) {
    std::printf("the book did not open: 0x%08lx\n", static_cast<unsigned long>(opened));
    return 1;
  }
  CZVPtr<IZQDocument> doc;
  doc.Attach(raw);
  doc->SetViewRect(RECT{0, 0, 900, 700});
  doc->SetPageMode(1);
  doc->SetActionMode(0);
  CTxtReaderWebBrowser& view = static_cast<CZQTxtImpl*>(doc.p)->View();
  PumpUntil([&] { return view.IsLayoutComplete(); }, 60000);
  int pageCount = 0;
  doc->GetPageCount(&pageCount);
  const bool withFile = !DefineFilePrinter().empty();

  const Round cold = RunRound(doc.p, biz, ps, withFile);
  // The PostScript driver takes about a second a page: its job runs in the cold round only.
  const Round warm = RunRound(doc.p, biz, ps, false);
  WIN32_FILE_ATTRIBUTE_DATA psData = {};
  GetFileAttributesExW(ps.c_str(), GetFileExInfoStandard, &psData);
  doc = CZVPtr<IZQDocument>();
  PumpUntil([] { return false; }, 100);
  DestroyWindow(window);
  DeleteFileW(book.c_str());
  DeleteFileW(ps.c_str());

  std::printf("book: %d pages; memory device A4 at 300 dpi (2400 x 3390)%s\n", pageCount,
              withFile ? "; PostScript printer into a file" : "; no PostScript printer");
  std::printf("%-40s %10s %10s\n", "step (ms)", "cold", "warm");
  std::printf("%-40s %10.1f %10.1f\n", "preview: window start + first", cold.previewFirst,
              warm.previewFirst);
  std::printf("%-40s %10.1f %10.1f\n", "preview: 20 of 200 x 283", cold.previews20, warm.previews20);
  std::printf("%-40s %10.1f %10.1f\n", "print to memory: first page", cold.printFirst, warm.printFirst);
  std::printf("%-40s %10.1f %10.1f\n", "print to memory: 100 pages", cold.print100, warm.print100);
  if (withFile) {
    std::printf("%-40s %10.1f\n", "print to PostScript file: first page", cold.fileFirst);
    std::printf("%-40s %10.1f\n", "print to PostScript file: 100 pages", cold.file100);
    std::printf("%-40s %10.1f\n", "PostScript file (MiB)", psData.nFileSizeLow / 1048576.0);
  }
  std::printf("%-40s %10.1f\n", "peak private memory (MiB)", PeakMemory() / 1048576.0);
  std::printf("previews=%d/%d pages=%d/%d\n", cold.previews, warm.previews, cold.pages, warm.pages);
  std::printf(
      "print_bench preview_first_ms=%.1f preview_20_ms=%.1f warm_preview_20_ms=%.1f "
      "print_first_ms=%.1f print_100_ms=%.1f warm_print_100_ms=%.1f file_100_ms=%.1f "
      "peak_mib=%.1f\n",
      cold.previewFirst, cold.previews20, warm.previews20, cold.printFirst, cold.print100,
      warm.print100, cold.file100, PeakMemory() / 1048576.0);
  return cold.previews == 20 && warm.previews == 20 && cold.pages == 100 && warm.pages == 100 ? 0 : 1;
}
