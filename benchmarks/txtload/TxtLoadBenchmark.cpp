// Measures loading and splitting a generated novel the way the text engine does it.
//
//   txtload_bench [size in MiB]          (default 100; GBK and UTF-8 books of that size)
//
// Each book is measured in a fresh child process (txtload_bench --measure <kind> <file>), so
// that its peak private memory is the engine's own and not the generator's. The table shows
// per book: ReadTextFile (read and decode), DecodeText alone, the content key MD5 through the
// data library's security engine, the whole split to the last page in the engine's split
// thread and in the split program, and the time from the split's start to its first pages.
// The last line holds every figure as name=value pairs.

#include <windows.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "StringConvert.h"
#include "TextLineRule.h"
#include "ZQFileUtil.h"
#include "ZQSecurityEngine.h"
#include "ZQTextUtil.h"
#include "ZVCom.h"
#include "content/EnginePaths.h"
#include "content/ReadTextFile.h"
#include "split/SplitPageStrategy.h"
#include "splitcore/SplitFont.h"
#include "splitcore/WidthTables.h"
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

void Pump(double untilMs, const bool& done) {
  while (!done && NowMs() < untilMs) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

// Committed private memory of the process, from its address space (Wine's counters do not
// keep a peak).
size_t PrivateBytes() {
  size_t committed = 0;
  MEMORY_BASIC_INFORMATION info;
  for (const char* p = nullptr; VirtualQuery(p, &info, sizeof info) == sizeof info;) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) committed += info.RegionSize;
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    if (next <= p) break;
    p = next;
  }
  return committed;
}

// Samples the private memory every millisecond while it lives and keeps the largest value.
class PeakSampler {
 public:
  PeakSampler() : m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    m_thread = CreateThread(nullptr, 0, &PeakSampler::Loop, this, 0, nullptr);
  }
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
    do {
      const size_t now = PrivateBytes();
      if (now > s->m_peak) s->m_peak = now;
    } while (WaitForSingleObject(s->m_stop, 1) == WAIT_TIMEOUT);
    return 0;
  }
  HANDLE m_stop;
  HANDLE m_thread;
  volatile size_t m_peak = 0;
};

// Records the split results as a page layout would take them.
class Timing : public ISplitPageCallback {
 public:
  void OnNotifyLayoutResult(std::vector<int>* ends) override {
    if (firstMs < 0) firstMs = NowMs() - startMs;
    pages += ends->size();
  }
  void OnNotifyLineBaseResult(PageBatch* batch, bool final) override {
    if (firstMs < 0) firstMs = NowMs() - startMs;
    pages += batch->size();
    if (final) Done();
  }
  void OnNotifyLayoutFinished() override { Done(); }
  void Done() {
    doneMs = NowMs() - startMs;
    done = true;
  }
  double startMs = 0, firstMs = -1, doneMs = -1;
  size_t pages = 0;
  bool done = false;
};

SplitRequest BookRequest(const CWString& text) {
  // The measures of the single-page view: its text column and text area at 14 pixels.
  SplitRequest r;
  r.lineWidth = 680;
  r.pageHeight = 950;
  r.fontSize = 14;
  r.lineHeight = TextLineHeightForFontSize(14);
  wcscpy(r.font.lfFaceName, ZQ_TEXT_DEFAULT_FACE);
  r.text = text;
  r.lastBlock = true;
  return r;
}

void RunSplit(const CWString& text, bool program, const wchar_t* iniDir, Timing& timing) {
  CWString ini;
  ini.Format(L"%s\\split.ini", iniDir);
  WritePrivateProfileStringW(L"Intro", L"Full", program ? L"1" : L"0", ini);
  OverrideConfIniPath(ini);
  CSplitPageStrategyHandler handler(&timing);
  timing.startMs = NowMs();
  handler.StartSplit(BookRequest(text));
  Pump(NowMs() + 120000, timing.done);
}

const char* SourceName(splitcore::WidthSource s) {
  switch (s) {
    case splitcore::WidthSource::Table0:
      return "table0";
    case splitcore::WidthSource::Table1:
      return "table1";
    default:
      return "platform";
  }
}

// The content key: the MD5 of the file's bytes through the data library's security engine.
double ContentKeyMs(const wchar_t* path, std::string& digest) {
  HMODULE base = LoadLibraryW(L"ZVComBase.dll");
  IZVFactory* factory = ZVGetFactory();
  if (!base || !factory) return -1;
  wchar_t basePath[MAX_PATH] = {};
  GetModuleFileNameW(base, basePath, MAX_PATH);
  factory->RegisterModules(basePath, nullptr);
  std::wstring data(basePath);
  data = data.substr(0, data.rfind(L'\\') + 1) + L"ZQDataVesp.dll";
  factory->RegisterModules(data.c_str(), nullptr);
  CZVPtr<IZQSecurityEngineVesp> engine;
  CZVPtr<IZVBuffer> bytes;
  CZVPtr<IZVString> hex;
  if (FAILED(engine.CreateInstance(1030)) || FAILED(bytes.CreateInstance(4)) ||
      FAILED(hex.CreateInstance(3)) || !ReadFileToBuffer(path, bytes.p))
    return -1;
  const double start = NowMs();
  const BOOL ok = engine->DigestBuffer(bytes.p, hex.p);
  const double ms = NowMs() - start;
  digest = ToNarrow(hex->GetString()).GetString();
  return ok ? ms : -1;
}

int Measure(const char* kind, const wchar_t* path) {
  PeakSampler sampler;
  const size_t baseline = PrivateBytes();
  wchar_t folder[MAX_PATH];
  wcscpy(folder, path);
  *wcsrchr(folder, L'\\') = 0;
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  GetFileAttributesExW(path, GetFileExInfoStandard, &attributes);
  const double fileBytes = attributes.nFileSizeLow + 4294967296.0 * attributes.nFileSizeHigh;

  // In the engine's order: the key from the raw bytes (dropped), then the text.
  std::string digest;
  const double md5Ms = ContentKeyMs(path, digest);

  double decodeMs;
  {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::vector<BYTE> raw(attributes.nFileSizeLow);
    DWORD read = 0;
    ReadFile(file, raw.data(), static_cast<DWORD>(raw.size()), &read, nullptr);
    CloseHandle(file);
    CWString decoded;
    const double start = NowMs();
    DecodeText(raw.data(), read, decoded);
    decodeMs = NowMs() - start;
  }

  CWString text;
  const double readStart = NowMs();
  const HRESULT hr = ReadTextFile(path, text);
  const double readMs = NowMs() - readStart;
  if (FAILED(hr)) {
    printf("TXTLOAD kind=%s error=0x%08lx\n", kind, static_cast<unsigned long>(hr));
    return 1;
  }

  HDC dc = GetDC(nullptr);
  HFONT font = splitcore::CreateSplitFont(14, splitcore::ChooseSplitFace(dc, ZQ_TEXT_DEFAULT_FACE));
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);

  Timing engine, program;
  RunSplit(text, false, folder, engine);
  RunSplit(text, true, folder, program);

  printf("TXTLOAD kind=%s file_bytes=%.0f chars=%d read_ms=%.1f decode_ms=%.1f md5_ms=%.1f "
         "thread_split_ms=%.1f thread_first_ms=%.1f thread_pages=%u program_split_ms=%.1f "
         "program_first_ms=%.1f program_pages=%u peak_private=%u baseline_private=%u widths=%s md5=%s\n",
         kind, fileBytes, text.GetLength(), readMs, decodeMs, md5Ms, engine.doneMs,
         engine.firstMs, static_cast<unsigned>(engine.pages), program.doneMs, program.firstMs,
         static_cast<unsigned>(program.pages), static_cast<unsigned>(sampler.Peak()),
         static_cast<unsigned>(baseline),
         SourceName(splitcore::PickWidthSource(metrics)), digest.c_str());
  fflush(stdout);
  return 0;
}

// Runs the child for one book and returns its TXTLOAD line.
std::string RunChild(const char* kind, const std::wstring& file) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  CWString line;
  line.Format(L"\"%s\" --measure %S \"%s\"", self, kind, file.c_str());
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd, writeEnd;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(self, line.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &info))
    return std::string();
  line.ReleaseBuffer();
  CloseHandle(writeEnd);
  std::string output;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got) output.append(chunk, got);
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  CloseHandle(readEnd);
  const size_t at = output.find("TXTLOAD ");
  if (at == std::string::npos) return std::string();
  const size_t end = output.find('\n', at);
  return output.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8);
}

std::string Value(const std::string& line, const char* name) {
  const std::string key = std::string(name) + "=";
  size_t at = 0;
  while ((at = line.find(key, at)) != std::string::npos) {
    if (at == 0 || line[at - 1] == ' ') {
      const size_t end = line.find(' ', at);
      return line.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
    }
    at += key.size();
  }
  return "-";
}

double Number(const std::string& line, const char* name) { return atof(Value(line, name).c_str()); }

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(h);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--measure") == 0) {
    CWString path = ToWide(argv[3]);
    return Measure(argv[2], path);
  }
  const double mib = argc > 1 ? atof(argv[1]) : 100.0;
  if (mib <= 0 || mib > 100) {
    fprintf(stderr, "usage: txtload_bench [size in MiB, at most 100]\n");
    return 2;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  CWString dir;
  dir.Format(L"%stxtload-%lu", temp, GetCurrentProcessId());
  CreateDirectoryW(dir, nullptr);

  struct Book {
    const char* kind;
    zvtextgen::SizeUnit unit;
    std::wstring file;
    std::string line;
  } books[] = {{"gbk", zvtextgen::SizeUnit::Gbk, L"", ""},
               {"utf8", zvtextgen::SizeUnit::Utf8, L"", ""}};
  for (Book& book : books) {
    zvtextgen::Options options;
    options.targetBytes = static_cast<uint64_t>(mib * 1048576.0);
    options.sizeUnit = book.unit;
    std::string bytes;
    {
      zvtextgen::Book generated = zvtextgen::Generate(options);
      if (book.unit == zvtextgen::SizeUnit::Gbk) {
        if (!zvtextgen::ToGbk(generated.text, bytes)) {
          fprintf(stderr, "no GBK conversion here\n");
          return 1;
        }
      } else {
        bytes = zvtextgen::ToUtf8(generated.text);
      }
    }
    book.file = std::wstring(dir.GetString()) + L"\\book-" + std::wstring(ToWide(book.kind).GetString()) + L".txt";
    if (!WriteFileBytes(book.file, bytes)) {
      fprintf(stderr, "cannot write the book\n");
      return 1;
    }
  }
  for (Book& book : books) {
    book.line = RunChild(book.kind, book.file);
    DeleteFileW(book.file.c_str());
  }
  RemoveDirectoryW(dir);

  printf("Text loading and splitting, generated novel of %.0f MiB (times in ms)\n\n", mib);
  printf("%-6s %12s %10s %8s %8s %8s %10s %10s %10s %10s %9s %10s %8s\n", "book", "bytes",
         "chars", "read", "decode", "md5", "split", "first", "program", "first", "pages",
         "peak MiB", "x file");
  for (const Book& book : books) {
    const std::string& l = book.line;
    if (l.empty() || Value(l, "error") != "-") {
      printf("%-6s failed %s\n", book.kind, l.c_str());
      continue;
    }
    const double bytes = Number(l, "file_bytes");
    const double peak = Number(l, "peak_private");
    printf("%-6s %12.0f %10.0f %8.1f %8.1f %8.1f %10.1f %10.1f %10.1f %10.1f %9.0f %10.1f %8.2f\n",
           book.kind, bytes, Number(l, "chars"), Number(l, "read_ms"), Number(l, "decode_ms"),
           Number(l, "md5_ms"), Number(l, "thread_split_ms"), Number(l, "thread_first_ms"),
           Number(l, "program_split_ms"), Number(l, "program_first_ms"),
           Number(l, "thread_pages"), peak / 1048576.0, bytes > 0 ? peak / bytes : 0.0);
  }
  const std::string& gbk = books[0].line;
  printf("\nwidths measured by: %s; pages in the engine and in the program: %s and %s\n",
         Value(gbk, "widths").c_str(), Value(gbk, "thread_pages").c_str(),
         Value(gbk, "program_pages").c_str());
  if (!gbk.empty() && mib == 100) {
    const double bytes = Number(gbk, "file_bytes");
    printf("targets (GBK, 100 MiB): decode < 300 ms: %s; whole split < 2000 ms: engine %s, "
           "program %s; first batch < 50 ms after the split start: %s; peak < 3 x file: %s\n",
           Number(gbk, "decode_ms") < 300 ? "met" : "MISSED",
           Number(gbk, "thread_split_ms") < 2000 ? "met" : "MISSED",
           Number(gbk, "program_split_ms") < 2000 ? "met" : "MISSED",
           Number(gbk, "thread_first_ms") < 50 ? "met" : "MISSED",
           Number(gbk, "peak_private") < 3 * bytes ? "met" : "MISSED");
    printf("(the split program's first page ends come after the text is copied into its shared "
           "block and the program has started)\n");
  }
  printf("txtload:");
  for (const Book& book : books) {
    std::string l = book.line;
    size_t at = 0;
    while (!l.empty()) {
      const size_t end = l.find(' ', at);
      const std::string pair = l.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (pair.compare(0, 5, "kind=") != 0) printf(" %s_%s", book.kind, pair.c_str());
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  printf("\n");
  return 0;
}
