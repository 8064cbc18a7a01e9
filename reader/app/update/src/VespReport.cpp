/*
 * Sends usage statistics through a library that is loaded at run time from the program folder. The
 * specific report methods lay out their data as a flat array of alternating keys and values,
 * ReportWithOs adds the system code, and SendRecord passes the pairs to the library between its
 * start and end calls. The first report triggers EnsureInit, and a failed start is tried again by
 * the next report. Uninit ends this for good: later reports return false and do not load the
 * library again.
 */
#include "app/VespReport.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "app/OsVersion.h"
#include "app/ProductValues.h"
#include "app/ReaderPaths.h"
#include "kit/Guard.h"

const wchar_t kReportProduct[] = L"FolianVesp";
const wchar_t kReportAddress[] = L"https://stat.zorvo.com/stat_report.fcgi";
const wchar_t kStatisticsLibrary[] = L"tallyra.dll";

namespace {

// The library's entries: C calling convention, wide texts.
typedef long(__cdecl* InitEntry)(const wchar_t* product, const wchar_t* address,
                                 const wchar_t* version, const wchar_t* source,
                                 const wchar_t* extra);
typedef long(__cdecl* StartReportEntry)(const wchar_t* product, const wchar_t* category,
                                        int a, int b);
// GetProcAddress checks no types, so these signatures must match the library's exports exactly; a
// mismatch would show only as a bad call at run time.
typedef long(__cdecl* ReportStatEntry)(const wchar_t* key, const wchar_t* value);
typedef long(__cdecl* EndReportEntry)();
typedef long(__cdecl* UninitEntry)(int how);

const wchar_t* Text(const wchar_t* text) { return text ? text : L""; }

CWString SystemOsCode() { return GetOsVersionCode(); }

CWString Decimal(long long value) {
  CWString text;
  text.Format(L"%lld", value);
  return text;
}

}  // namespace

const wchar_t* OpenEntryName(int entry) {
  static const wchar_t* const kNames[] = {
      L"CmdOpen",  L"WelOpen",        L"WelRecord", L"MainMenu",    L"MainRecord",
      L"FileMenu", L"FileMenuRecode", L"DragOpen",  L"ToolBarOpen", L"ShortCut"};
  // An index outside 0 to 9 gives an empty text: 3 is MainMenu, while -1 and 10 are empty.
  return entry >= 0 && entry < 10 ? kNames[entry] : L"";
}

VespReport::VespReport(OsCodeSource osCode, int startNumber)
    : m_osCodeSource(osCode), m_startNumber(startNumber) {}

VespReport::~VespReport() = default;

VespReport& VespReport::Instance() {
  static VespReport s_report(SystemOsCode);
  return s_report;
}

// A library that did not load and an export that is absent both come out as null, so callers have
// one test to make before calling.
FARPROC VespReport::Entry(const char* name) const {
  return m_library ? ::GetProcAddress(m_library.Get(), name) : nullptr;
}

// Success is remembered but failure is not, so a later call repeats Init with whatever name and
// library the earlier one already obtained. An exception inside also ends as false.
bool VespReport::EnsureInit() {
  if (m_initialised) return true;
  if (m_finished) return false;
  return kit::Guarded(false, [&] {
    // Runs on the first attempt only, so the system code is fetched once. The name doubles as the
    // mark that start-up was tried: SendRecord and Uninit both test it.
    if (!m_libraryName) {
      m_libraryName.reset(new wchar_t[MAX_PATH]);
      wcscpy(m_libraryName.get(), kStatisticsLibrary);
      m_osCode = m_osCodeSource ? m_osCodeSource() : CWString(L"0");
    }
    if (!m_library) {
      // Only the file beside the program: the current folder is often a document's, and the
      // search path is anybody's. Its own dependencies are looked for in its folder first.
      const CWString path = GetProgramFolder() + L"\\" + m_libraryName.get();
      m_library.Reset(::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    }
    const CWString version = ReadProductValue(L"Version");
    const CWString source = ReadProductValue(L"From");
    auto init = reinterpret_cast<InitEntry>(Entry("Init"));
    // A library without an Init entry is treated like an Init that failed.
    const long result = init ? init(kReportProduct, kReportAddress, version, source, L"")
                             : static_cast<long>(E_FAIL);
    // Zero and positive results are success; E_FAIL is negative and so leaves the object
    // uninitialised.
    m_initialised = result >= 0;
    return m_initialised;
  });
}

bool VespReport::ReportPairs(const wchar_t* category, const wchar_t* const* pairs, int count) {
  // The result can be ignored because SendRecord tests m_initialised itself.
  if (!m_initialised) EnsureInit();
  return SendRecord(category, pairs, count);
}

// Expects 2 * count pointers, the key of pair i at 2 * i and its value right after it. Null texts
// are sent as empty ones. Missing start or value entries are skipped, so the result depends on
// EndReport alone.
bool VespReport::SendRecord(const wchar_t* category, const wchar_t* const* pairs, int count) {
  if (!m_libraryName || !m_initialised) return false;
  if (auto start = reinterpret_cast<StartReportEntry>(Entry("StartReport")))
    start(kReportProduct, Text(category), m_startNumber, 0);
  for (int i = 0; i < count; ++i) {
    if (auto stat = reinterpret_cast<ReportStatEntry>(Entry("ReportStat")))
      stat(Text(pairs[2 * i]), Text(pairs[2 * i + 1]));
  }
  auto end = reinterpret_cast<EndReportEntry>(Entry("EndReport"));
  return end && end() >= 0;
}

// The variable arguments must be wide string pointers, two for each counted pair: a count of 2
// reads four of them. Passing fewer, or another type, is undefined behaviour.
bool VespReport::Report(const wchar_t* category, int count, ...) {
  if (count < 0) count = 0;
  std::vector<const wchar_t*> pairs;
  // The allocation is guarded here because it happens before ReportPairs is reached; running out
  // of memory gives false.
  if (!kit::GuardedRun([&] { pairs.resize(2 * static_cast<size_t>(count)); })) return false;
  va_list args;
  va_start(args, count);
  for (const wchar_t*& text : pairs) text = va_arg(args, const wchar_t*);
  va_end(args);
  return ReportPairs(category, pairs.data(), count);
}

bool VespReport::ReportWithOs(const wchar_t* category, const wchar_t* const* pairs, int count) {
  return kit::Guarded(false, [&] {
    // Must come before the array is built, since the first attempt fills m_osCode, whose text is
    // pushed below.
    if (!m_initialised) EnsureInit();
    // Copies pointers, not texts, so the caller's strings must live until this returns. Three
    // pairs become eight pointers and are sent as count 4; a null array with count 0 is an empty
    // range.
    std::vector<const wchar_t*> all(pairs, pairs + 2 * count);
    all.push_back(L"OS");
    // The code is empty when its source returned nothing or failed before the assignment; 0 is
    // sent then.
    all.push_back(m_osCode.IsEmpty() ? L"0" : m_osCode.GetString());
    return SendRecord(category, all.data(), count + 1);
  });
}

bool VespReport::ReportLaunch() { return ReportWithOs(L"Launch", nullptr, 0); }

bool VespReport::ReportActive(int commandLineResult, DWORD costMs, DWORD periodSeconds) {
  return kit::Guarded(false, [&] {
    // These strings need names of their own, because the array below keeps only pointers into
    // them. The casts make the numbers signed, so 0xFFFFFFFF is reported as -1.
    const CWString cost = Decimal(static_cast<int>(costMs));
    const CWString period = Decimal(static_cast<int>(periodSeconds));
    const wchar_t* const pairs[] = {L"Command", commandLineResult ? L"1" : L"0",
                                    L"Cost",    cost.GetString(),
                                    L"Period",  period.GetString()};
    return ReportWithOs(L"Active", pairs, 3);
  });
}

bool VespReport::ReportClientFunction(const wchar_t* func, const wchar_t* click,
                                      bool fullScreen, bool isPdf) {
  const wchar_t* const pairs[] = {L"Func",         Text(func),
                                  L"Click",        Text(click),
                                  L"IsFullScrren", fullScreen ? L"1" : L"0",
                                  L"Ext",          isPdf ? L"pdf" : L"txt"};
  return ReportWithOs(L"ClientFunction", pairs, 4);
}

bool VespReport::ReportBaseFileInfo(const wchar_t* ext, const wchar_t* openEntry,
                                    const wchar_t* readTime, const wchar_t* bookTime,
                                    const wchar_t* normalTime, const wchar_t* bookTimeScreen,
                                    const wchar_t* normalTimeScreen, const wchar_t* openTime,
                                    const wchar_t* fileSize) {
  // A first page that took no time or ten seconds and more is a broken measurement.
  const long long openMs = wcstoll(Text(openTime), nullptr, 10);
  if (openMs <= 0 || openMs >= 10000) return false;
  const wchar_t* const pairs[] = {
      L"Ext",          Text(ext),        L"OpenEntry",      Text(openEntry),
      L"ReadTime",     Text(readTime),   L"BookTime",       Text(bookTime),
      L"NormalTime",   Text(normalTime), L"BookTimeScreen", Text(bookTimeScreen),
      L"NormalTimeScreen", Text(normalTimeScreen), L"OpenTime", Text(openTime),
      L"FileSize",     Text(fileSize)};
  return ReportWithOs(L"BaseFileInfo", pairs, 9);
}

bool VespReport::ReportFail(const wchar_t* ext, const wchar_t* fileName,
                            const wchar_t* openEntry, const wchar_t* brief,
                            const wchar_t* errorCode) {
  const wchar_t* const pairs[] = {L"Ext",       Text(ext),       L"FileName", Text(fileName),
                                  L"OpenEntry", Text(openEntry), L"Brief",    Text(brief),
                                  L"ErrorCode", Text(errorCode)};
  return ReportWithOs(L"Fail", pairs, 5);
}

bool VespReport::ReportClearHistory() { return ReportWithOs(L"ClearHistory", nullptr, 0); }

int VespReport::Uninit() {
  // Set before anything is released, so that EnsureInit refuses from here on.
  m_finished = true;
  if (m_libraryName) {
    // The entry lies inside the library, so it has to run before the library is released. Clearing
    // the name afterwards keeps a second Uninit from calling it again.
    if (auto uninit = reinterpret_cast<UninitEntry>(Entry("Uninit"))) uninit(1);
    m_library.Reset();
    m_libraryName.reset();
  }
  m_library.Reset();
  m_initialised = false;
  return 1;
}
