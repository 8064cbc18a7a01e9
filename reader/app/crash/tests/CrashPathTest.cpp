// The crash path end to end: a process that fails hands its record to ferrow.exe, which
// writes the record and a minidump; the process then ends with its exception code.
#include <gtest/gtest.h>
#include <windows.h>

#include <dbghelp.h>

#include <cstring>

#include "CrashTestSupport.h"
#include "CrashRecord.h"
#include "app/CrashMarker.h"
#include "kit/Handles.h"

namespace {

// A run whose process could not be created keeps the defaults, with processId 0. A run that
// outlasts its wait has a process id but ended stays false, and its exitCode is then STILL_ACTIVE
// (259), so exitCode means something only once ended is true.
struct ProgramRun {
  DWORD processId = 0;
  DWORD exitCode = 0;
  bool ended = false;
};

ProgramRun RunProgram(const CWString& program, const CWString& commandLine, DWORD waitMs) {
  ProgramRun run;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into its command line buffer, so it works on a copy and the caller's
  // string stays fit for comparing with the record.
  CWString line = commandLine;
  if (!CreateProcessW(program, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return run;
  // Both handles are owned from here on and closed on return. The process id outlives them as a
  // plain number, which the tests use to find the report's files.
  kit::CHandle process(info.hProcess);
  kit::CHandle thread(info.hThread);
  run.processId = info.dwProcessId;
  run.ended = WaitForSingleObject(process.Get(), waitMs) == WAIT_OBJECT_0;
  GetExitCodeProcess(process.Get(), &run.exitCode);
  return run;
}

}  // namespace

TEST(CrashPath, AFailingProcessLeavesItsRecordAndMinidumpAndEnds) {
  const CWString helper = TestsFolder() + L"\\crash_helper.exe";
  const CWString padding(L'p', 5000);  // a command line longer than the record holds
  struct Row {
    const wchar_t* mode;
    DWORD code;
  } rows[] = {
      {L"access", 0xC0000005},
      {L"parameter", 0xC0000417},  // a parameter error of the C runtime
      {L"throw", 0xE0000001},      // a throw that cannot cross the runtime's frames
      {L"together", 0xC0000005},   // two threads fail at once: one report, no hang
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    const CWString commandLine = L"\"" + helper + L"\" " + row.mode + L" " + padding;
    FILETIME started = {};
    GetSystemTimeAsFileTime(&started);
    // A FILETIME holds two 32-bit halves. Joining them in a 64-bit number lets the subtraction
    // borrow from the high half; the unit is 100 ns.
    ULARGE_INTEGER since = {};
    since.LowPart = started.dwLowDateTime;
    since.HighPart = started.dwHighDateTime;
    since.QuadPart -= 20000000;  // 2 s of clock leeway
    started.dwLowDateTime = since.LowPart;
    started.dwHighDateTime = since.HighPart;
    // The wait has a limit so that a hang in the crash path shows as ended being false and does
    // not stall the whole test run.
    const ProgramRun run = RunProgram(helper, commandLine, 90000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, row.code);

    // Exactly one file of each kind is expected. In the "together" row a second report from the
    // other failing thread would break this count.
    const std::vector<CWString> records = ReportFiles(run.processId, L"rec", &started);
    const std::vector<CWString> dumps = ReportFiles(run.processId, L"dmp", &started);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(dumps.size(), 1u);
    const std::vector<unsigned char> bytes = ReadWholeFile(records[0]);
    // The length is asserted before the copy, which would otherwise read past the end of a file
    // cut short.
    ASSERT_EQ(bytes.size(), kCrashRecordSize);
    ZVExceptionContext record;
    std::memcpy(&record, bytes.data(), sizeof(record));
    EXPECT_EQ(record.version, 1u);
    EXPECT_EQ(record.processId, run.processId);
    EXPECT_EQ(record.exceptionCode, row.code);
    EXPECT_NE(record.threadId, 0u);
    EXPECT_NE(record.exceptionPointers, 0u);
    EXPECT_NE(record.exceptionAddress, 0u);
    EXPECT_NE(record.context.ContextFlags, 0u);
    EXPECT_STREQ(record.productName, L"folianvesp");
    // The padded command line does not fit, so the record holds its first kCrashCommandLineChars -
    // 1 characters and a terminating zero. The comparison cuts the expected text at the same
    // place.
    EXPECT_EQ(CWString(record.commandLine), commandLine.Left(kCrashCommandLineChars - 1));
    const unsigned char zeros[sizeof(record.reserved)] = {};
    EXPECT_EQ(std::memcmp(record.reserved, zeros, sizeof(zeros)), 0);

    std::vector<unsigned char> dump = ReadWholeFile(dumps[0]);
    ASSERT_GT(dump.size(), 32u);
    EXPECT_EQ(std::memcmp(dump.data(), "MDMP", 4), 0);
    // The dump's exception stream names the failing thread and its exception.
    MINIDUMP_DIRECTORY* directory = nullptr;
    // MiniDumpReadDumpStream sets the pointers to places inside the dump buffer. Nothing has to be
    // freed, but the vector must stay unchanged while the stream is read.
    void* stream = nullptr;
    ULONG streamSize = 0;
    ASSERT_TRUE(MiniDumpReadDumpStream(dump.data(), ExceptionStream, &directory, &stream, &streamSize));
    ASSERT_GE(streamSize, sizeof(MINIDUMP_EXCEPTION_STREAM));
    const MINIDUMP_EXCEPTION_STREAM* exception = static_cast<MINIDUMP_EXCEPTION_STREAM*>(stream);
    // Ties the two files together: record and dump must speak of the same thread. In the
    // "together" row either of the two threads may be the one.
    EXPECT_EQ(exception->ThreadId, record.threadId);
    EXPECT_EQ(exception->ExceptionRecord.ExceptionCode, row.code);
    DeleteReport(run.processId);
  }
}

// Runs ferrow.exe directly with arguments or a mapping it must turn down. The exit code tells how
// far it came: 2 when the argument is refused, 3 when the mapping cannot be opened, 4 when the
// mapped contents are refused.
TEST(CrashPath, TheReporterRefusesWhatIsNotARecord) {
  const CWString ferrow = TestsFolder() + L"\\ferrow.exe";
  CWString name;
  // The test's own process id in the name keeps test runs that go on at the same time from sharing
  // a mapping.
  name.Format(L"zvferrow_%u_0123456789abcdef", static_cast<unsigned>(GetCurrentProcessId()));
  struct Row {
    const wchar_t* what;
    const wchar_t* arguments;  // after the program; "%s" is the mapping's name
    DWORD mappingSize;         // 0: no mapping
    uint32_t version;
    uint32_t processId;
    int exitCode;
  } rows[] = {
      {L"no argument", L"", 0, 1, 1, 2},
      {L"a namespace in the name", L"--smname=Global\\%s", kCrashRecordSize, 1, 1, 2},
      {L"no such mapping", L"--smname=%s", 0, 1, 1, 3},
      {L"another version", L"--smname=%s", kCrashRecordSize, 2, 1, 4},
      {L"too small", L"--smname=%s", 4096, 1, 1, 4},
      {L"no process", L"--smname=%s", kCrashRecordSize, 1, 0, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Declared outside the block so that the mapping lives until ferrow has ended: a named mapping
    // goes away with its last handle. It is closed again at the end of the row, so "no such
    // mapping" does not find the one from the row before.
    kit::CHandle mapping;
    if (row.mappingSize) {
      // Memory backed by the paging file starts as zeros, so everything but the two fields set
      // below is zero.
      mapping.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       row.mappingSize, name));
      ASSERT_TRUE(mapping.Valid());
      kit::CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
      ASSERT_TRUE(view.Valid());
      ZVExceptionContext* record = static_cast<ZVExceptionContext*>(view.Get());
      record->version = row.version;
      record->processId = row.processId;
    }
    CWString arguments;
    arguments.Format(row.arguments, name.GetString());
    // In the row with "Global\\" the mapping does exist under the plain name. Exit code 2 instead
    // of 3 shows that the name itself was refused before anything was opened.
    const ProgramRun run = RunProgram(ferrow, L"\"" + ferrow + L"\" " + arguments, 30000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(row.exitCode));
  }
  EXPECT_TRUE(ReportFiles(GetCurrentProcessId(), L"rec").empty());
  EXPECT_TRUE(ReportFiles(GetCurrentProcessId(), L"dmp").empty());
}

// A crash leaves its marker with the documents that were open; the next start takes it once.
TEST(CrashPath, ACrashLeavesItsMarkerWithTheOpenDocuments) {
  const CWString helper = TestsFolder() + L"\\crash_helper.exe";
  const CWString marker = TestsFolder() + L"\\crash-marker-test.dat";
  // A marker left by an earlier run would let the test pass without the helper writing one.
  DeleteFileW(marker);
  // RunProgram passes no environment of its own, so the helper inherits this variable. It is
  // removed right after the run so that programs started by later tests do not get it.
  ASSERT_TRUE(SetEnvironmentVariableW(L"ZV_CRASH_MARKER", marker));
  const ProgramRun run = RunProgram(helper, L"\"" + helper + L"\" marked", 90000);
  SetEnvironmentVariableW(L"ZV_CRASH_MARKER", nullptr);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0xC0000005u);
  DeleteReport(run.processId);
  std::vector<CWString> documents;
  // The documents must come back in the order in which the helper set them, including the name
  // outside ASCII.
  ASSERT_TRUE(TakeCrashMarker(marker, &documents));
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], CWString(L"C:\\books\\first.txt"));
  EXPECT_EQ(documents[1], CWString(L"C:\\books\\第二本.pdf"));
  // Taken once: the file is gone, a later start says nothing.
  EXPECT_EQ(GetFileAttributesW(marker), INVALID_FILE_ATTRIBUTES);
  // The vector still holds the two documents of the first call, so this also checks that a take
  // without a marker empties it.
  EXPECT_FALSE(TakeCrashMarker(marker, &documents));
  EXPECT_TRUE(documents.empty());
}
