// Benchmark of PDF documents through the reader's own view (a main.xml window of the test host,
// the real frame and the PDF engine ZQPdfVesp.dll), on the sample PDF and a generated book of
// 500 A4 pages, beside the bare library's own time for the same work (the floor): Poppler
// opening the file and drawing the same page at the same resolution with the engine's renderer
// settings, in a child process of this program that does only that, in the same order.
// - The first page shown at fit width on a 1280-px window, cold (the first open of the file in
//   the process; the first file also pays the library's set-up) and warm (again).
// - Fit width, from 100 % to the page shown at the fitted zoom.
// - Page turns at 100 % (Right, to the painted page): to a drawn neighbour (median and slowest,
//   each turn after the neighbours had time to be drawn) and to pages far away (each beside its
//   own bare drawing).
// - All thumbnails made, with the thumbnail panel shown, and the neighbour turns again while
//   they are being made.
// - The peak private memory of every process.
// The engine writes the timing mark "#End:PdfPagesShown" when a change's pictures are all in
// place; each figure runs from the command to the first paint after that mark.
// Run by hand: tools/run-benchmark.sh pdf_bench [--quick]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GlobalParams.h"
#include "PDFDoc.h"
#include "SplashOutputDev.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookUI.h"
#include "apptest/ReaderTestHost.h"
#include "kit/Handles.h"
#include "library/PdfLibrary.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"
#include "zvbench/BenchClock.h"
#include "zvbench/Figures.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/TraceMarks.h"
#include "zvtests/ProgramModules.h"

namespace {

using apptest::ReaderTestHost;
using zvbench::Now;
using zvbench::Spread;
using zvbench::SpreadOf;

const int kWindowWidth = 1280, kWindowHeight = 860;
// Far pages of the book, none near another or near where the turns run: chapter openings
// (with the picture) and plain text pages.
const int kFarPages[] = {51, 100, 151, 200, 251, 300, 351, 400, 451, 498};

// ---- the floor: the bare library in a process of its own ----

struct BareFile {
  std::unique_ptr<PDFDoc> doc;
  std::unique_ptr<SplashOutputDev> device;
};

double Draw(BareFile* file, int page, int zoom) {
  const double t0 = Now();
  const double dpi = zoom * 0.96;
  file->doc->displayPage(file->device.get(), page, dpi, dpi, 0, false, true, false);
  return file->device->getBitmap() ? Now() - t0 : -1;
}

// Opens the file and draws the page, as a program that only shows that page would.
double OpenAndDraw(const std::wstring& path, int page, int zoom, BareFile* file) {
  const double t0 = Now();
  if (!pdfengine::EnsureLibrary()) return -1;
  std::vector<wchar_t> name(path.begin(), path.end());
  name.push_back(0);
  file->doc = std::make_unique<PDFDoc>(name.data(), static_cast<int>(path.size()));
  if (!file->doc->isOk()) return -1;
  SplashColor white = {255, 255, 255, 255};
  file->device = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, white, true);
  file->device->setFontAntialias(true);
  file->device->setVectorAntialias(true);
  file->device->setFreeTypeHinting(false, false);
  file->device->startDoc(file->doc.get());
  if (Draw(file, page, zoom) < 0) return -1;
  return Now() - t0;
}

// pdf_bench --floor job...: a job is "open,<file>,<page>,<zoom>" (a fresh open of the file,
// kept for the draws after it) or "draw,<file>,<page>,<zoom>" on the file's last open. Prints
// floor<i>=<ms> for each job in order.
int RunFloor(int argc, char** argv) {
  RegisterProgramModules({});  // the component base: the library's data folder is beside it
  std::vector<BareFile> files(8);
  std::string pairs;
  for (int i = 2; i < argc; ++i) {
    char kind[8] = {};
    int index = 0, page = 0, zoom = 0;
    double ms = -1;
    if (std::sscanf(argv[i], "%7[a-z],%d,%d,%d", kind, &index, &page, &zoom) == 4 && index >= 0 &&
        index < 8) {
      if (std::strcmp(kind, "open") == 0) {
        const std::wstring path = index == 0
            ? apptest::ProgramFolder() + L"\\data\\sample.pdf"
            : apptest::TestsFolder() + L"\\pdf-bench\\book-500.pdf";
        files[index] = BareFile();
        ms = OpenAndDraw(path, page, zoom, &files[index]);
      } else if (files[index].doc) {
        ms = Draw(&files[index], page, zoom);
      }
    }
    char pair[48];
    std::snprintf(pair, sizeof(pair), " floor%d=%.2f", i - 2, ms);
    pairs += pair;
  }
  std::printf("pdf_bench_floor%s\n", pairs.c_str());
  return 0;
}

// The floor's figures, from a child process running the jobs.
std::vector<double> MeasureFloor(const std::vector<std::string>& jobs) {
  std::vector<double> out(jobs.size(), -1);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" --floor";
  for (const std::string& job : jobs) line += L" " + std::wstring(job.begin(), job.end());
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  kit::CHandle reading, writing;
  if (!CreatePipe(reading.Receive(), writing.Receive(), &inherit, 0)) return out;
  SetHandleInformation(reading.Get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writing.Get();
  startup.hStdError = writing.Get();
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(self, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &info))
    return out;
  kit::CHandle process(info.hProcess), thread(info.hThread);
  writing.Reset();
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reading.Get(), buffer, sizeof(buffer), &got, nullptr) && got)
    text.append(buffer, got);
  WaitForSingleObject(process.Get(), INFINITE);
  const zvbench::Figures figures = zvbench::ParseFigures(text);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const auto found = figures.find("floor" + std::to_string(i));
    if (found != figures.end()) out[i] = found->second;
  }
  return out;
}

// ---- the reader ----

void PaintNow(ReaderTestHost& host) {
  RedrawWindow(host.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Messages one at a time, through the loop's filters, until done() holds.
bool PumpEachUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  wl::CMsgLoop* loop = wl::UiModule().GetMessageLoop();
  MSG msg;
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return done();
    }
    if (loop && loop->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

class Bench {
 public:
  Bench(ReaderTestHost& host, zvbench::CTraceMarks& marks) : m_host(host), m_marks(marks) {}

  // From the action to the paint after the engine's pictures are in place; -1 on time-out.
  double TimeToShown(const std::function<void()>& action, DWORD timeoutMs = 30000,
                     const char* title = nullptr) {
    m_marks.Take();
    const double t0 = Now();
    action();
    bool shown = false;
    std::vector<zvbench::CTraceMarks::Mark> seen;
    const bool done = PumpEachUntil([&] {
      for (const zvbench::CTraceMarks::Mark& m : m_marks.Take()) {
        shown = shown || m.text == L"#End:PdfPagesShown";
        seen.push_back(m);
      }
      return shown;
    }, timeoutMs);
    PaintNow(m_host);
    const double ms = done ? Now() - t0 : -1;
    for (const zvbench::CTraceMarks::Mark& m : m_marks.Take()) seen.push_back(m);
    if (title && stages) {
      std::printf("%s: %.1f ms\n", title, ms);
      for (const auto& m : seen)
        std::printf("  %8.1f %s %ls\n", m.at - t0, m.uiThread ? " " : "*", m.text.c_str());
    }
    return ms;
  }
  bool stages = false;

  double Open(const std::wstring& path, const char* title) {
    int result = 0;
    BookBiz* book = nullptr;
    const double ms = TimeToShown([&] { book = m_host.Open(path, &result); }, 30000, title);
    if (!book || !m_host.CurrentView()) {
      std::printf("open of %ls failed: result %d\n", path.c_str(), result);
      return -1;
    }
    return ms;
  }

  int Zoom() {
    int zoom = 0;
    if (BookBiz* book = m_host.CurrentBook())
      if (IZQFrame* frame = book->GetFrame()) frame->GetZoom(&zoom);
    return zoom;
  }

  // Turns by Right, each after `settleMs` for the neighbours to be drawn; every `sample` turns
  // memory is sampled.
  Spread Turns(int count, DWORD settleMs, zvbench::CPeakMemory* memory,
               const std::function<bool()>& stop = nullptr) {
    BookBiz* book = m_host.CurrentBook();
    BookUI* view = m_host.CurrentView();
    std::vector<double> times;
    for (int i = 0; i < count && book && view; ++i) {
      if (stop && stop()) break;
      apptest::PumpFor(settleMs);
      const UINT key = book->CanTurn(true) ? VK_RIGHT : VK_LEFT;
      const double ms = TimeToShown([&] { view->OnKeyCommand(key); }, 30000, "turn");
      if (ms >= 0) times.push_back(ms);
      memory->Sample();
    }
    return SpreadOf(times);
  }

 private:
  ReaderTestHost& m_host;
  zvbench::CTraceMarks& m_marks;
};

int ThumbnailsMade(IZQFrame* frame) {
  CZVPtr<IZVList> list;
  if (!frame || FAILED(frame->GetThumbnailList(list.Receive(), -1)) || !list) return 0;
  int made = 0;
  for (unsigned i = 0; i < list->GetCount(); ++i) {
    CZVPtr<IZVInterface> item;
    if (SUCCEEDED(list->GetAt(i, item.Receive())) && item) ++made;
  }
  return made;
}

struct FileFigures {
  const char* name = "";
  int pages = 0;
  int fitZoom = 0, warmZoom = 0;
  double cold = -1, warm = -1, fit = -1, thumbnails = -1, peakMiB = -1;
  Spread idle, busy;
  std::vector<double> farMs;  // ms per kFarPages entry
  // Floors: the open with the first page, cold and warm; fit width's page; each far page.
  double floorCold = -1, floorWarm = -1, floorFit = -1;
  std::vector<double> floorFar;
};

void Note(const Bench& bench, const char* what) {
  if (!bench.stages) return;
  const zvbench::ProcessMemory m = zvbench::MeasureProcesses({}, true);
  std::printf("memory %s: %.1f MiB private, %.1f peak\n", what, m.privateMiB, m.peakPrivateMiB);
}

void Measure(ReaderTestHost& host, Bench& bench, const std::wstring& path, bool quick,
             FileFigures* f) {
  Note(bench, "before the open");
  zvbench::CPeakMemory memory;
  f->cold = bench.Open(path, "cold open");
  BookBiz* book = host.CurrentBook();
  if (f->cold < 0 || !book) return;
  f->fitZoom = bench.Zoom();
  f->pages = book->GetPageCount();
  ReaderTestHost::Save(host.Capture(), L"pdf-bench-first.bmp");
  memory.Sample();
  Note(bench, "first page");

  // Fit width from 100 %, on a page of plain text.
  bench.TimeToShown([&] { book->GotoPage(std::min(f->pages, 3)); });
  bench.TimeToShown([&] { book->SetZoom(100); });
  apptest::PumpFor(500);
  f->fit = bench.TimeToShown([&] { book->SetFitType(kFitWidth); }, 30000, "fit width");

  bench.TimeToShown([&] { book->SetZoom(100); });
  memory.Sample();

  // Turns to drawn neighbours, then far away.
  f->idle = bench.Turns(quick ? 8 : 30, 400, &memory);
  ReaderTestHost::Save(host.Capture(), L"pdf-bench-turned.bmp");
  Note(bench, "turns");
  if (f->pages >= 500) {
    for (int page : kFarPages) {
      apptest::PumpFor(300);
      f->farMs.push_back(bench.TimeToShown([&] { book->GotoPage(page); }, 30000, "far page"));
      memory.Sample();
    }
  }

  Note(bench, "far pages");
  // Every thumbnail, with the panel shown, and turns while they are made.
  IZQFrame* frame = book->GetFrame();
  host.CurrentView()->OnKeyCommand(VK_F4);
  apptest::PumpFor(200);
  const double t0 = Now();
  for (int i = 0; i < f->pages; ++i) frame->GetThumbnailList(nullptr, i);
  auto allMade = [&] { return ThumbnailsMade(frame) >= f->pages; };
  f->busy = bench.Turns(quick ? 8 : 30, 150, &memory, allMade);
  apptest::PumpUntil([&] {
    memory.Sample();
    return allMade();
  }, 300000);
  if (allMade()) f->thumbnails = Now() - t0;
  ReaderTestHost::Save(host.Capture(), L"pdf-bench-thumbnails.bmp");
  f->peakMiB = memory.TotalMiB();
  Note(bench, "thumbnails");
  host.CurrentView()->OnKeyCommand(VK_F4);

  // Back to the first page at fit width, where the warm open starts again.
  bench.TimeToShown([&] { book->FirstPage(); });
  bench.TimeToShown([&] { book->SetFitType(kFitWidth); });
  apptest::PumpFor(300);
  host.CloseCurrent();
  apptest::PumpFor(500);
  f->warm = bench.Open(path, "warm open");
  f->warmZoom = bench.Zoom();
  Note(bench, "warm open");
  apptest::PumpFor(300);
  host.CloseCurrent();
  apptest::PumpFor(300);
}

// A first page's time as a share of its target, 1.3 times the floor and 50 ms: under 1 meets it.
double Share(double ms, double floor) { return ms > 0 && floor > 0 ? ms / (1.3 * floor + 50) : -1; }

void PrintRow(const char* what, double ms, double floor, const char* target) {
  std::printf("  %-46s %9.1f %9.1f %7.2f  %s\n", what, ms, floor, floor > 0 ? ms / floor : -1,
              target);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) return RunFloor(argc, argv);
  bool quick = false, stages = false;
  for (int i = 1; i < argc; ++i) {
    quick = quick || std::strcmp(argv[i], "--quick") == 0;
    stages = stages || std::strcmp(argv[i], "--stages") == 0;
  }
  apptest::ReaderTestSession session;
  if (!session.Problem().empty()) {
    std::printf("start-up incomplete: %ls\n", session.Problem().c_str());
    return 1;
  }
  if (!RegisterProgramModules({L"ZQPdfVesp.dll"})) {
    std::printf("ZQPdfVesp.dll does not register\n");
    return 1;
  }
  zvbench::CTraceMarks marks;
  if (!marks.Start(session.ConfFolder() + L"\\log")) {
    std::printf("the log takes no timing marks\n");
    return 1;
  }
  ReaderTestHost host;
  if (!host.Create(kWindowWidth, kWindowHeight)) {
    std::printf("main.xml does not build\n");
    return 1;
  }
  Bench bench(host, marks);
  bench.stages = stages;
  FileFigures files[2];
  files[0].name = "sample";
  files[1].name = "book-500";
  const std::wstring paths[2] = {apptest::ProgramFolder() + L"\\data\\sample.pdf",
                                 apptest::TestsFolder() + L"\\pdf-bench\\book-500.pdf"};
  for (int i = 0; i < 2; ++i) Measure(host, bench, paths[i], quick, &files[i]);
  apptest::PumpFor(200);

  // The floor, in the same order: both files cold, both warm, then the pages drawn alone.
  std::vector<std::string> jobs;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 2; ++i)
      jobs.push_back("open," + std::to_string(i) + ",1," + std::to_string(files[i].fitZoom));
  for (int i = 0; i < 2; ++i)
    jobs.push_back("draw," + std::to_string(i) + "," + std::to_string(std::min(files[i].pages, 3)) +
                   "," + std::to_string(files[i].fitZoom));
  for (int page : kFarPages) jobs.push_back("draw,1," + std::to_string(page) + ",100");
  const std::vector<double> floor = MeasureFloor(jobs);
  for (int i = 0; i < 2; ++i) {
    files[i].floorCold = floor[i];
    files[i].floorWarm = floor[2 + i];
    files[i].floorFit = floor[4 + i];
  }
  for (size_t k = 0; k < sizeof(kFarPages) / sizeof(kFarPages[0]); ++k)
    files[1].floorFar.push_back(floor[6 + k]);

  std::printf("\nPDF through the reader's view (%d x %d window), beside the bare library\n",
              kWindowWidth, kWindowHeight);
  std::printf("  %-46s %9s %9s %7s  %s\n", "", "reader ms", "floor ms", "x floor", "target");
  std::string pairs;
  auto pair = [&](const char* file, const char* name, double v) {
    char text[96];
    std::snprintf(text, sizeof(text), " %s_%s=%.2f", file, name, v);
    pairs += text;
  };
  for (FileFigures& f : files) {
    std::printf("%s: %d pages, first page at %d %% (warm open at %d %%)\n", f.name, f.pages,
                f.fitZoom, f.warmZoom);
    PrintRow("first page shown, cold", f.cold, f.floorCold, "< 1.3 x floor + 50");
    PrintRow("first page shown, warm", f.warm, f.floorWarm, "< 1.3 x floor + 50");
    PrintRow("fit width from 100 %", f.fit, f.floorFit, "< 1.3 x floor");
    PrintRow("turn to a drawn neighbour, median", f.idle.median, -1, "< 16");
    PrintRow("turn to a drawn neighbour, slowest", f.idle.slowest, -1, "< 16");
    PrintRow("  the same while thumbnails are made, median", f.busy.median, -1, "< idle + 5");
    PrintRow("  the same while thumbnails are made, slowest", f.busy.slowest, -1, "");
    std::vector<double> ratios;
    for (size_t k = 0; k < f.farMs.size() && k < f.floorFar.size(); ++k) {
      char what[64];
      std::snprintf(what, sizeof(what), "turn to far page %d", kFarPages[k]);
      PrintRow(what, f.farMs[k], f.floorFar[k], "< 1.3 x floor");
      if (f.farMs[k] > 0 && f.floorFar[k] > 0) ratios.push_back(f.farMs[k] / f.floorFar[k]);
    }
    const Spread ratio = SpreadOf(ratios);
    std::printf("  %-46s %9.1f\n", "all thumbnails made", f.thumbnails);
    std::printf("  %-46s %9.1f MiB   target < 150 MiB (500 pages)\n", "peak private memory",
                f.peakMiB);
    pair(f.name, "first_cold_ms", f.cold);
    pair(f.name, "first_cold_floor_ms", f.floorCold);
    pair(f.name, "first_cold_share", Share(f.cold, f.floorCold));
    pair(f.name, "first_warm_ms", f.warm);
    pair(f.name, "first_warm_floor_ms", f.floorWarm);
    pair(f.name, "first_warm_share", Share(f.warm, f.floorWarm));
    pair(f.name, "fit_ms", f.fit);
    pair(f.name, "fit_floor_ms", f.floorFit);
    pair(f.name, "fit_ratio", f.floorFit > 0 && f.fit > 0 ? f.fit / f.floorFit : -1);
    pair(f.name, "turn_cached_ms", f.idle.median);
    pair(f.name, "turn_cached_max_ms", f.idle.slowest);
    pair(f.name, "turn_busy_ms", f.busy.median);
    pair(f.name, "turn_busy_max_ms", f.busy.slowest);
    pair(f.name, "thumbnail_delay_ms",
         f.busy.median >= 0 && f.idle.median >= 0 ? std::max(0.0, f.busy.median - f.idle.median)
                                                   : -1);
    if (!ratios.empty()) {
      pair(f.name, "turn_far_ratio", ratio.median);
      pair(f.name, "turn_far_max_ratio", ratio.slowest);
    }
    pair(f.name, "thumbnails_ms", f.thumbnails);
    pair(f.name, "peak_mib", f.peakMiB);
  }
  std::printf("pdf_bench%s\n", pairs.c_str());
  return 0;
}
