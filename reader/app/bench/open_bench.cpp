// A book's open in FolianVesp.exe as the user starts it (a new reader process with the book on
// its command line): 1, 10 and 100 MiB generated novels in GBK and in UTF-8 without a mark, each
// cold (the file dropped from the host's cache first) and warm, both first opens (no stored
// record); then a reopen of the 100 MiB GBK book at a stored position in its middle, cold and
// warm; then PDFs the same way, cold and warm first opens: the program's sample PDF and
// generated ones of about 1, 10 and 100 MiB (tests\pdf-bench\open-*.pdf, made by the build).
// For each: the open (the reader's open mark to its first page shown: for a PDF the engine's
// first paint after its "#End:PdfPagesShown"), the longest time the reader's window thread did
// not answer while it opened and the stage that held it (the window thread's last timing marks
// before the silence began and before it ended), the whole layout of a TXT book (the open mark
// to the split's end) and the peak private memory summed over the reader's processes. Beside
// them the floor for the 100 MiB books: a plain read of the file (cold and warm), the
// platform's decode of it, its MD5 and a width-table line break of its text, and each figure's
// ratio to it.
// --program <folder> measures another build's program folder (a build before a change) the
// same way, in the same run. Prints tables, the stages and one name=value line.
// --timeline prints each open's timing marks beside the window thread's silences of 15 ms or
// more (a worker's marks starred).
// Run: tools/run-benchmark.sh open_bench [--program <folder>] [--quick] [--timeline]
#include <windows.h>

#include <openssl/evp.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kit/Handles.h"
#include "splitcore/LineBreaker.h"
#include "splitcore/WidthTables.h"
#include "zvbench/BenchClock.h"
#include "zvbench/BenchSession.h"
#include "zvbench/HostProgram.h"
#include "zvbench/ReaderMemory.h"
#include "zvbench/ReaderProcess.h"
#include "zvbench/SilenceStage.h"
#include "zvtests/LogReceiver.h"

namespace {

using zvbench::Now;

const wchar_t kPageShown[] = L"first show complete";
const wchar_t kOpenMark[] = L"#Start:TraceOpenBook";
const wchar_t kSplitEnd[] = L"#End:DoSplit_end";
// The PDF engine's pictures of the shown pages are in place; its next paint shows them.
const wchar_t kPdfPagesReady[] = L"#End:PdfPagesShown";
const wchar_t kPdfPaint[] = L"#End:PdfPaint";

// The heading of the stages' block, which reader_benchmarks shows again under its table.
const char kStagesHeading[] = "longest window-thread silence of each open";

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

using zvbench::DropFromHostCache;

// ---- the reader ----

using Reader = zvbench::ReaderProcess;

// The writer's clock of a log entry, in ms.
double At(const zvtests::ReceivedEntry& e) { return e.seconds * 1000.0 + e.milliseconds; }

// The entry of pid whose text holds part, after `from` entries; null when none.
const zvtests::ReceivedEntry* Find(const std::vector<zvtests::ReceivedEntry>& entries, DWORD pid,
                                   const wchar_t* part) {
  for (const auto& e : entries)
    if (e.processId == pid && e.text.find(part) != std::wstring::npos) return &e;
  return nullptr;
}

// The first entry of pid whose text holds part, after `after` in the log's order; null when none.
const zvtests::ReceivedEntry* FindAfter(const std::vector<zvtests::ReceivedEntry>& entries,
                                        const zvtests::ReceivedEntry* after, DWORD pid,
                                        const wchar_t* part) {
  for (size_t i = after ? after - entries.data() + 1 : 0; i < entries.size(); ++i)
    if (entries[i].processId == pid && entries[i].text.find(part) != std::wstring::npos)
      return &entries[i];
  return nullptr;
}

// A PDF's first page on screen: the engine's first paint once the pictures are in place.
const zvtests::ReceivedEntry* PdfPageShown(const std::vector<zvtests::ReceivedEntry>& entries,
                                           DWORD pid) {
  const zvtests::ReceivedEntry* ready = Find(entries, pid, kPdfPagesReady);
  return ready ? FindAfter(entries, ready, pid, kPdfPaint) : nullptr;
}

// The reader's timing marks, as --timeline lists them.
bool IsMark(const std::wstring& text) {
  const size_t at = text.find_first_not_of(L' ');
  if (at == std::wstring::npos) return false;
  return text.compare(at, 7, L"#Start:") == 0 || text.compare(at, 5, L"#End:") == 0 ||
         text.find(kPageShown) != std::wstring::npos;
}

// The marks of pid, stamped by the writer's clock; the window thread's told from the others.
std::vector<zvbench::TimedMark> MarksOf(const std::vector<zvtests::ReceivedEntry>& entries,
                                        DWORD pid, DWORD windowThread) {
  std::vector<zvbench::TimedMark> marks;
  for (const auto& e : entries)
    if (e.processId == pid && IsMark(e.text))
      marks.push_back(zvbench::TimedMark{At(e), e.text, e.threadId == windowThread});
  return marks;
}

// The wall clock in ms, as the log stamps its entries.
double WallMs() {
  FILETIME ft;
  ::GetSystemTimePreciseAsFileTime(&ft);
  const unsigned long long t = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<double>(t - 116444736000000000ULL) / 10000.0;
}

// Asks the window thread for a reply over and over: the longest wait for one is the longest
// time it did not answer. Waits of 15 ms or more are kept with their start (for --timeline).
class CSilenceProbe {
 public:
  struct Wait {
    double startWallMs, ms;
  };
  void Start(HWND window) {
    m_window = window;
    m_running = true;
    m_thread = std::thread([this] {
      while (m_running) {
        const double wall = WallMs();
        const double t0 = Now();
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result);
        const double waited = Now() - t0;
        if (waited > m_longest) {
          m_longest = waited;
          m_longestStart = wall;
        }
        if (waited >= 15) m_waits.push_back(Wait{wall, waited});
        ::Sleep(1);
      }
    });
  }
  double Stop() {
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
    return m_longest;
  }
  // After Stop.
  const std::vector<Wait>& Waits() const { return m_waits; }
  double LongestStartWallMs() const { return m_longestStart; }

 private:
  HWND m_window = nullptr;
  std::atomic<bool> m_running{false};
  std::atomic<double> m_longest{0};
  double m_longestStart = 0;  // the probe thread's until Stop
  std::vector<Wait> m_waits;
  std::thread m_thread;
};

bool g_timeline = false;

// The reader's timing marks of one open and the window thread's long silences, in time order,
// in ms from the open mark.
void PrintTimeline(const std::wstring& book, const std::vector<zvtests::ReceivedEntry>& entries,
                   DWORD pid, DWORD windowThread, const std::vector<CSilenceProbe::Wait>& waits) {
  const zvtests::ReceivedEntry* open = Find(entries, pid, kOpenMark);
  if (!open) return;
  const double t0 = At(*open);
  struct Row {
    double at;
    std::wstring text;
  };
  std::vector<Row> rows;
  for (const auto& e : entries) {
    if (e.processId != pid || At(e) < t0 - 1 || !IsMark(e.text)) continue;
    rows.push_back(Row{At(e) - t0, (e.threadId == windowThread ? L"  " : L"* ") + e.text});
  }
  for (const auto& w : waits) {
    wchar_t text[64];
    swprintf(text, 64, L"  ---- silent %.0f ms (to %.0f)", w.ms, w.startWallMs - t0 + w.ms);
    rows.push_back(Row{w.startWallMs - t0, text});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.at < b.at; });
  std::printf("\ntimeline of %ls (ms from the open mark; * another thread's mark)\n", book.c_str());
  for (const Row& r : rows) std::printf("  %8.1f %ls\n", r.at, r.text.c_str());
}

struct Figures {
  double startToPage = -1;  // process start to first page
  double open = -1;         // open mark to first page
  double silence = -1;
  double silenceFrom = -1;  // its start, from the open mark
  std::wstring stage;       // the marks around it
  double layout = -1;       // open mark to the split's end
  double peakMiB = -1;
};

enum class Kind { Txt, Pdf };

// One reader start with the book to its first page and (with waitLayout) its split's end.
Figures OpenOnce(const std::wstring& program, const std::wstring& book, zvtests::CLogReceiver& log,
                 bool waitLayout, Kind kind = Kind::Txt) {
  Figures f;
  const double t0 = Now();
  Reader reader = zvbench::StartReader(program, book);
  if (!reader.process) return f;
  CSilenceProbe probe;
  bool probing = false;
  DWORD windowThread = 0;
  double peak = 0;
  double sampled = 0;
  // A PDF that a build cannot show would hold the run for long: its pages come in seconds.
  const double limit = kind == Kind::Pdf ? 30000 : 90000;
  while (Now() - t0 < limit) {
    const auto entries = log.Entries();
    const auto* open = Find(entries, reader.pid, kOpenMark);
    // The window thread is asked from the open on (the program's own start is not the open's).
    if (!probing && open) {
      if (HWND main = zvbench::ReaderMainWindow(reader)) {
        windowThread = ::GetWindowThreadProcessId(main, nullptr);
        probe.Start(main);
        probing = true;
      }
    }
    if (Now() - sampled >= 25) {
      peak = std::max(peak, zvbench::MeasureProcesses({zvbench::kReaderProgram, zvbench::kSplitProgram},
                                                      false).peakPrivateMiB);
      sampled = Now();
    }
    const auto* shown =
        kind == Kind::Pdf ? PdfPageShown(entries, reader.pid) : Find(entries, reader.pid, kPageShown);
    const auto* split = Find(entries, reader.pid, kSplitEnd);
    if (shown && f.startToPage < 0) f.startToPage = Now() - t0;
    if (open && shown) f.open = At(*shown) - At(*open);
    if (open && split && waitLayout) f.layout = At(*split) - At(*open);
    if (shown && (!waitLayout || split)) break;
    ::Sleep(2);
  }
  // A little more of the layout's work after its end, for the probe and the memory.
  const double settle = Now();
  while (Now() - settle < 300) {
    peak = std::max(peak, zvbench::MeasureProcesses({zvbench::kReaderProgram, zvbench::kSplitProgram},
                                                    false).peakPrivateMiB);
    ::Sleep(25);
  }
  if (probing) {
    f.silence = probe.Stop();
    const auto entries = log.Entries();
    const double openAt = At(*Find(entries, reader.pid, kOpenMark));
    const std::vector<zvbench::TimedMark> marks = MarksOf(entries, reader.pid, windowThread);
    const double from = probe.LongestStartWallMs();
    f.silenceFrom = from - openAt;
    f.stage = zvbench::DescribeStage(marks, zvbench::StageOf(marks, from, f.silence), openAt);
    if (g_timeline) PrintTimeline(book, entries, reader.pid, windowThread, probe.Waits());
  }
  f.peakMiB = peak;
  zvbench::EndReader(reader);
  return f;
}

// ---- the reader's stored state ----

std::wstring DataFolder() {
  wchar_t appData[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
  return std::wstring(appData) + L"\\Zorvo\\FolianVesp\\data\\common";
}

void DeleteTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      DeleteTree(path);
      ::RemoveDirectoryW(path.c_str());
    } else {
      ::DeleteFileW(path.c_str());
    }
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
}

// No record and no history: the next open is a first one.
void ForgetBooks() {
  DeleteTree(DataFolder() + L"\\books");
  ::DeleteFileW((DataFolder() + L"\\history.xml").c_str());
}

// The history's position of the book becomes offset: the next open goes there.
bool SetStoredPosition(const std::wstring& book, int offset) {
  const std::wstring path = DataFolder() + L"\\history.xml";
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  std::string bytes;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  fclose(f);
  if (bytes.size() < 2) return false;
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  const size_t item = text.find(L"local_path=\"" + book + L"\"");
  const size_t at = item == std::wstring::npos ? item : text.find(L"progress=\"", item);
  const size_t end = at == std::wstring::npos ? at : text.find(L'"', at + 10);
  if (end == std::wstring::npos) return false;
  wchar_t position[96];
  swprintf(position, 96, L"page=0,offset=%d,fileindex=0,currentpos=0", offset);
  text.replace(at + 10, end - at - 10, position);
  f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  fwrite("\xFF\xFE", 1, 2, f);
  fwrite(text.data(), sizeof(wchar_t), text.size(), f);
  fclose(f);
  return true;
}

// ---- the floor ----

struct Floor {
  double readCold = -1, readWarm = -1, decode = -1, md5 = -1, lineBreak = -1;
  int textLength = 0;
  double Slowest() const { return std::max({readCold, readWarm, decode, md5, lineBreak}); }
};

class NullSink : public splitcore::ILineSink {
 public:
  bool AddLine(int) override {
    ++lines;
    return true;
  }
  int lines = 0;
};

Floor MeasureFloor(const std::wstring& path, UINT codePage, int skip) {
  Floor floor;
  std::string bytes;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) DropFromHostCache(path);
    const double t0 = Now();
    kit::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(file.Get(), &size);
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    ::ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr);
    (pass == 0 ? floor.readCold : floor.readWarm) = Now() - t0;
  }
  double t0 = Now();
  const int units = ::MultiByteToWideChar(codePage, 0, bytes.data() + skip,
                                          static_cast<int>(bytes.size()) - skip, nullptr, 0);
  std::wstring text(units, L'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data() + skip, static_cast<int>(bytes.size()) - skip,
                        &text[0], units);
  floor.decode = Now() - t0;
  floor.textLength = units;
  t0 = Now();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  floor.md5 = Now() - t0;
  bytes.clear();
  bytes.shrink_to_fit();
  splitcore::CTextMeasurer measurer(nullptr, splitcore::WidthSource::Table1);
  splitcore::CLineBreaker breaker(measurer, 700);
  NullSink sink;
  t0 = Now();
  breaker.Run(text.data(), static_cast<int>(text.size()), sink, nullptr);
  floor.lineBreak = Now() - t0;
  return floor;
}

// ---- the run ----

struct BookRun {
  const char* name;
  uint64_t bytes;
  zvbench::BookEncoding encoding;
  std::wstring path;
  Figures cold, warm;
};

struct PdfRun {
  std::string name;
  std::string key;  // of its figures in the name=value line
  std::wstring path;
  uint64_t bytes;
  Figures cold, warm;
};

struct ProgramRun {
  std::wstring folder;
  std::vector<BookRun> books;
  std::vector<PdfRun> pdfs;
  Figures reopenCold, reopenWarm;
};

void RunProgram(ProgramRun& run, zvtests::CLogReceiver& log, int middle) {
  const std::wstring program = run.folder + L"\\FolianVesp.exe";
  for (BookRun& b : run.books) {
    ForgetBooks();
    DropFromHostCache(b.path);
    b.cold = OpenOnce(program, b.path, log, true);
    ForgetBooks();
    b.warm = OpenOnce(program, b.path, log, true);
  }
  // The 100 MiB GBK book again, its tables stored by the last open, at its middle.
  for (const BookRun& b : run.books) {
    if (b.encoding != zvbench::BookEncoding::Gbk || b.bytes < 100u << 20) continue;
    // A first open that stores the tables, closed at the middle.
    ForgetBooks();
    OpenOnce(program, b.path, log, true);
    SetStoredPosition(b.path, middle);
    DropFromHostCache(b.path);
    run.reopenCold = OpenOnce(program, b.path, log, false);
    SetStoredPosition(b.path, middle);
    run.reopenWarm = OpenOnce(program, b.path, log, false);
  }
  for (PdfRun& p : run.pdfs) {
    ForgetBooks();
    DropFromHostCache(p.path);
    p.cold = OpenOnce(program, p.path, log, false, Kind::Pdf);
    ForgetBooks();
    p.warm = OpenOnce(program, p.path, log, false, Kind::Pdf);
  }
}

void Cell(double v, const char* format = "%9.0f") {
  if (v < 0)
    std::printf("%9s", "n/a");
  else
    std::printf(format, v);
}

uint64_t FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::wstring TestsFolder() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\'));
}

void StageLine(const std::string& what, const Figures& f) {
  char name[48];
  std::snprintf(name, sizeof name, "%s", what.c_str());
  if (f.silence < 0) {
    std::printf("    %-24s %6s\n", name, "n/a");
    return;
  }
  std::printf("    %-24s %6.0f ms from %+6.0f: %ls\n", name, f.silence, f.silenceFrom, f.stage.c_str());
}

// The name=value pairs of one build's figures.
class Pairs {
 public:
  explicit Pairs(std::string prefix) : m_prefix(std::move(prefix)) {}
  void Add(const std::string& name, double value, const char* format = "%.0f") {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    m_line += " " + m_prefix + name + "=" + text;
  }
  const std::string& Line() const { return m_line; }

 private:
  std::string m_prefix;
  std::string m_line;
};

}  // namespace

int main(int argc, char** argv) {
  std::wstring before;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
      const std::string folder = argv[++i];
      before.assign(folder.begin(), folder.end());
    } else if (!std::strcmp(argv[i], "--quick")) {
      quick = true;
    } else if (!std::strcmp(argv[i], "--timeline")) {
      g_timeline = true;
    }
  }
  const std::wstring folder = zvbench::ProgramFolder();
  if (::FindWindowW(nullptr, L"FolianVespTray")) {
    std::printf("a reader runs already: end it first\n");
    return 2;
  }
  const std::wstring logSwitch = folder + L"\\enable_reader_log";
  std::vector<std::wstring> switches = {logSwitch};
  if (!before.empty()) switches.push_back(before + L"\\enable_reader_log");
  for (const std::wstring& s : switches)
    if (FILE* f = _wfopen(s.c_str(), L"wb")) fclose(f);
  zvtests::CLogReceiver log;
  if (!log.Start()) {
    std::printf("no log pipe: another receiver holds it\n");
    return 2;
  }

  struct Size {
    const char* name;
    uint64_t bytes;
  };
  std::vector<Size> sizes = {{"1 MiB", 1u << 20}, {"10 MiB", 10u << 20}, {"100 MiB", 104857600}};
  if (quick) sizes = {{"1 MiB", 1u << 20}, {"10 MiB", 10u << 20}};
  std::vector<BookRun> books;
  for (auto encoding : {zvbench::BookEncoding::Gbk, zvbench::BookEncoding::Utf8}) {
    for (const Size& s : sizes) {
      BookRun b{s.name, s.bytes, encoding};
      const bool gbk = encoding == zvbench::BookEncoding::Gbk;
      wchar_t name[64];
      swprintf(name, 64, L"open_bench_%s_%llu.txt", gbk ? L"gbk" : L"utf8",
               static_cast<unsigned long long>(s.bytes));
      b.path = zvbench::WriteNovel(zvbench::TempPath(name), s.bytes, encoding);
      if (!b.path.empty()) books.push_back(b);
    }
  }
  // The PDFs: the sample of this build's program folder (for a build before too, so that both
  // open the same file) and the generated ones.
  std::vector<PdfRun> pdfs = {{"sample PDF", "sample_pdf", folder + L"\\data\\sample.pdf"}};
  for (const Size& s : sizes) {
    const int mib = static_cast<int>(s.bytes >> 20);
    wchar_t path[64];
    swprintf(path, 64, L"\\pdf-bench\\open-%dm.pdf", mib);
    pdfs.push_back({std::string(s.name) + " PDF", "pdf" + std::to_string(mib) + "m",
                    TestsFolder() + path});
  }
  for (size_t i = 0; i < pdfs.size();) {
    pdfs[i].bytes = FileBytes(pdfs[i].path);
    if (pdfs[i].bytes) {
      ++i;
      continue;
    }
    std::printf("no %ls (made by the build): not measured\n", pdfs[i].path.c_str());
    pdfs.erase(pdfs.begin() + i);
  }
  // The floor, over the largest book of each encoding.
  Floor floors[2];
  for (const BookRun& b : books) {
    const bool gbk = b.encoding == zvbench::BookEncoding::Gbk;
    if (b.bytes == books.back().bytes || b.bytes == sizes.back().bytes)
      floors[gbk ? 0 : 1] = MeasureFloor(b.path, gbk ? 936 : CP_UTF8, 0);
  }
  const int middle = floors[0].textLength / 2;

  std::vector<ProgramRun> runs;
  runs.push_back({folder, books, pdfs});
  if (!before.empty()) runs.push_back({before, books, pdfs});
  for (ProgramRun& run : runs) RunProgram(run, log, middle);
  log.Stop();
  for (const std::wstring& s : switches) ::DeleteFileW(s.c_str());
  for (const BookRun& b : books) ::DeleteFileW(b.path.c_str());

  char load[64] = "-";
  if (FILE* f = _wfopen(L"Z:\\proc\\loadavg", L"rb")) {
    const size_t n = fread(load, 1, sizeof load - 1, f);
    load[n] = 0;
    fclose(f);
    if (char* cut = std::strchr(load, ' ')) {
      if ((cut = std::strchr(cut + 1, ' ')) && (cut = std::strchr(cut + 1, ' '))) *cut = 0;
    }
  }
  std::printf("FolianVesp.exe started with the book (a new process each open); ms, MiB; load %s\n", load);
  std::printf("cold: the file dropped from the host's cache (posix_fadvise DONTNEED via dd) first\n");
  for (size_t r = 0; r < runs.size(); ++r) {
    std::printf("\n%s: %s\n", r == 0 ? "this build" : "before", Narrow(runs[r].folder).c_str());
    std::printf("%-16s %9s %9s %9s %9s %9s %9s %9s %9s %9s\n", "book", "open c", "open w",
                "silent c", "silent w", "layout c", "layout w", "peak MiB", "x file", "start c");
    for (const BookRun& b : runs[r].books) {
      const bool gbk = b.encoding == zvbench::BookEncoding::Gbk;
      std::printf("%-16s", (std::string(b.name) + (gbk ? " GBK" : " UTF-8")).c_str());
      Cell(b.cold.open);
      Cell(b.warm.open);
      Cell(b.cold.silence);
      Cell(b.warm.silence);
      Cell(b.cold.layout);
      Cell(b.warm.layout);
      const double peak = std::max(b.cold.peakMiB, b.warm.peakMiB);
      Cell(peak, "%9.1f");
      Cell(peak / (b.bytes / 1048576.0), "%9.2f");
      Cell(b.cold.startToPage);
      std::printf("\n");
    }
    const ProgramRun& run = runs[r];
    std::printf("%-16s", "reopen 100 MiB");
    Cell(run.reopenCold.open);
    Cell(run.reopenWarm.open);
    Cell(run.reopenCold.silence);
    Cell(run.reopenWarm.silence);
    std::printf("%9s %9s", "", "");
    Cell(std::max(run.reopenCold.peakMiB, run.reopenWarm.peakMiB), "%9.1f");
    std::printf("\n");
    for (const PdfRun& p : run.pdfs) {
      std::printf("%-16s", p.name.c_str());
      Cell(p.cold.open);
      Cell(p.warm.open);
      Cell(p.cold.silence);
      Cell(p.warm.silence);
      std::printf("%9s %9s", "", "");
      const double peak = std::max(p.cold.peakMiB, p.warm.peakMiB);
      Cell(peak, "%9.1f");
      Cell(peak / (p.bytes / 1048576.0), "%9.2f");
      Cell(p.cold.startToPage);
      std::printf("\n");
    }
  }
  std::printf("(a PDF's open: the reader's open mark to the engine's first paint after its pictures "
              "were in place; no layout of its own)\n");

  // Each open's longest silence and what the window thread was doing.
  std::printf("\n%s (ms; from: its start after the open mark) and its stage: the window thread's "
              "last timing marks before it began and before it ended (ms from the open mark)\n",
              kStagesHeading);
  for (size_t r = 0; r < runs.size(); ++r) {
    const ProgramRun& run = runs[r];
    std::printf("  %s\n", r == 0 ? "this build" : "before");
    for (const BookRun& b : run.books) {
      const std::string name =
          std::string(b.name) + (b.encoding == zvbench::BookEncoding::Gbk ? " GBK" : " UTF-8");
      StageLine(name + ", cold", b.cold);
      StageLine(name + ", warm", b.warm);
    }
    if (run.reopenCold.silence >= 0 || run.reopenWarm.silence >= 0) {
      StageLine("reopen 100 MiB, cold", run.reopenCold);
      StageLine("reopen 100 MiB, warm", run.reopenWarm);
    }
    for (const PdfRun& p : run.pdfs) {
      StageLine(p.name + ", cold", p.cold);
      StageLine(p.name + ", warm", p.warm);
    }
  }
  std::printf("\n");

  const char* floorNames[2] = {"GBK", "UTF-8"};
  for (int e = 0; e < 2; ++e) {
    const Floor& fl = floors[e];
    std::printf("floor, the largest %s book: read cold %.0f, read warm %.0f, decode %.0f, MD5 %.0f, "
                "width-table break %.0f (slowest %.0f)\n",
                floorNames[e], fl.readCold, fl.readWarm, fl.decode, fl.md5, fl.lineBreak, fl.Slowest());
  }
  // The figures against the targets, this build's (and the build before's, prefixed).
  std::string line = "open_bench";
  for (size_t r = 0; r < runs.size(); ++r) {
    const ProgramRun& run = runs[r];
    auto book = [&](uint64_t bytes, zvbench::BookEncoding enc) -> const BookRun* {
      for (const BookRun& b : run.books)
        if (b.bytes == bytes && b.encoding == enc) return &b;
      return nullptr;
    };
    auto pdf = [&](const std::string& key) -> const PdfRun* {
      for (const PdfRun& p : run.pdfs)
        if (p.key == key) return &p;
      return nullptr;
    };
    Pairs pairs(r == 0 ? "" : "before_");
    const BookRun* big = book(sizes.back().bytes, zvbench::BookEncoding::Gbk);
    const BookRun* small = book(1u << 20, zvbench::BookEncoding::Gbk);
    const BookRun* bigUtf8 = book(sizes.back().bytes, zvbench::BookEncoding::Utf8);
    double worstSilence = std::max(run.reopenCold.silence, run.reopenWarm.silence);
    double worstMemory = 0;
    for (const BookRun& b : run.books) {
      worstSilence = std::max({worstSilence, b.cold.silence, b.warm.silence});
      // Against the largest books: a small one's figure is the reader's own memory.
      if (b.bytes == sizes.back().bytes)
        worstMemory = std::max(worstMemory, std::max(b.cold.peakMiB, b.warm.peakMiB) / (b.bytes / 1048576.0));
    }
    // Each size's longest silence over its opens (both encodings, cold and warm).
    for (const Size& s : sizes) {
      double longest = -1;
      for (const BookRun& b : run.books)
        if (b.bytes == s.bytes) longest = std::max({longest, b.cold.silence, b.warm.silence});
      pairs.Add("txt" + std::to_string(s.bytes >> 20) + "m_silence_ms", longest);
    }
    double worstPdfSilence = -1;
    for (const PdfRun& p : run.pdfs) worstPdfSilence = std::max({worstPdfSilence, p.cold.silence, p.warm.silence});
    const double ratioOpen = big && small && small->cold.open > 0 ? big->cold.open / small->cold.open : -1;
    const double layout = big ? std::max(big->cold.layout, big->warm.layout) : -1;
    const double layoutUtf8 = bigUtf8 ? std::max(bigUtf8->cold.layout, bigUtf8->warm.layout) : -1;
    const double ratioLayout = layout > 0 && floors[0].Slowest() > 0 ? layout / floors[0].Slowest() : -1;
    const double ratioLayoutUtf8 =
        layoutUtf8 > 0 && floors[1].Slowest() > 0 ? layoutUtf8 / floors[1].Slowest() : -1;
    if (r == 0)
      std::printf("\ntargets: 100 MiB first page within 1.5 x the 1 MiB one (%.2f) and under 350 ms; "
                  "reopen under 400 ms; window thread silent at most 50 ms (longest %.0f, PDF %.0f); "
                  "whole layout within 1.3 x the slowest floor step (GBK %.2f, UTF-8 %.2f); peak "
                  "memory under 2.5 x the file (the largest books %.2f)\n",
                  ratioOpen, worstSilence, worstPdfSilence, ratioLayout, ratioLayoutUtf8, worstMemory);
    pairs.Add("open1m_cold_ms", small ? small->cold.open : -1);
    pairs.Add("open1m_warm_ms", small ? small->warm.open : -1);
    pairs.Add("open100m_cold_ms", big ? big->cold.open : -1);
    pairs.Add("open100m_warm_ms", big ? big->warm.open : -1);
    pairs.Add("open100m_utf8_cold_ms", bigUtf8 ? bigUtf8->cold.open : -1);
    pairs.Add("open100m_utf8_warm_ms", bigUtf8 ? bigUtf8->warm.open : -1);
    pairs.Add("reopen100m_cold_ms", run.reopenCold.open);
    pairs.Add("reopen100m_warm_ms", run.reopenWarm.open);
    pairs.Add("silence_max_ms", worstSilence);
    pairs.Add("layout100m_ms", layout);
    pairs.Add("layout_floor_ratio", ratioLayout, "%.2f");
    pairs.Add("layout_floor_ratio_utf8", ratioLayoutUtf8, "%.2f");
    pairs.Add("open_ratio", ratioOpen, "%.2f");
    pairs.Add("memory_ratio", worstMemory, "%.2f");
    pairs.Add("pdf_silence_max_ms", worstPdfSilence);
    for (const char* key : {"sample_pdf", "pdf1m", "pdf10m", "pdf100m"}) {
      const PdfRun* p = pdf(key);
      pairs.Add(std::string(key) + "_open_cold_ms", p ? p->cold.open : -1);
      pairs.Add(std::string(key) + "_open_warm_ms", p ? p->warm.open : -1);
      pairs.Add(std::string(key) + "_silence_ms", p ? std::max(p->cold.silence, p->warm.silence) : -1);
    }
    const PdfRun* bigPdf = pdf("pdf100m");
    pairs.Add("pdf100m_peak_mib", bigPdf ? std::max(bigPdf->cold.peakMiB, bigPdf->warm.peakMiB) : -1,
              "%.1f");
    line += pairs.Line();
  }
  char floorPairs[256];
  std::snprintf(floorPairs, sizeof floorPairs,
                " floor_read_cold_ms=%.0f floor_read_warm_ms=%.0f floor_decode_ms=%.0f "
                "floor_md5_ms=%.0f floor_break_ms=%.0f",
                floors[0].readCold, floors[0].readWarm, floors[0].decode, floors[0].md5,
                floors[0].lineBreak);
  line += floorPairs;
  std::printf("%s\n", line.c_str());
  return 0;
}
