// Logging set up by the switch file only, under the given log folder, and reaching a log
// receiver of the same user through the pipe. One process-wide controller: a program of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ProgramTestSupport.h"
#include "ZvTrakLog.h"
#include "app/ProgramStart.h"
#include "zvtests/LogReceiver.h"

namespace {

bool HasLogFile(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + L"\\log\\reader_*.trak").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

TEST(LogSetup, OnlyTheSwitchFileStartsLoggingUnderTheGivenFolderAndThePipe) {
  zvtests::CLogReceiver receiver;
  ASSERT_TRUE(receiver.Start());
  programtest::TempFolder program(L"logprogram");
  programtest::TempFolder logs(L"logfolder");

  // No switch file: nothing set up, nothing written anywhere.
  EXPECT_EQ(1, SetupLoggingIn(program.Path(), logs.Path()));
  TrakLog(L"before the switch %d", 1);
  EXPECT_FALSE(receiver.WaitForText(L"before the switch", 300));
  EXPECT_FALSE(HasLogFile(logs.Path()));

  ASSERT_TRUE(programtest::WriteText(program.File(L"enable_reader_log"), ""));
  EXPECT_EQ(0, SetupLoggingIn(program.Path(), logs.Path()));
  TrakLog(L"program log line %d", 42);
  EXPECT_TRUE(receiver.WaitForText(L"program log line 42", 10000));
  EXPECT_TRUE(HasLogFile(logs.Path())) << "the file device writes under the log folder";
  const auto entries = receiver.Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(::GetCurrentProcessId(), entries.back().processId);
  EXPECT_EQ(32u, entries.back().logClass);
  // The path the file device is given: no fixed drive.
  EXPECT_EQ(L"enable:true path:`" + logs.Path() + L"\\log\\reader_${T}_${PF}.trak`",
            LogFileDeviceConfig(logs.Path()));
  receiver.Stop();
}

}  // namespace
