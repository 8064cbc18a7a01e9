// Benchmark of heavy PDF pages (made at build time by pdfgen/make_heavy_pdfs.py: a map of
// 20,000 vector paths, 40,000 glyphs of small text in five fonts, a large JPEG and a large
// JPEG 2000 picture, shadings, patterns and transparency groups; pages of the kinds found
// outside: a book's cover, a datasheet's masked shadings, a poster of text, an office page of
// seven fonts and eight pictures, vector art with gradients and clips), page 1 of each at 100 %
// (96 dpi: the page at its printed size on a 96-pixel-per-inch screen), set beside the host's
// own native PDF tools of the same Debian releases at the same resolution:
// - the reader: the first page shown through the reader's own view (a main.xml window of the
//   test host, the real frame and the PDF engine ZQPdfVesp.dll), in a child process of its own
//   for each file, so that its first open is the first in the process (cold, the file dropped
//   from the host's cache first); then warm, the best of three opens. The engine writes the
//   timing mark "#End:PdfPagesShown" when a change's pictures are in place; each figure runs
//   from the open to the first paint after that mark;
// - the bare draw: our build of the library, through the engine's own renderer (its settings)
//   in a child process doing only the open and the draw, cold and the best of three warm;
// - pdftoppm (poppler-utils) and mutool draw (mupdf-tools) as whole host processes (start,
//   parse, draw, write the picture), cold (the file dropped from the host's cache) and the
//   best of three warm; their memory in one more run, sampled.
// Each figure's ratio to the faster of the two native tools (cold to cold, warm to warm), the
// peak private memory of every process. A tool the host lacks is shown as n/a (-1).
// Run by hand: tools/run-benchmark.sh pdf_heavy_bench [--stages]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "PDFDoc.h"  // the library's document, which the engine's open hands over
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "apptest/ReaderTestHost.h"
#include "kit/Handles.h"
#include "library/PdfFile.h"
#include "library/PdfLibrary.h"
#include "render/PageRenderer.h"
#include "winlayer/MessageLoop.h"
#include "winlayer/UiModule.h"
#include "zvbench/BenchClock.h"
#include "zvbench/Figures.h"
#include "zvbench/HostProgram.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/TraceMarks.h"
#include "zvtests/ProgramModules.h"

namespace {

using apptest::ReaderTestHost;
using zvbench::Now;

struct HeavyPage {
  const char* name;
  const char* what;
};
const HeavyPage kPages[] = {
    {"map", "A3 map, 20,000 paths"},
    {"text", "A3 text, 40,000 glyphs"},
    {"images", "A4, JPEG and JPEG 2000"},
    {"shading", "A4 shadings, transparency"},
    {"cover", "A4 cover, soft-masked ICC photo"},
    {"datasheet", "letter, 47 masked shadings"},
    {"poster", "24 x 36 in poster, one font"},
    {"office", "tabloid, 7 fonts, 8 pictures"},
    {"vector", "A4 vector art, gradients, clips"},
};
const int kWarmRuns = 3;
const int kWindowWidth = 1280, kWindowHeight = 860;
const DWORD kShownTimeoutMs = 60000;

std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }

std::wstring HeavyFile(const std::string& name) {
  return apptest::TestsFolder() + L"\\pdf-bench\\heavy\\" + Widen(name.c_str()) + L".pdf";
}

double Best(double best, double ms) {
  if (ms < 0) return best;
  return best < 0 ? ms : std::min(best, ms);
}

// ---- a child: the reader ----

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

struct ReaderOpen {
  double ms = -1;
  int zoom = 0;
  int otherZoomDraws = 0;  // page draws started at another zoom than 100 %
  bool timedOut = false;   // the engine abandoned the page at its time limit
};

// The file opened and set to 100 % in one step (the reader opens at fit width; the engine
// draws once the step is over, so its one draw is at 100 %), to the paint after the mark.
ReaderOpen OpenAt100(ReaderTestHost& host, zvbench::CTraceMarks& marks, const std::wstring& path,
                     bool stages, const char* title) {
  ReaderOpen open;
  marks.Take();
  std::vector<zvbench::CTraceMarks::Mark> seen;
  const double t0 = Now();
  BookBiz* book = host.Open(path);
  if (book) book->SetZoom(100);
  bool shown = false;
  const bool done = book && PumpEachUntil([&] {
    for (zvbench::CTraceMarks::Mark& m : marks.Take()) {
      shown = shown || m.text == L"#End:PdfPagesShown";
      seen.push_back(std::move(m));
    }
    return shown;
  }, kShownTimeoutMs);
  RedrawWindow(host.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const double ms = Now() - t0;
  for (zvbench::CTraceMarks::Mark& m : marks.Take()) seen.push_back(std::move(m));
  for (const zvbench::CTraceMarks::Mark& m : seen) {
    int page = 0, zoom = 0;
    if (swscanf(m.text.c_str(), L"#Start:PdfRender page %d at %d%%", &page, &zoom) == 2 &&
        zoom != 100)
      ++open.otherZoomDraws;
    open.timedOut = open.timedOut || (m.text.rfind(L"#End:PdfRender page 1 ", 0) == 0 &&
                                      m.text.find(L"timed out") != std::wstring::npos);
  }
  if (book)
    if (IZQFrame* frame = book->GetFrame()) frame->GetZoom(&open.zoom);
  if (done && !open.timedOut) open.ms = ms;
  if (stages) {
    std::printf("%s: %.1f ms\n", title, open.ms);
    for (const auto& m : seen)
      std::printf("  %8.1f %s %ls\n", m.at - t0, m.uiThread ? " " : "*", m.text.c_str());
  }
  return open;
}

// pdf_heavy_bench --reader <name> [--stages]: prints heavy_reader cold_ms= warm_ms= ...
int RunReader(const std::string& name, bool stages) {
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
  apptest::PumpFor(300);
  const std::wstring path = HeavyFile(name);
  const bool dropped = zvbench::DropFromHostCache(path);
  const ReaderOpen cold = OpenAt100(host, marks, path, stages, "cold open");
  const std::wstring picture = L"pdf-heavy-" + Widen(name.c_str()) + L".bmp";
  ReaderTestHost::Save(host.Capture(), picture.c_str());
  int otherZoom = cold.otherZoomDraws, timedOut = cold.timedOut;
  double warm = -1;
  for (int i = 0; i < kWarmRuns; ++i) {
    host.CloseCurrent();
    apptest::PumpFor(300);
    const ReaderOpen again = OpenAt100(host, marks, path, stages, "warm open");
    warm = Best(warm, again.ms);
    otherZoom += again.otherZoomDraws;
    timedOut += again.timedOut;
  }
  host.CloseCurrent();
  apptest::PumpFor(300);
  const zvbench::ProcessMemory memory = zvbench::MeasureProcesses({}, true);
  std::printf("heavy_reader cold_ms=%.2f warm_ms=%.2f zoom=%d other_zoom_draws=%d timed_out=%d "
              "dropped=%d peak_mib=%.2f\n",
              cold.ms, warm, cold.zoom, otherZoom, timedOut, dropped ? 1 : 0,
              memory.peakPrivateMiB);
  return 0;
}

// ---- a child: the bare draw ----

struct BareDraw {
  double ms = -1;      // the open and the draw
  double drawMs = -1;  // the draw alone
  int width = 0, height = 0;
};

// The file opened and page 1 drawn at 100 % by the engine's renderer, as a program that only
// shows that page would.
BareDraw OpenAndDraw(const std::wstring& path) {
  BareDraw bare;
  const double t0 = Now();
  if (!pdfengine::EnsureLibrary()) return bare;
  pdfengine::OpenedPdf opened = pdfengine::OpenPdfFile(path, nullptr);
  if (opened.status != pdfengine::OpenStatus::kOk) return bare;
  pdfengine::PageRenderer renderer(std::move(opened.doc));
  pdfengine::RenderRequest request;
  request.page = 0;
  request.zoom = 100;
  const double t1 = Now();
  const pdfengine::RenderResultPtr result = renderer.Render(request, nullptr, 0);
  const double t2 = Now();
  if (!result || result->outcome != pdfengine::RenderOutcome::kDone) return bare;
  bare.ms = t2 - t0;
  bare.drawMs = t2 - t1;
  bare.width = result->width;
  bare.height = result->height;
  return bare;
}

// pdf_heavy_bench --bare <name>: prints heavy_bare cold_ms= warm_ms= ...
int RunBare(const std::string& name) {
  RegisterProgramModules({});  // the component base: the library's data folder is beside it
  const std::wstring path = HeavyFile(name);
  const bool dropped = zvbench::DropFromHostCache(path);
  const BareDraw cold = OpenAndDraw(path);
  double warm = -1, warmDraw = -1;
  for (int i = 0; i < kWarmRuns; ++i) {
    const BareDraw again = OpenAndDraw(path);
    warm = Best(warm, again.ms);
    warmDraw = Best(warmDraw, again.drawMs);
  }
  const zvbench::ProcessMemory memory = zvbench::MeasureProcesses({}, true);
  std::printf("heavy_bare cold_ms=%.2f cold_draw_ms=%.2f warm_ms=%.2f warm_draw_ms=%.2f "
              "width=%d height=%d dropped=%d peak_mib=%.2f\n",
              cold.ms, cold.drawMs, warm, warmDraw, cold.width, cold.height, dropped ? 1 : 0,
              memory.peakPrivateMiB);
  return 0;
}

// ---- the parent ----

// Runs this program with `arguments` and reads its figures back; its output is kept.
zvbench::Figures RunChild(const std::wstring& arguments, std::string* output) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\" " + arguments;
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  kit::CHandle reading, writing;
  if (!CreatePipe(reading.Receive(), writing.Receive(), &inherit, 0)) return {};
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
    return {};
  kit::CHandle process(info.hProcess), thread(info.hThread);
  writing.Reset();  // the pipe ends when the child's copy of it does
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reading.Get(), buffer, sizeof(buffer), &got, nullptr) && got)
    text.append(buffer, got);
  WaitForSingleObject(process.Get(), INFINITE);
  if (output) *output = text;
  return zvbench::ParseFigures(text);
}

double Figure(const zvbench::Figures& figures, const char* name) {
  const auto found = figures.find(name);
  return found == figures.end() ? -1 : found->second;
}

struct NativeTool {
  const char* name;
  const wchar_t* program;
  // The arguments that draw page 1 of `file` at 96 dpi into a picture named after `out`.
  std::vector<std::wstring> (*arguments)(const std::wstring& file, const std::wstring& out);
};

std::vector<std::wstring> PdftoppmArguments(const std::wstring& file, const std::wstring& out) {
  return {L"-r", L"96", L"-f", L"1", L"-l", L"1", file, out};
}

std::vector<std::wstring> MutoolArguments(const std::wstring& file, const std::wstring& out) {
  return {L"draw", L"-q", L"-r", L"96", L"-o", out + L".ppm", file, L"1"};
}

const NativeTool kTools[] = {
    {"pdftoppm", L"/usr/bin/pdftoppm", PdftoppmArguments},
    {"mutool", L"/usr/bin/mutool", MutoolArguments},
};

struct NativeFigures {
  double cold = -1, warm = -1, peakMiB = -1;
  bool present = false;
};

// One run's whole time; -1 when it did not run or failed.
double Timed(const zvbench::HostRun& run) { return run.ran && run.exitCode == 0 ? run.ms : -1; }

NativeFigures MeasureTool(const NativeTool& tool, const std::wstring& path,
                          const std::wstring& scratch) {
  NativeFigures f;
  f.present = zvbench::HostHasFile(tool.program);
  const std::wstring file = zvbench::UnixPath(path), folder = zvbench::UnixPath(scratch);
  if (!f.present || file.empty() || folder.empty()) return f;
  const std::vector<std::wstring> arguments = tool.arguments(file, folder + L"/" + Widen(tool.name));
  zvbench::DropFromHostCache(path);
  f.cold = Timed(zvbench::RunHostProgram(tool.program, arguments));
  for (int i = 0; i < kWarmRuns; ++i)
    f.warm = Best(f.warm, Timed(zvbench::RunHostProgram(tool.program, arguments)));
  const zvbench::HostRun sampled = zvbench::RunHostProgram(tool.program, arguments, 60000, true);
  if (Timed(sampled) >= 0) f.peakMiB = sampled.peakPrivateMiB;
  return f;
}

struct PageFigures {
  zvbench::Figures reader, bare;
  NativeFigures tools[2];
  double NativeCold() const { return zvbench::Faster(tools[0].cold, tools[1].cold); }
  double NativeWarm() const { return zvbench::Faster(tools[0].warm, tools[1].warm); }
};

// The host's load average (Wine shows the host's files on drive Z:); "-" elsewhere.
std::string LoadAverage() {
  FILE* f = _wfopen(L"Z:\\proc\\loadavg", L"rb");
  if (!f) return "-";
  char text[128] = {};
  const size_t n = std::fread(text, 1, sizeof(text) - 1, f);
  std::fclose(f);
  std::string load(text, n);
  size_t end = 0;
  for (int fields = 0; fields < 3 && end != std::string::npos; ++fields)
    end = load.find(' ', end + (fields ? 1 : 0));
  return load.substr(0, end);
}

// A column of the tables: a figure with `decimals`, or n/a for one not measured.
void Cell(double v, int decimals = 0) {
  if (v < 0) std::printf(" %10s", "n/a");
  else std::printf(" %10.*f", decimals, v);
}

void DeleteFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  kit::CFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find) {
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        DeleteFileW((folder + L"\\" + data.cFileName).c_str());
    } while (FindNextFileW(find.Get(), &data));
  }
  find.Reset();
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  bool stages = false;
  for (int i = 1; i < argc; ++i) stages = stages || std::strcmp(argv[i], "--stages") == 0;
  if (argc > 2 && std::strcmp(argv[1], "--reader") == 0) return RunReader(argv[2], stages);
  if (argc > 2 && std::strcmp(argv[1], "--bare") == 0) return RunBare(argv[2]);

  const std::string loadBefore = LoadAverage();
  SYSTEM_INFO system = {};
  GetNativeSystemInfo(&system);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring scratch = std::wstring(temp) + L"pdf_heavy_bench";
  CreateDirectoryW(scratch.c_str(), nullptr);

  const size_t count = sizeof(kPages) / sizeof(kPages[0]);
  std::vector<PageFigures> pages(count);
  for (size_t p = 0; p < count; ++p) {
    const std::string name = kPages[p].name;
    const std::wstring path = HeavyFile(name);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      std::printf("%s: no %ls (build first)\n", name.c_str(), path.c_str());
      continue;
    }
    std::printf("%s ...", name.c_str());
    std::string output;
    pages[p].reader = RunChild(L"--reader " + Widen(name.c_str()) + (stages ? L" --stages" : L""),
                               &output);
    if (stages || !pages[p].reader.count("cold_ms")) std::printf("\n%s", output.c_str());
    pages[p].bare = RunChild(L"--bare " + Widen(name.c_str()), &output);
    if (!pages[p].bare.count("cold_ms")) std::printf("\n%s", output.c_str());
    for (int t = 0; t < 2; ++t) pages[p].tools[t] = MeasureTool(kTools[t], path, scratch);
    std::printf(" done\n");
  }
  DeleteFolder(scratch);
  const std::string loadAfter = LoadAverage();

  std::printf("\nHeavy PDF pages, page 1 at 100 %% (96 dpi); ms; host load average %s before, %s "
              "after; %lu processors\n",
              loadBefore.c_str(), loadAfter.c_str(), system.dwNumberOfProcessors);
  std::printf("reader: the open to the first page shown in the reader's view; bare: our build's "
              "open and draw (draw: the draw alone);\nnative: the whole process; cold: the file "
              "dropped from the host's cache, the first in the process; warm: best of %d\n",
              kWarmRuns);
  std::printf("%-9s %-27s %s\n", "page", "", "pixels at 100 %");
  for (size_t p = 0; p < count; ++p)
    std::printf("%-9s %-27s %.0f x %.0f\n", kPages[p].name, kPages[p].what,
                Figure(pages[p].bare, "width"), Figure(pages[p].bare, "height"));
  std::printf("\n%-9s %10s %10s %10s %10s %10s %10s %10s %10s %10s %10s\n", "page", "reader c", "reader w",
              "bare c", "bare w", "draw c", "draw w", "pdftoppm c", "pdftoppm w", "mutool c",
              "mutool w");
  for (size_t p = 0; p < count; ++p) {
    const PageFigures& f = pages[p];
    std::printf("%-9s", kPages[p].name);
    Cell(Figure(f.reader, "cold_ms"));
    Cell(Figure(f.reader, "warm_ms"));
    Cell(Figure(f.bare, "cold_ms"));
    Cell(Figure(f.bare, "warm_ms"));
    Cell(Figure(f.bare, "cold_draw_ms"));
    Cell(Figure(f.bare, "warm_draw_ms"));
    for (const NativeFigures& t : f.tools) {
      Cell(t.cold);
      Cell(t.warm);
    }
    std::printf("\n");
  }
  std::printf("\n%-9s %10s %10s %10s %10s %10s %10s  %-6s %s\n", "page", "native c", "native w",
              "reader/c", "reader/w", "bare/c", "bare/w", "target", "peak private MiB: reader, "
              "bare, pdftoppm, mutool");
  std::string pairs;
  auto pair = [&](const std::string& page, const char* name, double v) {
    char text[96];
    std::snprintf(text, sizeof(text), " %s_%s=%.2f", page.c_str(), name, v);
    pairs += text;
  };
  for (size_t p = 0; p < count; ++p) {
    const PageFigures& f = pages[p];
    const std::string name = kPages[p].name;
    const double nativeCold = f.NativeCold(), nativeWarm = f.NativeWarm();
    const double readerCold = zvbench::RatioTo(Figure(f.reader, "cold_ms"), nativeCold);
    const double readerWarm = zvbench::RatioTo(Figure(f.reader, "warm_ms"), nativeWarm);
    const double bareCold = zvbench::RatioTo(Figure(f.bare, "cold_ms"), nativeCold);
    const double bareWarm = zvbench::RatioTo(Figure(f.bare, "warm_ms"), nativeWarm);
    std::printf("%-9s", name.c_str());
    Cell(nativeCold);
    Cell(nativeWarm);
    for (double ratio : {readerCold, readerWarm, bareCold, bareWarm}) Cell(ratio, 2);
    std::printf("  %-6s", "< 1.5");
    Cell(Figure(f.reader, "peak_mib"), 1);
    Cell(Figure(f.bare, "peak_mib"), 1);
    Cell(f.tools[0].peakMiB, 1);
    Cell(f.tools[1].peakMiB, 1);
    std::printf("\n");
    pair(name, "reader_cold_ms", Figure(f.reader, "cold_ms"));
    pair(name, "reader_warm_ms", Figure(f.reader, "warm_ms"));
    pair(name, "bare_cold_ms", Figure(f.bare, "cold_ms"));
    pair(name, "bare_warm_ms", Figure(f.bare, "warm_ms"));
    pair(name, "bare_cold_draw_ms", Figure(f.bare, "cold_draw_ms"));
    pair(name, "bare_warm_draw_ms", Figure(f.bare, "warm_draw_ms"));
    for (int t = 0; t < 2; ++t) {
      pair(name, (std::string(kTools[t].name) + "_cold_ms").c_str(), f.tools[t].cold);
      pair(name, (std::string(kTools[t].name) + "_warm_ms").c_str(), f.tools[t].warm);
      pair(name, (std::string(kTools[t].name) + "_peak_mib").c_str(), f.tools[t].peakMiB);
    }
    pair(name, "native_cold_ms", nativeCold);
    pair(name, "native_warm_ms", nativeWarm);
    pair(name, "reader_cold_ratio", readerCold);
    pair(name, "reader_warm_ratio", readerWarm);
    pair(name, "bare_cold_ratio", bareCold);
    pair(name, "bare_warm_ratio", bareWarm);
    pair(name, "reader_peak_mib", Figure(f.reader, "peak_mib"));
    pair(name, "bare_peak_mib", Figure(f.bare, "peak_mib"));
  }
  // The reader against its own bare whole draw and against the native build of the same
  // library (pdftoppm), cold to cold and warm to warm.
  std::printf("\n%-9s %10s %10s %10s %10s %10s %10s  %s\n", "page", "rdr/bare c", "rdr/bare w",
              "rdr/ppm c", "rdr/ppm w", "bare/ppm c", "bare/ppm w", "target: reader <= 1.05 x bare, <= 1.2 x pdftoppm");
  for (size_t p = 0; p < count; ++p) {
    const PageFigures& f = pages[p];
    const std::string name = kPages[p].name;
    const double rb[2] = {zvbench::RatioTo(Figure(f.reader, "cold_ms"), Figure(f.bare, "cold_ms")),
                          zvbench::RatioTo(Figure(f.reader, "warm_ms"), Figure(f.bare, "warm_ms"))};
    const double rp[2] = {zvbench::RatioTo(Figure(f.reader, "cold_ms"), f.tools[0].cold),
                          zvbench::RatioTo(Figure(f.reader, "warm_ms"), f.tools[0].warm)};
    const double bp[2] = {zvbench::RatioTo(Figure(f.bare, "cold_ms"), f.tools[0].cold),
                          zvbench::RatioTo(Figure(f.bare, "warm_ms"), f.tools[0].warm)};
    std::printf("%-9s", name.c_str());
    for (const double* r : {rb, rp, bp}) {
      Cell(r[0], 2);
      Cell(r[1], 2);
    }
    std::printf("\n");
    pair(name, "reader_bare_cold_ratio", rb[0]);
    pair(name, "reader_bare_warm_ratio", rb[1]);
    pair(name, "reader_pdftoppm_cold_ratio", rp[0]);
    pair(name, "reader_pdftoppm_warm_ratio", rp[1]);
    pair(name, "bare_pdftoppm_cold_ratio", bp[0]);
    pair(name, "bare_pdftoppm_warm_ratio", bp[1]);
  }
  // What the figures rest on: a draw at another zoom or abandoned, a cache not dropped.
  for (size_t p = 0; p < count; ++p) {
    const PageFigures& f = pages[p];
    const char* name = kPages[p].name;
    if (Figure(f.reader, "zoom") != 100 && f.reader.count("zoom"))
      std::printf("  (%s: the reader showed the page at %.0f %%)\n", name, Figure(f.reader, "zoom"));
    if (Figure(f.reader, "other_zoom_draws") > 0)
      std::printf("  (%s: the reader drew the page at another zoom as well, %.0f times)\n", name,
                  Figure(f.reader, "other_zoom_draws"));
    if (Figure(f.reader, "timed_out") > 0)
      std::printf("  (%s: the engine abandoned the page at its time limit, %.0f times: n/a)\n",
                  name, Figure(f.reader, "timed_out"));
    if (Figure(f.reader, "dropped") == 0 || Figure(f.bare, "dropped") == 0)
      std::printf("  (%s: the file could not be dropped from the host's cache: cold is warm)\n",
                  name);
    for (int t = 0; t < 2; ++t)
      if (!f.tools[t].present)
        std::printf("  (%s: the host has no %ls: n/a)\n", name, kTools[t].program);
  }
  std::printf("  targets: the first page in the reader at most 1.5 x the faster native tool's "
              "whole run\n");
  std::printf("pdf_heavy_bench cores=%lu%s\n", system.dwNumberOfProcessors, pairs.c_str());
  return 0;
}
