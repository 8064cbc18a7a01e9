/*
 * Tests the crash record's layout, the shared memory, the reporting client, the invalid parameter
 * handler and the crash marker. Exceptions are made up and handed straight to the filter or to the
 * report call, so nothing really crashes. Helper processes receive their settings through
 * environment variables and answer in note files. The client is one object per process and keeps
 * the filter it found at its first install, so tests that look at that first install need a
 * process where it has not happened yet.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>

#include <atomic>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

#include "CrashTestSupport.h"
#include "app/CrashReportClient.h"

namespace {

// The pointers aim at this object's own record and context, so it must outlive the report and
// should not be copied: a copy would still point into the original.
struct FakeException {
  EXCEPTION_RECORD record = {};
  CONTEXT context = {};
  EXCEPTION_POINTERS pointers = {&record, &context};
  explicit FakeException(DWORD code) {
    record.ExceptionCode = code;
    record.ExceptionAddress = reinterpret_cast<void*>(0x401234);
    context.ContextFlags = CONTEXT_FULL;
    context.Eip = 0x401234;
    context.Eax = 0xA11CE;
  }
};

// Counts calls so a test can tell that the filter really ran, and ran once; each row resets it.
int g_previousCalls = 0;
LONG WINAPI PreviousFilter(EXCEPTION_POINTERS*) {
  ++g_previousCalls;
  return 7;  // an answer only this filter gives
}

bool FileExists(const CWString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

CWString ReadText(const CWString& path) {
  const std::vector<unsigned char> bytes = ReadWholeFile(path);
  return CWString(CAString(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())));
}

// The process id keeps parallel runs apart, and deleting any leftover means that a file found
// later was written during this test.
CWString ProbeNote(const wchar_t* name) {
  CWString path;
  path.Format(L"%s\\crash_probe_%u_%s.txt", TestsFolder().GetString(), GetCurrentProcessId(), name);
  DeleteFileW(path);
  return path;
}

bool WaitForFile(const CWString& path, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (FileExists(path)) return true;
    Sleep(50);
  }
  // One last look catches a file that appeared during the final sleep, and still checks once when
  // ms is 0.
  return FileExists(path);
}

}  // namespace

// The client copies this structure into shared memory as raw bytes, so its layout is a contract
// with the reporter process. Six 4-byte fields fill 0 to 23, the 716-byte context follows up to
// 739, the 32-character product name starts at 740, and the 4096-character command line runs from
// 804 to 8995.
TEST(CrashRecord, FieldsLieAtTheirOffsetsLittleEndian) {
  ZVExceptionContext record;
  std::memset(&record, 0, sizeof(record));
  record.version = 1;
  record.exceptionAddress = 0x11223344;
  record.exceptionPointers = 0x55667788;
  record.exceptionCode = 0xC0000005;
  record.processId = 1234;
  record.threadId = 0xABCD;
  record.context.ContextFlags = 0x1003F;
  record.context.ExtendedRegisters[511] = 0x5A;  // the CONTEXT's last byte
  record.productName[0] = L'f';
  // Setting the last element as well as the first pins both ends of an array: index 31 lies at 740
  // + 62.
  record.productName[31] = L'Z';
  record.commandLine[0] = L'"';
  record.commandLine[4095] = L'Q';
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
  struct Row {
    size_t offset;
    std::vector<unsigned char> expected;
  } rows[] = {
      {0, {1, 0, 0, 0}},
      {4, {0x44, 0x33, 0x22, 0x11}},
      {8, {0x88, 0x77, 0x66, 0x55}},
      {12, {0x05, 0x00, 0x00, 0xC0}},
      {16, {0xD2, 0x04, 0, 0}},
      {20, {0xCD, 0xAB, 0, 0}},
      {24, {0x3F, 0x00, 0x01, 0x00}},
      {24 + 716 - 1, {0x5A}},
      {740, {'f', 0}},
      {740 + 62, {'Z', 0}},
      {804, {'"', 0}},
      {804 + 8190, {'Q', 0}},
      {8996, {0}},
      {22387, {0}},
  };
  // Offsets alone would miss a change behind the last field tested, so the total size is fixed
  // too.
  EXPECT_EQ(sizeof(record), 22388u);
  for (const Row& row : rows) {
    for (size_t i = 0; i < row.expected.size(); ++i)
      EXPECT_EQ(bytes[row.offset + i], row.expected[i]) << "offset " << row.offset + i;
  }
}

TEST(CrashRecord, CommandLineIsCutToWhatFitsWithItsTerminator) {
  struct Row {
    int length;
    // The limit is 4096 characters including the terminator, so 4095 is the longest line kept
    // whole and 4096 is the first to lose a character.
    int kept;
  } rows[] = {{0, 0}, {10, 10}, {4095, 4095}, {4096, 4095}, {5000, 4095}};
  for (const Row& row : rows) {
    ZVExceptionContext record;
    // Filled with a non-zero pattern so that the terminator found afterwards must come from the
    // function and not from a cleared record.
    std::memset(&record, 0x55, sizeof(record));
    const CWString line(L'x', row.length);
    SetRecordCommandLine(record, line);
    EXPECT_EQ(static_cast<int>(wcsnlen(record.commandLine, kCrashCommandLineChars)), row.kept)
        << row.length;
    EXPECT_EQ(record.commandLine[kCrashCommandLineChars - 1], 0) << row.length;
  }
}

TEST(CrashRecord, MemoryNameAndReporterCommandLine) {
  // Both halves of the number are padded to eight digits, high half first, so the random part is
  // 16 digits long even for 0.
  EXPECT_EQ(MakeSharingMemoryName(1234, 0x0123456789ABCDEFull), L"zvferrow_1234_0123456789abcdef");
  EXPECT_EQ(MakeSharingMemoryName(7, 0), L"zvferrow_7_0000000000000000");
  EXPECT_EQ(MakeReporterCommandLine(L"C:\\Program Files\\Folian\\ferrow.exe", L"zvferrow_1234_00ff"),
            L"\"C:\\Program Files\\Folian\\ferrow.exe\" --smname=zvferrow_1234_00ff");
}

TEST(CrashReportClient, InstallPreparesTheReportBesideTheProgram) {
  CrashReportClient& client = CrashReportClient::Instance();
  // A path without a backslash gives no folder for the reporter, and the call returns before it
  // changes anything. The check below holds only if no earlier test in this process has installed
  // the client.
  EXPECT_EQ(client.InstallFor(L"FolianVesp.exe", L"x"), 0);
  EXPECT_FALSE(client.IsInstalled());

  ASSERT_EQ(client.InstallFor(L"C:\\Program Files\\Folian\\FolianVesp.exe", L"FolianVesp.exe a.txt"), 1);
  EXPECT_TRUE(client.IsInstalled());
  EXPECT_EQ(client.ReporterPath(), L"C:\\Program Files\\Folian\\ferrow.exe");
  CWString prefix;
  prefix.Format(L"zvferrow_%u_", static_cast<unsigned>(GetCurrentProcessId()));
  const CWString name = client.MemoryName();
  ASSERT_EQ(name.Left(prefix.GetLength()), prefix);
  const CWString random = name.Mid(prefix.GetLength());
  EXPECT_EQ(random.GetLength(), 16);
  EXPECT_EQ(random.SpanIncluding(L"0123456789abcdef"), random);
  EXPECT_STREQ(client.ReporterCommandLine(), MakeReporterCommandLine(client.ReporterPath(), name));
  EXPECT_EQ(client.Record().version, 1u);
  EXPECT_STREQ(client.Record().productName, L"folianvesp");
  EXPECT_STREQ(client.Record().commandLine, L"FolianVesp.exe a.txt");

  // The mapping exists from install on, under that name.
  kit::CHandle opened(OpenFileMappingW(FILE_MAP_READ, FALSE, name));
  // Opening the mapping by name, as another process would, shows that it exists before any crash.
  EXPECT_TRUE(opened.Valid());

  // Another install draws another name; the filter is the client's.
  ASSERT_EQ(client.InstallFor(L"C:\\p\\FolianVesp.exe", L""), 1);
  // A new install replaces the mapping, and the old name is closed on the way.
  EXPECT_NE(client.MemoryName(), name);
  // The current filter can be read only by replacing it, so it is put back right after the
  // comparison.
  LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(nullptr);
  EXPECT_EQ(current, &CrashReportClient::TopLevelFilter);
  SetUnhandledExceptionFilter(current);
}

TEST(SharingMemory, RefusesAnExistingNameAndAdmitsOnlyTheUser) {
  CWString name;
  name.Format(L"zvferrow_test_%u", static_cast<unsigned>(GetCurrentProcessId()));
  {
    // Someone else made it first: no record goes there.
    kit::CHandle squatter(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             kCrashRecordSize, name));
    ASSERT_TRUE(squatter.Valid());
    CSharingMemory memory;
    // Creation succeeds at the system level here and merely reports that the object existed; the
    // class must treat that as failure and keep neither view nor mapping.
    EXPECT_FALSE(memory.Create(name));
    EXPECT_EQ(memory.View(), nullptr);
    EXPECT_FALSE(memory.IsCreated());
  }
  CSharingMemory memory;
  ASSERT_TRUE(memory.Create(name));
  ASSERT_NE(memory.View(), nullptr);
  // Writing the full record size shows that the view is writable to its end; a shorter or
  // read-only view would fault here.
  std::memset(memory.View(), 0xAB, kCrashRecordSize);
  CSharingMemory second;
  EXPECT_FALSE(second.Create(name));

  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The access list is read back from the live object, not from what was requested. The dacl
  // pointer lies inside the returned descriptor, so the descriptor is freed only after the last
  // check on the entry.
  ASSERT_EQ(GetSecurityInfo(memory.Mapping(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);
  EXPECT_EQ(dacl->AceCount, 1);
  void* ace = nullptr;
  ASSERT_TRUE(GetAce(dacl, 0, &ace));
  EXPECT_EQ(static_cast<ACE_HEADER*>(ace)->AceType, ACCESS_ALLOWED_ACE_TYPE);
  kit::CHandle token;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()));
  BYTE user[256];
  DWORD size = 0;
  ASSERT_TRUE(GetTokenInformation(token.Get(), TokenUser, user, sizeof(user), &size));
  // The user's identifier is stored inside the entry starting at SidStart, so the address of that
  // field is the identifier itself.
  EXPECT_TRUE(EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart,
                       reinterpret_cast<TOKEN_USER*>(user)->User.Sid));
  LocalFree(descriptor);

  memory.Close();
  EXPECT_TRUE(second.Create(name));  // the name is free again once closed
}

TEST(CrashReportClient, FilterPassesOnWhatItDoesNotReport) {
  // Must come before the install, because the client remembers the filter it replaces. An install
  // repeated in the same process keeps the one remembered first, and this filter would then not be
  // called.
  SetUnhandledExceptionFilter(&PreviousFilter);
  CrashReportClient& client = CrashReportClient::Instance();
  ASSERT_EQ(client.InstallFor((TestsFolder() + L"\\FolianVesp.exe").GetString(), L""), 1);
  struct Row {
    DWORD code;
    const wchar_t* reporter;  // relative to the tests folder
  } rows[] = {
      {0x80000003, L"\\crash_helper.exe"},  // a breakpoint is never reported
      {0xC0000005, L"\\no_such_reporter.exe"},
  };
  const CWString note = ProbeNote(L"filter");
  // The reporter inherits this process's environment, so variables set before the report reach it.
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", note);
  for (const Row& row : rows) {
    client.SetReporterPath(TestsFolder() + row.reporter);
    g_previousCalls = 0;
    FakeException fake(row.code);
    // The client itself would answer 1 for a handled exception and 0 without a previous filter, so
    // 7 shows that the previous filter's answer was passed through unchanged.
    EXPECT_EQ(CrashReportClient::TopLevelFilter(&fake.pointers), 7) << std::hex << row.code;
    EXPECT_EQ(g_previousCalls, 1);
  }
  EXPECT_FALSE(FileExists(note));  // no reporter ran
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", nullptr);
}

TEST(CrashReportClient, OtherThreadsStandStillWhileTheReporterRuns) {
  CrashReportClient& client = CrashReportClient::Instance();
  ASSERT_EQ(client.InstallFor((TestsFolder() + L"\\FolianVesp.exe").GetString(), L""), 1);
  client.SetReporterPath(TestsFolder() + L"\\crash_helper.exe");
  std::atomic<bool> stop{false};
  // The worker raises this without pause, so an unchanged value means that the thread stands
  // still. Its address is given to the helper as hexadecimal text.
  static volatile LONG counter = 0;
  std::thread worker([&] {
    while (!stop) InterlockedIncrement(&counter);
  });
  while (counter == 0) Sleep(1);
  const CWString note = ProbeNote(L"still");
  CWString address;
  address.Format(L"%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(&counter)));
  SetEnvironmentVariableW(L"ZV_PROBE_ADDRESS", address);
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", note);
  FakeException fake(0xE0001234);
  // The call returns after the helper has exited or the wait has run out, so the note can be read
  // at once. From the thread's start to its join the checks are EXPECT: an ASSERT would leave the
  // function with the thread still joinable, which ends the process.
  EXPECT_TRUE(client.Report(&fake.pointers));
  SetEnvironmentVariableW(L"ZV_PROBE_ADDRESS", nullptr);
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", nullptr);
  CWString expected;
  expected.Format(L"still 1 %u e0001234", static_cast<unsigned>(GetCurrentProcessId()));
  EXPECT_EQ(ReadText(note), expected);
  // Resumed afterwards.
  const LONG after = counter;
  // Gives the worker up to 200 times 5 ms, about a second, to be scheduled again.
  for (int i = 0; i < 200 && counter == after; ++i) Sleep(5);
  EXPECT_NE(counter, after);
  stop = true;
  worker.join();
  DeleteFileW(note);
}

TEST(CrashReportClient, ACrashWaitsForItsReporterOnlySoLong) {
  CrashReportClient& client = CrashReportClient::Instance();
  ASSERT_EQ(client.InstallFor((TestsFolder() + L"\\FolianVesp.exe").GetString(), L""), 1);
  EXPECT_EQ(CrashReportClient::kReporterWaitMs, 60000u);
  client.SetReporterPath(TestsFolder() + L"\\crash_helper.exe");
  // The helper is told to take 3000 ms, ten times this wait, so the timeout comes first. The
  // client keeps the shorter wait for later reports in this process.
  client.SetReporterWait(300);
  const CWString note = ProbeNote(L"slow");
  SetEnvironmentVariableW(L"ZV_PROBE_SLEEP", L"3000");
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", note);
  FakeException fake(0xC0000005);
  // True means that a reporter was started, not that it finished.
  EXPECT_TRUE(client.Report(&fake.pointers));
  // The reporter is still busy when the report gives up waiting for it.
  EXPECT_FALSE(FileExists(note));
  // The running helper has its own copy of the environment, so clearing the variables here does
  // not disturb it.
  SetEnvironmentVariableW(L"ZV_PROBE_SLEEP", nullptr);
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", nullptr);
  EXPECT_TRUE(WaitForFile(note, 20000));
  // The file's existence shows only that it was created; the pause gives the helper time to finish
  // and close it before the deletion.
  Sleep(100);
  DeleteFileW(note);
}

TEST(InvalidParameterHandler, RegisteredWithTheRuntime) {
  // Kept just for the comparison; the new handlers stay in force for the rest of the process.
  const std::terminate_handler before = std::get_terminate();
  InstallInvalidParameterHandler();
  EXPECT_EQ(_get_invalid_parameter_handler(), &InvalidParameterHandler);
  EXPECT_NE(std::get_terminate(), before);
}

namespace {

// Replaces any existing file and writes the text without its terminating zero, so the content is
// exactly the bytes given.
bool WriteWholeFile(const CWString& path, const char* text) {
  kit::CFileHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  return file && WriteFile(file.Get(), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

}  // namespace

// The marker's lives: armed and never written (a run that was killed) it says nothing; a clean
// end takes it away; written, it names the documents last told, in order, and only those that
// fit; a file that is not a marker says nothing and goes.
TEST(CrashMarker, SaysACrashOnlyWhenTheFilterWroteIt) {
  const CWString path = TestsFolder() + L"\\crash-marker-lives.dat";
  // Starts with an entry so that the empty list below shows the call clears old content even when
  // it finds no crash.
  std::vector<CWString> documents{L"stale"};
  {
    CrashMarker marker;
    ASSERT_TRUE(marker.Arm(path));
    EXPECT_NE(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
  }  // killed: the handle goes, the file stays empty
  EXPECT_FALSE(TakeCrashMarker(path, &documents));
  EXPECT_TRUE(documents.empty());
  // Taking the marker also deletes it, so an unwritten one does not linger until the next start.
  EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);

  {
    CrashMarker marker;
    ASSERT_TRUE(marker.Arm(path));
    marker.SetDocuments({L"D:\\a.txt"});
    marker.Disarm();
    EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES) << "a clean end";
    // After a clean end a late write must fail and not bring the file back.
    EXPECT_FALSE(marker.Write());
  }

  // Held by pointer so that the reset below can end the marker's life, and with it the open
  // handle, before the file is read.
  auto marker = std::make_unique<CrashMarker>();
  ASSERT_TRUE(marker->Arm(path));
  EXPECT_TRUE(marker->Write());  // before any document was told: the first line alone
  marker->SetDocuments({L"D:\\a.txt", L"D:\\b.pdf"});
  // Each call replaces the whole list, so a.txt must not come back. The middle name alone fills
  // the marker's character limit and is left out, yet the shorter one after it is still kept; its
  // non-ASCII letter checks that the text survives the round trip.
  marker->SetDocuments({L"D:\\b.pdf", CWString(L'x', CrashMarker::kChars), L"E:\\书.txt"});
  // The second write stands in place of the first, which held no documents.
  EXPECT_TRUE(marker->Write());
  marker.reset();
  ASSERT_TRUE(TakeCrashMarker(path, &documents));
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], CWString(L"D:\\b.pdf"));
  EXPECT_EQ(documents[1], CWString(L"E:\\书.txt"));
  // The first taking consumed the marker, so one crash is told once.
  EXPECT_FALSE(TakeCrashMarker(path, &documents));

  // The second line looks like a valid document, so the refusal must come from the first line.
  ASSERT_TRUE(WriteWholeFile(path, "not a marker\r\nD:\\a.txt\r\n"));
  EXPECT_FALSE(TakeCrashMarker(path, &documents));
  EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
}
