// The reader program as the user waits for it, each start a real FolianVesp.exe process: start
// to the main window shown, cold (the first reader process of this wine server) and warm; a
// start with the sample book to its first page shown; a second start's hand-over of another
// book to its first page shown in the first reader; the private memory of the idle reader with
// one book; a start with a generated 100 MiB book to its first page shown and the peak private
// memory meanwhile. Memory is summed over every process of the reader. Pages are seen through
// the reader's own log (the engine's line at each page shown), which the benchmark receives
// through the log pipe. Prints a table and one name=value line.
// Run: tools/run-benchmark.sh reader_bench [warm runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/Handles.h"
#include "zvbench/BenchClock.h"
#include "zvbench/BenchSession.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/ReaderProcess.h"
#include "zvtests/LogReceiver.h"

namespace {

using zvbench::Now;

const wchar_t kPageShown[] = L"first show complete";

using Reader = zvbench::ReaderProcess;

Reader Start(const std::wstring& program, const std::wstring& argument) {
  return zvbench::StartReader(program, argument);
}

// Milliseconds from `start` until the reader's main window shows; -1 after `limit`.
double WaitMainWindow(const Reader& reader, double start, DWORD limit) {
  for (;;) {
    if (zvbench::ReaderMainWindow(reader)) return Now() - start;
    if (Now() - start > limit) return -1;
    ::Sleep(2);
  }
}

size_t PagesShown(const zvtests::CLogReceiver& log, DWORD pid) {
  size_t n = 0;
  for (const zvtests::ReceivedEntry& e : log.Entries())
    if (e.processId == pid && e.text.find(kPageShown) != std::wstring::npos) ++n;
  return n;
}

// Milliseconds from `start` until the reader logged more pages shown than `before`; -1 after
// `limit`.
double WaitPage(const zvtests::CLogReceiver& log, DWORD pid, size_t before, double start,
                DWORD limit) {
  for (;;) {
    if (PagesShown(log, pid) > before) return Now() - start;
    if (Now() - start > limit) return -1;
    ::Sleep(2);
  }
}

void End(Reader& reader) { zvbench::EndReader(reader); }

// A second book of its own for the hand-over: chapters of plain prose, UTF-8 with its mark.
std::wstring WriteHandOverBook() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"reader_bench_handover.txt";
  std::string text = "\xEF\xBB\xBF";
  for (int chapter = 1; chapter <= 12; ++chapter) {
    text += "\xE7\xAC\xAC" + std::to_string(chapter) + "\xE7\xAB\xA0\r\n";
    for (int line = 0; line < 120; ++line)
      text += "\xE5\xB1\xB1\xE8\xB7\xAF\xE5\xBC\xAF\xE5\xBC\xAF\xEF\xBC\x8C"
              "\xE6\xBA\xAA\xE6\xB0\xB4\xE6\xB5\x81\xE8\xBF\x87\xE6\x9D\x91\xE5\x8F\xA3\xE3\x80\x82\r\n";
  }
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path;
}

void Row(const char* what, double ms) {
  if (ms < 0)
    std::printf("%-52s %10s\n", what, "n/a");
  else
    std::printf("%-52s %10.0f\n", what, ms);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 3;
  if (runs < 1) runs = 1;
  const std::wstring folder = zvbench::ProgramFolder();
  const std::wstring program = folder + L"\\FolianVesp.exe";
  const std::wstring sample = folder + L"\\data\\sample-book.txt";
  if (::GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::printf("no reader program: build FolianVesp first\n");
    return 2;
  }
  if (::FindWindowW(nullptr, L"FolianVespTray")) {
    std::printf("a reader runs already: end it first\n");
    return 2;
  }
  // The reader logs only with the switch file beside it; the benchmark receives its lines.
  const std::wstring logSwitch = folder + L"\\enable_reader_log";
  const bool madeSwitch = ::GetFileAttributesW(logSwitch.c_str()) == INVALID_FILE_ATTRIBUTES;
  if (madeSwitch) {
    FILE* f = _wfopen(logSwitch.c_str(), L"wb");
    if (f) std::fclose(f);
  }
  zvtests::CLogReceiver log;
  const bool receiving = log.Start();

  // Start to the main window shown.
  double start = Now();
  Reader reader = Start(program, L"");
  const double cold = WaitMainWindow(reader, start, 60000);
  End(reader);
  double warm = 0;
  int warmRuns = 0;
  for (int i = 0; i < runs; ++i) {
    start = Now();
    reader = Start(program, L"");
    const double t = WaitMainWindow(reader, start, 60000);
    End(reader);
    if (t >= 0) {
      warm += t;
      ++warmRuns;
    }
  }
  warm = warmRuns ? warm / warmRuns : -1;

  // With the sample book: to its first page shown; then a second start's hand-over.
  start = Now();
  reader = Start(program, sample);
  const double bookMain = WaitMainWindow(reader, start, 60000);
  const double firstPage = receiving ? WaitPage(log, reader.pid, 0, start, 60000) : -1;
  // Idle with the one book open: what every process of the reader keeps.
  ::Sleep(2000);
  const zvbench::ProcessMemory idle =
      zvbench::MeasureProcesses({zvbench::kReaderProgram, zvbench::kSplitProgram}, false);
  const std::wstring other = WriteHandOverBook();
  const size_t before = PagesShown(log, reader.pid);
  start = Now();
  Reader second = Start(program, other);
  double secondEnded = -1;
  if (second.process && ::WaitForSingleObject(second.process.Get(), 30000) == WAIT_OBJECT_0)
    secondEnded = Now() - start;
  const double handOver = receiving ? WaitPage(log, reader.pid, before, start, 30000) : -1;
  End(reader);
  ::DeleteFileW(other.c_str());

  // A 100 MiB book in the real program, its first open: to its first page shown, and the peak
  // private memory of every reader process while it opens and its pages are split. The peaks
  // are sampled sparsely, so that measuring does not slow the reader down.
  double bigFirstPage = -1, bigPeakMiB = -1;
  const std::wstring big = zvbench::WriteNovel(zvbench::TempPath(L"reader_bench_100m.txt"),
                                               104857600, zvbench::BookEncoding::Gbk);
  if (!big.empty()) {
    auto sample = [&] {
      bigPeakMiB = std::max(
          bigPeakMiB,
          zvbench::MeasureProcesses({zvbench::kReaderProgram, zvbench::kSplitProgram}, false)
              .peakPrivateMiB);
    };
    start = Now();
    reader = Start(program, big);
    for (double sampled = 0; receiving && Now() - start < 60000; ::Sleep(2)) {
      if (PagesShown(log, reader.pid) > 0) {
        bigFirstPage = Now() - start;
        break;
      }
      if (Now() - sampled >= 25) {
        sample();
        sampled = Now();
      }
    }
    // The split goes on after the first page, in the reader and in its split programs.
    const double splitting = Now();
    do {
      sample();
      ::Sleep(25);
    } while (Now() - splitting < 30000 &&
             (Now() - splitting < 3000 ||
              zvbench::MeasureProcesses({zvbench::kSplitProgram}, false).processes > 0));
    End(reader);
    ::DeleteFileW(big.c_str());
  }
  log.Stop();
  if (madeSwitch) ::DeleteFileW(logSwitch.c_str());

  std::printf("%-52s %10s\n", "FolianVesp.exe, each start a new process", "ms");
  Row("start to the main window shown, cold", cold);
  Row("start to the main window shown, warm (mean)", warm);
  Row("start with the sample book to its main window", bookMain);
  Row("start with the sample book to its first page", firstPage);
  Row("second start's hand-over: the second process ended", secondEnded);
  Row("second start's hand-over: its book's page shown", handOver);
  Row("start with a 100 MiB book to its first page", bigFirstPage);
  std::printf("%-52s %10.1f\n", "peak private memory, the 100 MiB book, MiB", bigPeakMiB);
  std::printf("%-52s %10.1f\n", "private memory, idle reader with one book, MiB",
              idle.privateMiB);
  std::printf("%-52s %10.1f\n", "working set, idle reader with one book, MiB",
              idle.workingSetMiB);
  std::printf("  (summed over %d reader process(es); the wine server is not counted)\n",
              idle.processes);
  if (!receiving) std::printf("  (no log pipe: another receiver holds it; pages not seen)\n");
  std::printf("targets, warm: main window under 1000 ms, first page under 1500 ms, hand-over "
              "under 500 ms; a 100 MiB book's first page under 1000 ms, memory under 3 times "
              "the file\n");
  std::printf("reader_bench reader_start_warm_ms=%.0f start_cold_ms=%.0f start_warm_ms=%.0f "
              "book_first_page_ms=%.0f handover_ms=%.0f idle_private_mib=%.1f "
              "idle_working_set_mib=%.1f idle_processes=%d open100m_ms=%.0f peak100m_mib=%.1f\n",
              warm, cold, warm, firstPage, handOver, idle.privateMiB, idle.workingSetMiB,
              idle.processes, bigFirstPage, bigPeakMiB);
  return 0;
}
