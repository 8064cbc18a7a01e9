// The reader's benchmarks in one run and one table: each benchmark program runs as a child
// process of its own (a fresh process per measurement, as each was written to be run), and its
// figures are read back from its last line of name=value pairs; the table sets each figure
// beside its target and says whether it is met. Every child's whole output is kept in
// reader_benchmarks.log beside the programs. Prints the table and one name=value line.
// Run by hand: tools/run-benchmark.sh reader_benchmarks [--only name,name...] [--before <folder>]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kit/Handles.h"
#include "zvbench/BenchClock.h"
#include "zvbench/Figures.h"

namespace {

using zvbench::Figures;
using zvbench::Verdict;

struct Child {
  const char* program;
  const wchar_t* arguments;
  std::string output;
  Figures figures;
  DWORD exitCode = 1;
  double seconds = 0;
  bool ran = false;
};

// The children in the order they run: the real program first, before the others have filled
// the wine server with their windows.
std::vector<Child> s_children = {
    {"reader_bench", L"3"},
    {"open_bench", L""},
    {"view_bench", L""},
    {"navigation_bench", L""},
    {"print_bench", L""},
    {"pdf_bench", L""},
    {"pdf_heavy_bench", L""},
    {"pdf_text_bench", L""},
};

struct Row {
  const char* what;
  const char* program;
  const char* name;
  const char* unit;
  double limit;  // under this; 0: no target
};

// The programs measure: reader_bench FolianVesp.exe itself; open_bench a TXT or PDF book's open
// in it, started with the book, and the stage of each open's longest silence (shown under the
// table); view_bench the reader's view in a test host; navigation_bench and print_bench the
// panel and the dialog over the real engine;
// pdf_bench PDF documents in the reader's view beside the bare library (its floor);
// pdf_heavy_bench heavy PDF pages in the reader's view and drawn bare, beside the host's native
// pdftoppm and mutool draw (the faster of the two is their floor);
// pdf_text_bench the PDF engine's search, PDF to text and printing beside the library's own
// text export (its floor).
// Targets as the reader's issues set them: the start (warm) 1 s, the sample book's first
// page 1.5 s and a hand-over 0.5 s; a first page of 100 MiB 1 s and of 1 MiB 150 ms; a turn and
// its frame 16 ms; the catalog 200 ms and its step 1 ms; a preview 300 ms; memory three times
// the 100 MiB file; a PDF's first page within 1.3 times its floor and 50 ms, a turn to a drawn
// neighbour 16 ms and to a far page 1.3 times its floor, thumbnails delaying a turn 5 ms at
// most, 150 MiB for 500 pages; a heavy page's first page at 100 % within 1.5 times the faster
// native tool's whole run; a PDF's first hit 100 ms, its whole search 1.5 and PDF to text
// 1.3 times the library's own text export; the window thread answering within 50 ms all
// through every open, TXT and PDF.
const Row kRows[] = {
    {"start to the main window shown, cold", "reader_bench", "start_cold_ms", "ms", 0},
    {"start to the main window shown, warm (mean)", "reader_bench", "start_warm_ms", "ms", 1000},
    {"start with the sample book to its first page", "reader_bench", "book_first_page_ms", "ms",
     1500},
    {"second start's hand-over to its page shown", "reader_bench", "handover_ms", "ms", 500},
    {"first page of 100 MiB (GBK), cold", "reader_bench", "open100m_ms", "ms", 1000},
    {"open: first page of 1 MiB (GBK), cold", "open_bench", "open1m_cold_ms", "ms", 0},
    {"open: first page of 100 MiB (GBK), cold", "open_bench", "open100m_cold_ms", "ms", 350},
    {"open: first page of 100 MiB (GBK), warm", "open_bench", "open100m_warm_ms", "ms", 350},
    {"open: first page of 100 MiB (UTF-8), cold", "open_bench", "open100m_utf8_cold_ms", "ms", 350},
    {"open: first page of 100 MiB (UTF-8), warm", "open_bench", "open100m_utf8_warm_ms", "ms", 350},
    {"open: 100 MiB first page over 1 MiB's", "open_bench", "open_ratio", "x", 1.5},
    {"open: reopen of 100 MiB at its middle, cold", "open_bench", "reopen100m_cold_ms", "ms", 400},
    {"open: reopen of 100 MiB at its middle, warm", "open_bench", "reopen100m_warm_ms", "ms", 400},
    {"open: longest window-thread silence, TXT", "open_bench", "silence_max_ms", "ms", 50},
    {"  of 1 MiB books", "open_bench", "txt1m_silence_ms", "ms", 50},
    {"  of 10 MiB books", "open_bench", "txt10m_silence_ms", "ms", 50},
    {"  of 100 MiB books", "open_bench", "txt100m_silence_ms", "ms", 50},
    {"open: whole layout over the slowest floor step", "open_bench", "layout_floor_ratio", "x", 1.3},
    {"open: peak private memory over the file", "open_bench", "memory_ratio", "x", 2.5},
    {"open: sample PDF, first page, cold", "open_bench", "sample_pdf_open_cold_ms", "ms", 0},
    {"open: sample PDF, first page, warm", "open_bench", "sample_pdf_open_warm_ms", "ms", 0},
    {"open: PDF of 1 MiB, first page, cold", "open_bench", "pdf1m_open_cold_ms", "ms", 0},
    {"open: PDF of 1 MiB, first page, warm", "open_bench", "pdf1m_open_warm_ms", "ms", 0},
    {"open: PDF of 10 MiB, first page, cold", "open_bench", "pdf10m_open_cold_ms", "ms", 0},
    {"open: PDF of 10 MiB, first page, warm", "open_bench", "pdf10m_open_warm_ms", "ms", 0},
    {"open: PDF of 100 MiB, first page, cold", "open_bench", "pdf100m_open_cold_ms", "ms", 0},
    {"open: PDF of 100 MiB, first page, warm", "open_bench", "pdf100m_open_warm_ms", "ms", 0},
    {"open: longest window-thread silence, PDF", "open_bench", "pdf_silence_max_ms", "ms", 50},
    {"  of the sample PDF", "open_bench", "sample_pdf_silence_ms", "ms", 50},
    {"  of the PDF of 1 MiB", "open_bench", "pdf1m_silence_ms", "ms", 50},
    {"  of the PDF of 10 MiB", "open_bench", "pdf10m_silence_ms", "ms", 50},
    {"  of the PDF of 100 MiB", "open_bench", "pdf100m_silence_ms", "ms", 50},
    {"open: peak private memory, PDF of 100 MiB", "open_bench", "pdf100m_peak_mib", "MiB", 0},
    {"open, build before: first page of 100 MiB, cold", "open_bench", "before_open100m_cold_ms", "ms", 0},
    {"open, build before: reopen of 100 MiB, cold", "open_bench", "before_reopen100m_cold_ms", "ms", 0},
    {"open, build before: longest silence", "open_bench", "before_silence_max_ms", "ms", 0},
    {"open, build before: layout over the floor", "open_bench", "before_layout_floor_ratio", "x", 0},
    {"open, build before: peak memory over the file", "open_bench", "before_memory_ratio", "x", 0},
    {"open, build before: sample PDF, first page, cold", "open_bench",
     "before_sample_pdf_open_cold_ms", "ms", 0},
    {"open, build before: PDF of 100 MiB, first page, cold", "open_bench",
     "before_pdf100m_open_cold_ms", "ms", 0},
    {"open, build before: longest silence, PDF", "open_bench", "before_pdf_silence_max_ms", "ms",
     0},
    {"first page of 100 MiB (GBK), cold", "view_bench", "open100m_ms", "ms", 1000},
    {"first page of 100 MiB (GBK), warm", "view_bench", "open100m_warm_ms", "ms", 1000},
    {"first page of 1 MiB (GBK), cold", "view_bench", "open1m_ms", "ms", 150},
    {"first page of 1 MiB (GBK), warm", "view_bench", "open1m_warm_ms", "ms", 150},
    {"page turn, single page, median", "view_bench", "turn_single_ms", "ms", 16},
    {"page turn, single page, slowest", "view_bench", "turn_single_max_ms", "ms", 16},
    {"page turn, two pages, median", "view_bench", "turn_double_ms", "ms", 16},
    {"page turn, two pages, slowest", "view_bench", "turn_double_max_ms", "ms", 16},
    {"page-turn frame, median", "view_bench", "turn_frame_ms", "ms", 16},
    {"page-turn frame, slowest", "view_bench", "turn_frame_max_ms", "ms", 16},
    {"catalog of 3,000 headings, tab shown to tree painted", "navigation_bench", "catalog_ms",
     "ms", 200},
    {"catalog's selection step, median", "navigation_bench", "step_median_ms", "ms", 1},
    {"catalog's selection step, slowest", "navigation_bench", "step_max_ms", "ms", 1},
    {"print preview, request to shown, cold", "print_bench", "preview_cold_ms", "ms", 300},
    {"print preview, request to shown, warm", "print_bench", "preview_warm_ms", "ms", 300},
    {"100 pages printed to the file printer", "print_bench", "print100_ms", "ms", 0},
    {"peak private memory, 100 MiB book", "reader_bench", "peak100m_mib", "MiB", 3 * 100.0},
    {"peak private memory, 100 MiB book", "view_bench", "peak100m_mib", "MiB", 3 * 100.0},
    {"idle private memory, reader with one book", "reader_bench", "idle_private_mib", "MiB", 0},
    {"PDF sample, first page, cold: of 1.3 x floor + 50 ms", "pdf_bench",
     "sample_first_cold_share", "x", 1},
    {"PDF sample, first page, warm: of 1.3 x floor + 50 ms", "pdf_bench",
     "sample_first_warm_share", "x", 1},
    {"PDF 500 pages, first page, cold", "pdf_bench", "book-500_first_cold_ms", "ms", 0},
    {"  its floor (the library alone)", "pdf_bench", "book-500_first_cold_floor_ms", "ms", 0},
    {"PDF 500 pages, first page, cold: of 1.3 x floor + 50 ms", "pdf_bench",
     "book-500_first_cold_share", "x", 1},
    {"PDF 500 pages, first page, warm: of 1.3 x floor + 50 ms", "pdf_bench",
     "book-500_first_warm_share", "x", 1},
    {"PDF turn to a drawn neighbour (100 %, A4), median", "pdf_bench", "book-500_turn_cached_ms",
     "ms", 16},
    {"PDF turn to a drawn neighbour (100 %, A4), slowest", "pdf_bench",
     "book-500_turn_cached_max_ms", "ms", 16},
    {"PDF turn to a far page: x its floor, median", "pdf_bench", "book-500_turn_far_ratio", "x",
     1.3},
    {"PDF turn to a far page: x its floor, slowest", "pdf_bench", "book-500_turn_far_max_ratio",
     "x", 1.3},
    {"PDF fit width (1280-px window): x its floor", "pdf_bench", "book-500_fit_ratio", "x", 1.3},
    {"PDF turn's delay while thumbnails are made", "pdf_bench", "book-500_thumbnail_delay_ms",
     "ms", 5},
    {"PDF all 500 thumbnails made", "pdf_bench", "book-500_thumbnails_ms", "ms", 0},
    {"PDF peak private memory, 500 pages", "pdf_bench", "book-500_peak_mib", "MiB", 150},
    // Heavy pages at 100 %: the reader's first page against the faster of the host's native
    // pdftoppm and mutool draw as whole processes (cold to cold, warm to warm).
    {"PDF heavy map (A3, 20,000 paths), first page cold", "pdf_heavy_bench",
     "map_reader_cold_ms", "ms", 0},
    {"  x the faster native tool, cold", "pdf_heavy_bench", "map_reader_cold_ratio", "x",
     1.5},
    {"  x the faster native tool, warm", "pdf_heavy_bench", "map_reader_warm_ratio", "x",
     1.5},
    {"  bare draw x the faster native tool, warm", "pdf_heavy_bench",
     "map_bare_warm_ratio", "x", 0},
    {"PDF heavy text (A3, 40,000 glyphs), first page cold", "pdf_heavy_bench",
     "text_reader_cold_ms", "ms", 0},
    {"  x the faster native tool, cold", "pdf_heavy_bench", "text_reader_cold_ratio", "x",
     1.5},
    {"  x the faster native tool, warm", "pdf_heavy_bench", "text_reader_warm_ratio", "x",
     1.5},
    {"  bare draw x the faster native tool, warm", "pdf_heavy_bench",
     "text_bare_warm_ratio", "x", 0},
    {"PDF heavy images (JPEG, JPEG 2000), first page cold", "pdf_heavy_bench",
     "images_reader_cold_ms", "ms", 0},
    {"  x the faster native tool, cold", "pdf_heavy_bench", "images_reader_cold_ratio", "x",
     1.5},
    {"  x the faster native tool, warm", "pdf_heavy_bench", "images_reader_warm_ratio", "x",
     1.5},
    {"  bare draw x the faster native tool, warm", "pdf_heavy_bench",
     "images_bare_warm_ratio", "x", 0},
    {"PDF heavy shading (transparency), first page cold", "pdf_heavy_bench",
     "shading_reader_cold_ms", "ms", 0},
    {"  x the faster native tool, cold", "pdf_heavy_bench", "shading_reader_cold_ratio", "x",
     1.5},
    {"  x the faster native tool, warm", "pdf_heavy_bench", "shading_reader_warm_ratio", "x",
     1.5},
    {"  bare draw x the faster native tool, warm", "pdf_heavy_bench",
     "shading_bare_warm_ratio", "x", 0},
    // A generated 1,000-page PDF: the search and PDF to text against the library's own text
    // export of the same pages (the floor, taken around each run).
    {"PDF: library text export of 1,000 pages (floor)", "pdf_text_bench", "floor_ms", "ms", 0},
    {"PDF: search, first hit on the current page, cold", "pdf_text_bench", "first_hit_ms", "ms",
     100},
    {"PDF: search, first hit on the current page, warm", "pdf_text_bench", "first_hit_warm_ms",
     "ms", 100},
    {"PDF: whole search, a word on every page, cold", "pdf_text_bench", "search_many_ms", "ms",
     0},
    {"PDF: whole search, a word on every page / floor", "pdf_text_bench", "search_many_ratio",
     "x", 1.5},
    {"PDF: whole search, a word nowhere / floor", "pdf_text_bench", "search_none_ratio", "x",
     1.5},
    {"PDF: PDF to text of 1,000 pages, cold", "pdf_text_bench", "export_ms", "ms", 0},
    {"PDF: PDF to text / floor", "pdf_text_bench", "export_ratio", "x", 1.3},
    {"PDF: print preview, median of 20", "pdf_text_bench", "preview_ms", "ms", 300},
    {"PDF: 100 pages to the file printer", "pdf_text_bench", "print100_ms", "ms", 0},
};

// open_bench's block of each open's longest silence and its stage.
const char kOpenStagesHeading[] = "longest window-thread silence of each open";

std::wstring TestsFolder() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring Widen(const char* text) { return std::wstring(text, text + std::strlen(text)); }

// Runs one benchmark with its output into a pipe, read to its end.
void Run(Child* child) {
  const std::wstring program = TestsFolder() + L"\\" + Widen(child->program) + L".exe";
  std::wstring line = L"\"" + program + L"\"";
  if (*child->arguments) line += L" " + std::wstring(child->arguments);
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  kit::CHandle reading, writing;
  if (!::CreatePipe(reading.Receive(), writing.Receive(), &inherit, 0)) return;
  ::SetHandleInformation(reading.Get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writing.Get();
  startup.hStdError = writing.Get();
  PROCESS_INFORMATION info = {};
  const double t0 = zvbench::Now();
  if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
    child->output = "cannot start " + std::string(child->program) + "\n";
    return;
  }
  kit::CHandle process(info.hProcess), thread(info.hThread);
  writing.Reset();  // the pipe ends when the child's copy of it does
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(reading.Get(), buffer, sizeof(buffer), &got, nullptr) && got)
    child->output.append(buffer, got);
  ::WaitForSingleObject(process.Get(), INFINITE);
  ::GetExitCodeProcess(process.Get(), &child->exitCode);
  child->seconds = (zvbench::Now() - t0) / 1000.0;
  child->figures = zvbench::ParseFigures(child->output);
  child->ran = true;
}

Child* Find(const char* program) {
  for (Child& c : s_children)
    if (std::strcmp(c.program, program) == 0) return &c;
  return nullptr;
}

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

std::string Measured(const Child* child, const Row& row) {
  if (!child || !child->ran) return "not run";
  const auto found = child->figures.find(row.name);
  if (found == child->figures.end() || found->second < 0) return "n/a";
  char text[64];
  const double v = found->second;
  std::snprintf(text, sizeof(text), v < 10 ? "%.2f %s" : v < 100 ? "%.1f %s" : "%.0f %s", v,
                row.unit);
  return text;
}

std::string Target(const Row& row) {
  if (row.limit <= 0) return "-";
  char text[64];
  std::snprintf(text, sizeof(text), "< %g %s", row.limit, row.unit);
  return text;
}

const char* Said(const Child* child, const Row& row) {
  if (!child || !child->ran) return "-";
  switch (zvbench::Judge(child->figures, row.name, row.limit)) {
    case Verdict::Met: return "yes";
    case Verdict::Missed: return "NO";
    case Verdict::NotMeasured: return "n/a";
    case Verdict::NoTarget: break;
  }
  return "-";
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // each step shows as it ends
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
      only = std::string(",") + argv[++i] + ",";
    } else if (std::strcmp(argv[i], "--before") == 0 && i + 1 < argc) {
      // open_bench measures that program folder too (a build before a change).
      const std::string folder = argv[++i];
      static std::wstring arguments;
      arguments = L"--program \"" + std::wstring(folder.begin(), folder.end()) + L"\"";
      for (Child& c : s_children)
        if (std::strcmp(c.program, "open_bench") == 0) c.arguments = arguments.c_str();
    } else {
      std::printf("usage: reader_benchmarks [--only name,name...] [--before <program folder>]\n");
      return 2;
    }
  }
  const std::string loadBefore = LoadAverage();
  FILE* log = _wfopen((TestsFolder() + L"\\reader_benchmarks.log").c_str(), L"wb");
  for (Child& child : s_children) {
    if (!only.empty() && only.find("," + std::string(child.program) + ",") == std::string::npos)
      continue;
    std::printf("running %s ...", child.program);
    Run(&child);
    std::printf(" %.0f s, exit code %lu\n", child.seconds, child.exitCode);
    if (log) std::fprintf(log, "==== %s (exit code %lu, %.0f s)\n%s\n", child.program,
                          child.exitCode, child.seconds, child.output.c_str());
  }
  if (log) std::fclose(log);
  const std::string loadAfter = LoadAverage();

  std::printf("\nFolianVesp reader benchmarks (host load average %s before, %s after)\n",
              loadBefore.c_str(), loadAfter.c_str());
  std::printf("%-52s %11s %12s %4s  %s\n", "", "measured", "target", "met", "measured by");
  int met = 0, judged = 0;
  std::string pairs;
  for (const Row& row : kRows) {
    const Child* child = Find(row.program);
    const std::string measured = Measured(child, row);
    const char* said = Said(child, row);
    std::printf("%-52s %11s %12s %4s  %s\n", row.what, measured.c_str(), Target(row).c_str(),
                said, row.program);
    if (std::strcmp(said, "yes") == 0 || std::strcmp(said, "NO") == 0) {
      ++judged;
      met += std::strcmp(said, "yes") == 0;
    }
    if (child && child->ran) {
      const auto found = child->figures.find(row.name);
      char pair[128];
      std::snprintf(pair, sizeof(pair), " %s.%s=%.2f", row.program, row.name,
                    found == child->figures.end() ? -1.0 : found->second);
      pairs += pair;
    }
  }
  // Which step of each open held the window thread longest, in open_bench's own words.
  if (const Child* open = Find("open_bench"); open->ran) {
    const std::string stages = zvbench::Section(open->output, kOpenStagesHeading);
    if (!stages.empty()) std::printf("\n%s\n", stages.c_str());
  }
  if (!Find("view_bench")->figures.count("turn_frame_ms") && Find("view_bench")->ran)
    std::printf("  (no page-turn frame: spreads turn at once, no page-turn effect runs)\n");
  for (const Child& child : s_children)
    if (child.ran && child.exitCode != 0)
      std::printf("  (%s ended with exit code %lu: see reader_benchmarks.log)\n", child.program,
                  child.exitCode);
  std::printf("  (targets met: %d of the %d measured; each benchmark's whole output is in "
              "reader_benchmarks.log)\n", met, judged);
  std::printf("reader_benchmarks targets_met=%d targets=%d%s\n", met, judged, pairs.c_str());
  return 0;
}
