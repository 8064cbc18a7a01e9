// Measures opening a generated novel the way the reader opens a text file, step by step.
//
//   txtload_bench [size in MiB] [--runs N]     (default 100 MiB and 3 runs; GBK and UTF-8)
//
// An open, in the reader's order: the whole file read into a buffer for the content key, its
// MD5 through the data library's security engine (the buffer is then dropped), ReadTextFile
// (read and decode), and the split from its start to the first batch of pages and to the last
// page, in the engine's split thread or in the split program. Every open runs in a fresh child
// process (txtload_bench --measure <kind> <file> <pass>), cold (the file dropped from the host's
// page cache first, where the platform allows) and warm, N times; the table shows medians.
// Peak memory is measured in a pass of its own over every process and mapping the open uses,
// since sampling another process slows it. After the opens each child times the parts: a plain
// ReadFile, one MultiByteToWideChar, DecodeText, and a line break of the same text with a width
// table and with the widths the split measures. The conditions of the run are printed first;
// the last line holds every figure as name=value pairs.

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "MemoryProbe.h"
#include "StringConvert.h"
#include "TextLineRule.h"
#include "ZQFileUtil.h"
#include "ZQSecurityEngine.h"
#include "ZQTextUtil.h"
#include "ZVCom.h"
#include "content/EnginePaths.h"
#include "content/ReadTextFile.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"
#include "split/SplitPageStrategy.h"
#include "splitcore/LineBreaker.h"
#include "splitcore/SplitFont.h"
#include "splitcore/WidthTables.h"
#include "zvtextgen/NovelText.h"

#ifndef TXTLOAD_BUILD_TYPE
#define TXTLOAD_BUILD_TYPE "unknown"
#endif

namespace {

// CMemoryProbe holds the name as a bare pointer, so the string has to outlive every probe; an
// array at namespace scope does.
const wchar_t kProgramName[] = L"ZQWBProcess.exe";

// Milliseconds on the performance counter. The frequency is fixed while the system runs, so a
// static fetches it once. At 10,000,000 ticks a second a counter of 25,000,000 gives 2500.0. The
// zero point is arbitrary, so only differences between two calls mean anything.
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

// Runs the message loop until done turns true or the clock reaches untilMs, an absolute NowMs
// value and not a duration. done is taken by reference because the split callbacks set it while
// this loop runs; a copy would never change and every wait would last to the deadline.
void Pump(double untilMs, const bool& done) {
  while (!done && NowMs() < untilMs) {
    // Wakes at once for a new message. The 5 ms limit makes the loop test done and the deadline
    // again when no message comes.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

// Name=value pairs of one child's report, in order.
class Figures {
 public:
  // Numbers go through the text overload, so both kinds end up in one ordered list. With decimals
  // 1 the value 1234.56 is stored as 1234.6, with decimals 0 as 1235.
  void Add(const char* name, double value, int decimals = 1) {
    char text[64];
    _snprintf(text, sizeof text, "%.*f", decimals, value);
    // _snprintf writes no terminator when the text fills the buffer, so the last byte is set by
    // hand.
    text[63] = 0;
    Add(name, std::string(text));
  }
  // Blanks and line ends in a value become underscores, since ParsePairs takes them as the end of
  // a pair: "two words" is stored as "two_words". Names are stored unchanged, so callers must pass
  // names without blanks.
  void Add(const char* name, const std::string& value) {
    std::string clean = value;
    for (char& c : clean)
      if (c == ' ' || c == '\r' || c == '\n' || c == '\t') c = '_';
    m_pairs.push_back(std::make_pair(std::string(name), clean));
  }
  std::string Line() const {
    std::string line;
    for (const auto& pair : m_pairs) line += (line.empty() ? "" : " ") + pair.first + "=" + pair.second;
    return line;
  }

 private:
  std::vector<std::pair<std::string, std::string>> m_pairs;
};

// Parses a line of name=value pairs; a value never holds a blank, and a CR or LF ends it.
std::map<std::string, std::string> ParsePairs(const std::string& line) {
  // Only the first equals sign splits a pair, so "a=1 b=x=y" gives a the value 1 and b the value
  // x=y. A piece without one, such as the empty piece between two blanks, is skipped, and a
  // repeated name keeps its last value.
  std::map<std::string, std::string> values;
  size_t at = 0;
  while (at < line.size()) {
    size_t end = line.find_first_of(" \r\n", at);
    if (end == std::string::npos) end = line.size();
    const std::string pair = line.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) values[pair.substr(0, eq)] = pair.substr(eq + 1);
    // Steps over the separator. After the last pair this is one past the length, which also ends
    // the loop.
    at = end + 1;
  }
  return values;
}

// Records the split results as a page layout would take them.
class Timing : public ISplitPageCallback {
 public:
  // A batch given as page ends: it counts pages and marks the first arrival, but never ends the
  // timing; that takes a final line-base batch or OnNotifyLayoutFinished.
  void OnNotifyLayoutResult(std::vector<int>* ends) override {
    First();
    pages += ends->size();
  }
  void OnNotifyLineBaseResult(PageBatch* batch, bool final) override {
    First();
    pages += batch->size();
    if (final) Done();
  }
  void OnNotifyLayoutFinished() override { Done(); }
  // Called for every batch, but only the first one finds firstAt negative and stores the time.
  void First() {
    if (firstAt < 0) firstAt = NowMs();
  }
  // Setting done is what ends the wait in Pump. If both a final batch and the finish notice
  // arrive, doneAt holds the later one.
  void Done() {
    doneAt = NowMs();
    done = true;
  }
  // A negative time means the event has not happened; Open tests firstAt that way before it
  // computes anything from it.
  double startAt = 0, firstAt = -1, doneAt = -1;
  size_t pages = 0;
  bool done = false;
};

// The same request serves both places the split can run, so the engine and program figures
// describe the same work. Its width of 680 and font size of 14 are repeated in BreakMs,
// MeasureParts and AddConditions and must change together with them, or the parts no longer match
// the whole.
SplitRequest BookRequest(const CWString& text) {
  // The measures of the single-page view: its text column and text area at 14 pixels.
  SplitRequest r;
  r.lineWidth = 680;
  r.pageHeight = 950;
  r.fontSize = 14;
  r.lineHeight = TextLineHeightForFontSize(14);
  wcscpy(r.font.lfFaceName, ZQ_TEXT_DEFAULT_FACE);
  r.text = text;
  // The request carries the entire text: the document length equals the text length and the block
  // is marked as the last, so no further block follows.
  r.documentLength = text.GetLength();
  r.lastBlock = true;
  return r;
}

// Gives the word printed for the "widths" figure. Any source other than the two tables is reported
// as platform.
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

// The child's fixed surroundings: its own settings file, the component modules of the program
// folder and the security engine, as the reader has them before it opens a file.
class Surroundings {
 public:
  // The settings file carries the process id, so children never share one, and it is complete
  // before the configuration path is turned to it. If the base library or its factory is missing
  // the constructor stops early, Security() stays null, and Open then leaves out the key read and
  // the MD5 but still measures the rest.
  Surroundings(const std::wstring& folder) : m_ini(folder + L"\\txtload-" + Pid() + L".ini") {
    WritePrivateProfileStringW(L"Intro", L"Full", L"0", m_ini.c_str());
    WritePrivateProfileStringW(L"Intro", L"Block", L"500", m_ini.c_str());
    OverrideConfIniPath(m_ini.c_str());
    m_base.Reset(LoadLibraryW(L"ZVComBase.dll"));
    IZVFactory* factory = m_base ? ZVGetFactory() : nullptr;
    if (!factory) return;
    wchar_t basePath[MAX_PATH] = {};
    GetModuleFileNameW(m_base.Get(), basePath, MAX_PATH);
    factory->RegisterModules(basePath, nullptr);
    std::wstring data(basePath);
    // The data library is taken from the folder the base library was really loaded from. Adding 1
    // to the position keeps the backslash: C:\app\ZVComBase.dll becomes C:\app\ZQDataVesp.dll.
    data = data.substr(0, data.rfind(L'\\') + 1) + L"ZQDataVesp.dll";
    factory->RegisterModules(data.c_str(), nullptr);
    if (FAILED(m_security.CreateInstance(1030))) m_security.Release();
  }
  ~Surroundings() {
    // Released here, while m_base still exists, because the engine's code comes from the component
    // modules.
    m_security.Release();
    DeleteFileW(m_ini.c_str());
  }
  // Chooses where the next split runs: 0 for the engine's thread, 1 for the split program. The
  // choice travels through the settings file, so it has to be written before a split starts.
  void SetFull(bool full) {
    WritePrivateProfileStringW(L"Intro", L"Full", full ? L"1" : L"0", m_ini.c_str());
  }
  IZQSecurityEngineVesp* Security() { return m_security.p; }
  const std::wstring& Ini() const { return m_ini; }

 private:
  static std::wstring Pid() {
    wchar_t id[16];
    _snwprintf(id, 16, L"%lu", GetCurrentProcessId());
    // As with _snprintf, a full buffer would be left without a terminator.
    id[15] = 0;
    return id;
  }
  std::wstring m_ini;
  kit::CLibrary m_base;
  CZVPtr<IZQSecurityEngineVesp> m_security;
};

// Times of one open, with -1 for a step that was not reached. The split times count from
// StartSplit, the open times from before the key read. If the split starts 300 ms into the open
// and the first batch comes 40 ms later, splitFirstMs is 40 and openFirstMs is 340.
struct OpenFigures {
  double keyReadMs = -1, md5Ms = -1, readMs = -1;
  double splitFirstMs = -1, splitLastMs = -1, openFirstMs = -1, openLastMs = -1;
  size_t pages = 0;
  int chars = 0;
  std::string digest;
};

// One open of path, the split in the engine's thread or in the split program. text keeps the
// decoded text.
OpenFigures Open(Surroundings& s, const wchar_t* path, bool program, CWString& text) {
  OpenFigures f;
  text.Empty();
  // Taken before the key read, so openFirstMs and openLastMs cover the whole wait and not only the
  // split.
  const double openAt = NowMs();
  {
    // The block releases the raw file bytes before ReadTextFile starts. Held any longer, they
    // would add a whole file to the peak that the memory pass reports.
    CZVPtr<IZVBuffer> bytes;
    CZVPtr<IZVString> hex;
    // All three objects are needed. Without them both key figures stay -1, the digest stays empty,
    // and the open goes on with the reading.
    if (s.Security() && SUCCEEDED(bytes.CreateInstance(4)) && SUCCEEDED(hex.CreateInstance(3))) {
      double at = NowMs();
      const bool read = ReadFileToBuffer(path, bytes.p);
      f.keyReadMs = NowMs() - at;
      at = NowMs();
      // The digest is tried only on a buffer that was read in full success; otherwise md5Ms keeps
      // its -1.
      if (read && s.Security()->DigestBuffer(bytes.p, hex.p)) {
        f.md5Ms = NowMs() - at;
        f.digest = ToNarrow(hex->GetString()).GetString();
      }
    }
  }
  double at = NowMs();
  // Without text there is nothing to split. The key figures already taken are returned, with -1
  // for the later times and 0 pages.
  if (FAILED(ReadTextFile(path, text))) return f;
  f.readMs = NowMs() - at;
  f.chars = text.GetLength();

  // The setting goes into the file before the handler exists, so it is in place whenever the split
  // reads it.
  s.SetFull(program);
  Timing timing;
  {
    // timing is declared outside this block because the handler is given its address and must not
    // outlive it. The handler is gone before the results are read below.
    CSplitPageStrategyHandler handler(&timing);
    timing.startAt = NowMs();
    handler.StartSplit(BookRequest(text));
    // Waits at most two minutes. After a timeout timing.done is false, so the last-page times stay
    // -1, while the first-batch times and the page count so far are still reported.
    Pump(NowMs() + 120000, timing.done);
  }
  if (timing.firstAt >= 0) {
    f.splitFirstMs = timing.firstAt - timing.startAt;
    f.openFirstMs = timing.firstAt - openAt;
  }
  if (timing.done) {
    f.splitLastMs = timing.doneAt - timing.startAt;
    f.openLastMs = timing.doneAt - openAt;
  }
  f.pages = timing.pages;
  return f;
}

// Joins the prefix and the figure name, so "engine_" and "split_ms" give engine_split_ms. The
// endings matter: main copies timing figures to its last line by the endings _ms and _pages, so a
// figure named otherwise would drop out of it.
void AddOpen(Figures& out, const char* prefix, const OpenFigures& f) {
  const std::string p(prefix);
  out.Add((p + "key_read_ms").c_str(), f.keyReadMs);
  out.Add((p + "md5_ms").c_str(), f.md5Ms);
  out.Add((p + "read_ms").c_str(), f.readMs);
  out.Add((p + "split_first_ms").c_str(), f.splitFirstMs);
  out.Add((p + "split_ms").c_str(), f.splitLastMs);
  out.Add((p + "open_first_ms").c_str(), f.openFirstMs);
  out.Add((p + "open_ms").c_str(), f.openLastMs);
  out.Add((p + "pages").c_str(), static_cast<double>(f.pages), 0);
}

// Each name holds the word "peak", which is how main picks these figures for its last line;
// baseline_bytes lacks it and stays out.
void AddMemory(Figures& out, const char* prefix, const txtload::MemoryFigures& m) {
  const std::string p(prefix);
  out.Add((p + "peak_bytes").c_str(), static_cast<double>(m.Total()), 0);
  out.Add((p + "peak_own_private").c_str(), static_cast<double>(m.ownPrivate), 0);
  out.Add((p + "peak_own_sections").c_str(), static_cast<double>(m.ownSections), 0);
  out.Add((p + "peak_program_private").c_str(), static_cast<double>(m.programPrivate), 0);
  out.Add((p + "peak_program_sections").c_str(), static_cast<double>(m.programSections), 0);
}

// Counts lines and nothing else.
class LineCounter : public splitcore::ILineSink {
 public:
  // The comma operator counts the line first and then gives true as the result.
  bool AddLine(int) override { return ++lines, true; }
  int lines = 0;
};

// The split's line break alone over text with the given source; -1 when nothing measured.
double BreakMs(HDC dc, splitcore::WidthSource source, const CWString& text, int* lines) {
  std::unique_ptr<splitcore::CTextMeasurer> measurer(new splitcore::CTextMeasurer(dc, source));
  splitcore::CLineBreaker breaker(*measurer, 680);
  LineCounter counter;
  // The clock starts after the measurer and breaker are built, so their set-up is not part of the
  // figure.
  const double at = NowMs();
  breaker.Run(text.GetString(), text.GetLength(), counter, nullptr);
  const double ms = NowMs() - at;
  if (lines) *lines = counter.lines;
  return ms;
}

// Times the parts of an open, warm unless the cache drops the file first.
void MeasureParts(Figures& out, const wchar_t* path, const CWString& text,
                  txtload::CHostCache* cold) {
  // Each read needs its own drop: the plain read below fills the page cache again, and
  // ReadTextFile would otherwise find the file there and report a warm time.
  if (cold) cold->Evict(path);
  std::vector<BYTE> raw;
  {
    double at = NowMs();
    kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    GetFileSizeEx(file.Get(), &size);
    // new without an initializer leaves the bytes unset, so the time covers reading into fresh
    // memory and not a fill of the buffer first.
    std::unique_ptr<BYTE[]> buffer(new BYTE[static_cast<size_t>(size.QuadPart) + 3]);
    DWORD read = 0;
    ReadFile(file.Get(), buffer.get(), static_cast<DWORD>(size.QuadPart), &read, nullptr);
    // Taken before the copy into raw, which is only needed by the conversions further down.
    out.Add("plain_read_ms", NowMs() - at);
    raw.assign(buffer.get(), buffer.get() + read);
  }
  if (cold) cold->Evict(path);
  {
    CWString again;
    const double at = NowMs();
    ReadTextFile(path, again);
    out.Add("read_alone_ms", NowMs() - at);
  }
  {
    // One conversion into a fresh buffer of the known size: the floor of any decoder here.
    const UINT codePage = IsValidUtf8(raw.data(), static_cast<unsigned>(raw.size())) ? CP_UTF8 : CP_ACP;
    const double at = NowMs();
    // The length comes from the text decoded earlier, so no size query is needed. The input length
    // is passed explicitly, which means the call writes no terminator of its own, and a buffer too
    // small for the result would make it fail.
    std::unique_ptr<wchar_t[]> wide(new wchar_t[text.GetLength() + 1]);
    MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(raw.data()),
                        static_cast<int>(raw.size()), wide.get(), text.GetLength() + 1);
    out.Add("convert_ms", NowMs() - at);
    const double countAt = NowMs();
    // With no output buffer the call only returns the number of characters needed. A decoder that
    // asks for the size first pays this on top of the conversion: a count of 40 ms and a
    // conversion of 60 ms make 100 ms.
    MultiByteToWideChar(codePage, 0, reinterpret_cast<const char*>(raw.data()),
                        static_cast<int>(raw.size()), nullptr, 0);
    out.Add("count_ms", NowMs() - countAt);
  }
  {
    CWString decoded;
    const double at = NowMs();
    // Decodes from memory, so no file access is in this figure, unlike read_alone_ms.
    DecodeText(raw.data(), static_cast<unsigned>(raw.size()), decoded);
    out.Add("decode_ms", NowMs() - at);
  }
  // clear alone keeps the capacity; shrink_to_fit asks for the memory back before the line breaks
  // run, which no longer need the raw bytes.
  raw.clear();
  raw.shrink_to_fit();
  kit::CMemoryDC dc(nullptr);
  const CWString face = splitcore::ChooseSplitFace(dc.Get(), ZQ_TEXT_DEFAULT_FACE);
  // Text metrics describe the font selected into the context, so this must come before
  // GetTextMetricsW, and the object has to live until both line breaks are done.
  splitcore::CSelectedSplitFont font(dc.Get(), 14, face);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc.Get(), &metrics);
  int tableLines = 0, measuredLines = 0;
  // The same text is broken twice, first with a fixed table and then with the source the metrics
  // lead to. Where PickWidthSource also answers Table1, both figures time the same work.
  out.Add("break_table_ms", BreakMs(dc.Get(), splitcore::WidthSource::Table1, text, &tableLines));
  out.Add("break_split_widths_ms",
          BreakMs(dc.Get(), splitcore::PickWidthSource(metrics), text, &measuredLines));
  out.Add("break_lines", measuredLines, 0);
}

// The face and widths the split gets here, and what else decides the figures.
void AddConditions(Figures& out, const Surroundings& s) {
  // Goes through the same face choice as MeasureParts and records each stage: the face asked for,
  // the one chosen, and the one the system really selected.
  kit::CMemoryDC dc(nullptr);
  const bool found = splitcore::FaceExists(dc.Get(), ZQ_TEXT_DEFAULT_FACE);
  const CWString face = splitcore::ChooseSplitFace(dc.Get(), ZQ_TEXT_DEFAULT_FACE);
  splitcore::CSelectedSplitFont font(dc.Get(), 14, face);
  TEXTMETRICW m = {};
  GetTextMetricsW(dc.Get(), &m);
  wchar_t actual[LF_FACESIZE] = {};
  // GDI may put another face in place of the requested one; this asks for the name of the font now
  // in use.
  GetTextFaceW(dc.Get(), LF_FACESIZE, actual);
  out.Add("face_found", found ? "yes" : "no");
  out.Add("face_asked", ToNarrow(ZQ_TEXT_DEFAULT_FACE, CP_UTF8).GetString());
  out.Add("face_chosen", ToNarrow(face, CP_UTF8).GetString());
  out.Add("face_selected", ToNarrow(actual, CP_UTF8).GetString());
  char metrics[96];
  // Commas instead of blanks keep this a single readable value, since Add would turn blanks into
  // underscores. The character codes are padded hex, so 0x20 prints as 0020.
  _snprintf(metrics, sizeof metrics, "avg%ld,max%ld,weight%ld,first%04X,last%04X",
            m.tmAveCharWidth, m.tmMaxCharWidth, m.tmWeight, m.tmFirstChar, m.tmLastChar);
  metrics[95] = 0;
  out.Add("metrics", metrics);
  out.Add("widths", SourceName(splitcore::PickWidthSource(m)));
  out.Add("acp", GetACP(), 0);
  out.Add("settings", ToNarrow(s.Ini().c_str(), CP_UTF8).GetString());
  // Read back from the file and not from a variable, so it shows the last value SetFull wrote.
  // Measure calls this after the program open, when that is 1.
  out.Add("full", GetPrivateProfileIntW(L"Intro", L"Full", 0, s.Ini().c_str()), 0);
  out.Add("block", GetPrivateProfileIntW(L"Intro", L"Block", 500, s.Ini().c_str()), 0);
}

// The work of one child process. A cold or warm pass opens the file twice, engine first and
// program second, then times the parts; a memory pass only takes peaks. A pass name other than
// cold or memory counts as warm. The result leaves as a single TXTLOAD line, which RunChild looks
// for in the output.
int Measure(const char* kind, const wchar_t* path, const char* pass) {
  wchar_t folder[MAX_PATH];
  // The folder is the path cut at its last backslash, so C:\t\book-gbk.txt gives C:\t. The path
  // must hold a backslash and fit in MAX_PATH characters.
  wcscpy(folder, path);
  *wcsrchr(folder, L'\\') = 0;
  const bool cold = strcmp(pass, "cold") == 0;
  const bool memory = strcmp(pass, "memory") == 0;
  txtload::CHostCache cache(folder);
  // Without a way to drop the file, a cold pass would show warm times under the wrong name, so it
  // reports an error instead.
  if (cold && !cache.Available()) {
    printf("TXTLOAD kind=%s pass=%s error=no_cold\n", kind, pass);
    return 1;
  }
  Surroundings s(folder);
  Figures out;
  out.Add("kind", kind);
  out.Add("pass", pass);
  WIN32_FILE_ATTRIBUTE_DATA attributes = {};
  GetFileAttributesExW(path, GetFileExInfoStandard, &attributes);
  // Puts the two halves of the size together in floating point, where 32 bits cannot overflow: a
  // high part of 1 and a low part of 5 give 4294967301.
  out.Add("file_bytes", attributes.nFileSizeLow + 4294967296.0 * attributes.nFileSizeHigh, 0);

  CWString text;
  if (memory) {
    // Peaks only: the probe samples this process and the split program while each open runs.
    txtload::CMemoryProbe probe(kProgramName);
    // Taken before the first open, so it shows what the process holds with only its surroundings
    // loaded.
    out.Add("baseline_bytes", static_cast<double>(probe.Now().Total()), 0);
    probe.Reset();
    Open(s, path, false, text);
    AddMemory(out, "engine_", probe.Peak());
    // Dropped before the reset, so that the first open's text is not counted in the peak of the
    // second.
    text.Empty();
    probe.Reset();
    Open(s, path, true, text);
    AddMemory(out, "program_", probe.Peak());
  } else {
    // Keeps what Evict returns as the bytes still cached; main prints a note for a run where this
    // is not 0.
    if (cold) out.Add("cached_after_drop", static_cast<double>(cache.Evict(path)), 0);
    const OpenFigures engine = Open(s, path, false, text);
    // The engine open has just read the file back into the cache, so the program open needs a new
    // drop to be cold too.
    if (cold) cache.Evict(path);
    const OpenFigures program = Open(s, path, true, text);
    out.Add("chars", text.GetLength(), 0);
    AddOpen(out, "engine_", engine);
    AddOpen(out, "program_", program);
    // Has to follow the opens, since it uses their decoded text for the buffer size and for the
    // line breaks.
    MeasureParts(out, path, text, cold ? &cache : nullptr);
    AddConditions(out, s);
    out.Add("md5", engine.digest.empty() ? std::string("-") : engine.digest);
  }
  printf("TXTLOAD %s\n", out.Line().c_str());
  fflush(stdout);
  return 0;
}

// Runs one child and returns its TXTLOAD pairs (empty when it gave none).
std::map<std::string, std::string> RunChild(const char* kind, const std::wstring& file,
                                            const char* pass) {
  // Starts this same program again with --measure and reads its output through a pipe. Any
  // failure, from the pipe to a missing TXTLOAD line, gives an empty map, which the report shows
  // as missing figures.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  CWString line;
  // Both paths are quoted because they may hold blanks. In a wide format string %S takes a narrow
  // string, which kind and pass are.
  line.Format(L"\"%s\" --measure %S \"%s\" %S", self, kind, file.c_str(), pass);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  kit::CHandle readEnd, writeEnd;
  if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inherit, 0)) return {};
  // The pipe was made with both ends inheritable, but the child needs only the write end.
  SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd.Get();
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into its command line, so it gets the string's own buffer and not a
  // constant. Inheritance must be on, or the child could not use the pipe handle in startup.
  const BOOL started = CreateProcessW(self, line.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &info);
  line.ReleaseBuffer();
  if (!started) return {};
  kit::CHandle process(info.hProcess), thread(info.hThread);
  // While this process holds a write end the pipe never reports its end, and the read loop below
  // would wait forever after the child has exited.
  writeEnd.Reset();
  std::string output;
  char chunk[4096];
  DWORD got = 0;
  // The pipe is emptied before the wait for the process. In the other order a child with more
  // output than the pipe holds would block on writing while this process blocks on waiting.
  while (ReadFile(readEnd.Get(), chunk, sizeof chunk, &got, nullptr) && got)
    output.append(chunk, got);
  WaitForSingleObject(process.Get(), INFINITE);
  const size_t at = output.find("TXTLOAD ");
  if (at == std::string::npos) return {};
  // Skips the 8 characters of the marker and stops before the line end: with the marker at 0 and
  // the line end at 30, the 22 characters from 8 to 29 are taken. Without a line end the length
  // becomes huge and substr stops at the end of the output.
  return ParsePairs(output.substr(at + 8, output.find('\n', at) - at - 8));
}

// Writes the file in one call and succeeds only if every byte was written and flushed. The byte
// count is a DWORD, which main's limit of 100 MiB, 104,857,600 bytes, fits easily.
bool WriteBook(const std::wstring& path, const std::string& bytes) {
  kit::CFileHandle h(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!h) return false;
  DWORD written = 0;
  // Written through to the disk: a page cache holding dirty pages cannot drop them.
  return WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(h.Get());
}

// Takes a copy so that sorting leaves the caller's order alone. The values 3, 1, 2 give 2, and 1,
// 2, 3, 4 give 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One generated file with its results: a map per run for warm and cold, and a single map for the
// memory pass. cold stays empty where the cache cannot be dropped, and the tables then leave out
// its rows.
struct Book {
  const char* kind;
  zvtextgen::SizeUnit unit;
  std::wstring file;
  std::vector<std::map<std::string, std::string>> warm, cold;
  std::map<std::string, std::string> memory;
};

// The median of a figure over runs; -1 when no run has it.
double MedianOf(const std::vector<std::map<std::string, std::string>>& runs, const char* name) {
  std::vector<double> values;
  for (const auto& run : runs) {
    auto it = run.find(name);
    if (it != run.end()) values.push_back(atof(it->second.c_str()));
  }
  return Median(values);
}

// A missing figure reads as "-", which atof turns into 0 where the memory table needs a number.
std::string Text(const std::map<std::string, std::string>& run, const char* name) {
  auto it = run.find(name);
  return it == run.end() ? std::string("-") : it->second;
}

}  // namespace

// With --measure this is a child and does one pass. Otherwise it is the parent: it checks the
// arguments, records the conditions, writes both books, runs the children one after another and
// prints the tables and the summary line. The parent times no opens itself.
int main(int argc, char** argv) {
  // Comes before the argument loop, which would take --measure for a size, read it as 0 and print
  // the usage.
  if (argc == 5 && strcmp(argv[1], "--measure") == 0) {
    CWString path = ToWide(argv[3]);
    return Measure(argv[2], path, argv[4]);
  }
  double mib = 100.0;
  int runs = 3;
  // Whatever is not --runs with a value is read as the size. Text that is no number becomes 0, so
  // a mistyped word, or --runs at the end without a value, is caught by the range check below.
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = atoi(argv[++i]);
    else
      mib = atof(argv[i]);
  }
  if (mib <= 0 || mib > 100 || runs < 1 || runs > 20) {
    fprintf(stderr, "usage: txtload_bench [size in MiB, at most 100] [--runs 1..20]\n");
    return 2;
  }
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  CWString dir;
  // GetTempPathW ends its result with a backslash, so none is added. The process id keeps two
  // benchmark runs out of each other's folder.
  dir.Format(L"%stxtload-%lu", temp, GetCurrentProcessId());
  CreateDirectoryW(dir, nullptr);
  const std::wstring folder(dir.GetString());
  txtload::CHostCache cache(folder);

  // What decides the figures besides the code: printed before anything is measured.
  const std::string platform = txtload::PlatformName();
  char prefixValue[MAX_PATH] = "-";
  GetEnvironmentVariableA("WINEPREFIX", prefixValue, MAX_PATH);
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  // The shift gives 104,857,600 bytes, the 100 MiB named in the printed conditions.
  const double touchMs = txtload::FirstTouchMs(100u << 20);
  const std::string loadBefore = txtload::HostLoad();

  Book books[] = {{"gbk", zvtextgen::SizeUnit::Gbk, L"", {}, {}, {}},
                  {"utf8", zvtextgen::SizeUnit::Utf8, L"", {}, {}, {}}};
  // Both books are written before the first child starts, so generating one never runs beside a
  // measurement.
  for (Book& book : books) {
    zvtextgen::Options options;
    // The size may be a fraction: 0.5 gives 524,288 bytes.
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
    book.file = folder + L"\\book-" + std::wstring(ToWide(book.kind).GetString()) + L".txt";
    if (!WriteBook(book.file, bytes)) {
      fprintf(stderr, "cannot write the book\n");
      return 1;
    }
  }
  for (Book& book : books) {
    // Warm and cold runs take turns, so a slow change in the host's load touches both alike and
    // does not fall on one of them.
    for (int run = 0; run < runs; ++run) {
      book.warm.push_back(RunChild(book.kind, book.file, "warm"));
      if (cache.Available()) book.cold.push_back(RunChild(book.kind, book.file, "cold"));
    }
    book.memory = RunChild(book.kind, book.file, "memory");
    // A book goes as soon as its last child has ended, and the folder can be removed after the
    // loop only when it is empty.
    DeleteFileW(book.file.c_str());
  }
  RemoveDirectoryW(dir);
  const std::string loadAfter = txtload::HostLoad();

  // runs is at least 1, so there is a first warm run. If its child gave nothing the map is empty
  // and the conditions print as "-".
  const auto& conditions = books[0].warm.front();
  printf("Opening a generated novel of %.0f MiB: medians of %d runs, times in ms\n\n", mib, runs);
  printf("conditions: build %s (%s), %s, prefix %s, %lu processors, host load %s before and %s "
         "after, first touch of 100 MiB of fresh memory %.0f ms\n",
         TXTLOAD_BUILD_TYPE,
#ifdef __OPTIMIZE__
         "optimized",
#else
         "not optimized",
#endif
         platform.c_str(), prefixValue, static_cast<unsigned long>(system.dwNumberOfProcessors),
         loadBefore.c_str(), loadAfter.c_str(), touchMs);
  printf("split face: %s asked, found: %s, chosen %s, selected %s, metrics %s, widths %s; ANSI "
         "code page %s\n",
         Text(conditions, "face_asked").c_str(), Text(conditions, "face_found").c_str(),
         Text(conditions, "face_chosen").c_str(), Text(conditions, "face_selected").c_str(),
         Text(conditions, "metrics").c_str(), Text(conditions, "widths").c_str(),
         Text(conditions, "acp").c_str());
  printf("settings: the benchmark's own file %s ([Intro] Full 0 for the engine, 1 for the "
         "program; Block %s)\n",
         Text(conditions, "settings").c_str(), Text(conditions, "block").c_str());
  printf("cold: %s\n\n", cache.Method());

  printf("The open as the user waits for it (key read and MD5, ReadTextFile, the split)\n");
  printf("%-5s %-5s %-8s %9s %7s %8s %9s %9s %10s %9s %7s\n", "book", "pass", "split", "key read",
         "md5", "read", "1st batch", "open->1st", "whole split", "open->end", "pages");
  for (const Book& book : books) {
    for (int p = 0; p < 2; ++p) {
      const auto& runsOf = p == 0 ? book.cold : book.warm;
      if (runsOf.empty()) continue;
      for (const char* where : {"engine", "program"}) {
        // Builds the name AddOpen used, so "engine" and "md5_ms" look up engine_md5_ms.
        auto f = [&](const char* name) { return MedianOf(runsOf, (std::string(where) + "_" + name).c_str()); };
        printf("%-5s %-5s %-8s %9.1f %7.1f %8.1f %9.1f %9.1f %10.1f %9.1f %7.0f\n", book.kind,
               p == 0 ? "cold" : "warm", where, f("key_read_ms"), f("md5_ms"), f("read_ms"),
               f("split_first_ms"), f("open_first_ms"), f("split_ms"), f("open_ms"), f("pages"));
      }
    }
  }
  printf("\nParts (ms): a plain ReadFile into a fresh buffer and ReadTextFile alone (cold and "
         "warm), one conversion into a buffer of the known size, the conversion's size query, "
         "DecodeText, and the split's line break with table 1 and with the split's own widths\n");
  printf("%-5s %-5s %10s %10s %8s %8s %8s %10s %12s\n", "book", "pass", "ReadFile", "ReadText",
         "convert", "count", "decode", "break tab", "break split");
  for (const Book& book : books) {
    for (int p = 0; p < 2; ++p) {
      const auto& runsOf = p == 0 ? book.cold : book.warm;
      if (runsOf.empty()) continue;
      printf("%-5s %-5s %10.1f %10.1f %8.1f %8.1f %8.1f %10.1f %12.1f\n", book.kind,
             p == 0 ? "cold" : "warm", MedianOf(runsOf, "plain_read_ms"),
             MedianOf(runsOf, "read_alone_ms"), MedianOf(runsOf, "convert_ms"),
             MedianOf(runsOf, "count_ms"), MedianOf(runsOf, "decode_ms"),
             MedianOf(runsOf, "break_table_ms"), MedianOf(runsOf, "break_split_widths_ms"));
    }
  }
  printf("\nPeak memory of the open over every process and mapping (MiB): this process's private "
         "memory and section views, the split program's private memory and its view of the text "
         "block\n");
  printf("%-5s %-8s %9s %9s %9s %9s %9s %8s\n", "book", "split", "total", "own", "own sect",
         "program", "prog sect", "x file");
  for (const Book& book : books) {
    const double bytes = atof(Text(book.memory, "file_bytes").c_str());
    for (const char* where : {"engine", "program"}) {
      auto m = [&](const char* name) {
        return atof(Text(book.memory, (std::string(where) + "_" + name).c_str()).c_str());
      };
      // Byte figures become MiB, and the last column is the peak as a multiple of the file:
      // 314,572,800 bytes for a file of 104,857,600 print as 3.00. A missing file size gives 0 and
      // not a division by zero.
      printf("%-5s %-8s %9.1f %9.1f %9.1f %9.1f %9.1f %8.2f\n", book.kind, where,
             m("peak_bytes") / 1048576.0, m("peak_own_private") / 1048576.0,
             m("peak_own_sections") / 1048576.0, m("peak_program_private") / 1048576.0,
             m("peak_program_sections") / 1048576.0, bytes > 0 ? m("peak_bytes") / bytes : 0.0);
    }
  }
  for (const Book& book : books)
    for (const auto& run : book.cold)
      if (Text(run, "cached_after_drop") != "0")
        printf("\nnote: %s cold run found %s bytes still cached after the drop\n", book.kind,
               Text(run, "cached_after_drop").c_str());

  // One line, every figure: medians, then the conditions.
  std::string line = "txtload:";
  auto add = [&line](const std::string& name, const std::string& value) {
    line += " " + name + "=" + value;
  };
  char number[32];
  for (const Book& book : books) {
    for (int p = 0; p < 2; ++p) {
      const auto& runsOf = p == 0 ? book.cold : book.warm;
      if (runsOf.empty()) continue;
      // The first run decides which names appear; each value is then the median over all runs of
      // that pass.
      for (const auto& pair : runsOf.front()) {
        const std::string& name = pair.first;
        auto endsWith = [&name](const char* tail) {
          const size_t n = strlen(tail);
          return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
        };
        // Keeps times and page counts. Texts such as the digest and the face have no median and
        // are added on their own further down.
        if (!endsWith("_ms") && !endsWith("_pages")) continue;
        _snprintf(number, sizeof number, "%.1f", MedianOf(runsOf, name.c_str()));
        number[31] = 0;
        // Book and pass are put in front so that names stay distinct, as in
        // gbk_cold_engine_md5_ms.
        add(std::string(book.kind) + "_" + (p == 0 ? "cold_" : "warm_") + name, number);
      }
    }
    for (const auto& pair : book.memory)
      if (pair.first.find("peak") != std::string::npos)
        add(std::string(book.kind) + "_" + pair.first, pair.second);
    add(std::string(book.kind) + "_chars", Text(book.warm.front(), "chars"));
    add(std::string(book.kind) + "_file_bytes", Text(book.warm.front(), "file_bytes"));
    add(std::string(book.kind) + "_md5", Text(book.warm.front(), "md5"));
  }
  for (const char* name : {"widths", "face_found", "face_chosen", "acp"}) add(name, Text(conditions, name));
  add("build", TXTLOAD_BUILD_TYPE);
  // Drops the text up to the first blank, so "Name 1.2" becomes 1.2. A name without a blank is
  // kept whole.
  add("platform", platform.find(' ') == std::string::npos ? platform : platform.substr(platform.find(' ') + 1));
  add("runs", std::to_string(runs));
  _snprintf(number, sizeof number, "%.0f", touchMs);
  number[31] = 0;
  add("first_touch_100mib_ms", number);
  add("cold", cache.Available() ? "dropped" : "none");
  printf("\n%s\n", line.c_str());
  return 0;
}
