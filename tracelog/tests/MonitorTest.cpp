// The directory monitor while the program runs: configuration reloads and plug-ins that come
// and go. The window's messages are pumped by the test thread, which called Init.
#include <gtest/gtest.h>

#include "ControllerTestSupport.h"
#include "zvtests/ThreadsAtExit.h"

using namespace trak_test;

namespace {

// Rewrites the configuration file in place (its last-write time changes).
void WriteConfig(const std::wstring& path, const std::wstring& body) {
  std::string ascii(body.begin(), body.end());
  HANDLE h =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(h, ascii.data(), (DWORD)ascii.size(), &n, nullptr);
  SetEndOfFile(h);
  CloseHandle(h);
}

// Puts a file into the folder under its final name in one step (a rename), as a copy tool's
// last step does.
bool DropIn(const std::wstring& from, const std::wstring& folder, const std::wstring& name) {
  const std::wstring staging = folder + L"\\staging.tmp";
  if (!CopyFileW(from.c_str(), staging.c_str(), FALSE)) return false;
  return MoveFileW(staging.c_str(), (folder + L"\\" + name).c_str()) != FALSE;
}

const DWORD kWait = 15000;

}  // namespace

// A program may end right after Init (the exit fixture does): by then the monitor thread runs.
// One still starting as the process ends took the process down under Wine before the library
// could write what was queued.
TEST(TrakMonitor, InitReturnsWithTheMonitorThreadRunning) {
  TempFolder folder;
  ASSERT_TRUE(zvtests::WaitForThreadsToSettle(10000));
  ASSERT_EQ(InitIn(folder.Path(), 100, TRUE), S_OK);
  EXPECT_EQ(0, zvtests::ThreadsNotSettled());
  Controller()->Uninit();
}

TEST(TrakMonitor, ReappliesOnlyChangedLines) {
  TempFolder folder;
  DebugCapture capture;
  const std::wstring ini = folder.File(L"zvtrak.ini");
  const std::wstring logA = folder.File(L"a.log"), logB = folder.File(L"b.log");
  WriteConfig(ini, L"[LOG_CONFIG]\r\nself_log=1\r\nld_file=path:`" + logA +
                       L"`\r\nld_dbg=tag_filter:x\r\n");
  ASSERT_EQ(InitIn(folder.Path(), 100, TRUE), S_OK);
  ASSERT_EQ(AddDevice(L"file", 0, L""), S_OK);
  ASSERT_EQ(AddDevice(L"dbg", 2, L""), S_OK);
  EXPECT_EQ(Info(L"file", L"path"), logA);
  PumpFor(300);  // the monitor is watching

  // A changed line for "file" only.
  capture.Clear();
  WriteConfig(ini, L"[LOG_CONFIG]\r\nself_log=1\r\nld_file=path:`" + logB +
                       L"`\r\nld_dbg=tag_filter:x\r\n");
  ASSERT_TRUE(PumpUntil([&] { return Info(L"file", L"path") == logB; }, kWait));
  EXPECT_TRUE(capture.Contains(L"检测到日志配置文件发生变化"));
  EXPECT_EQ(capture.Count(L"加载新的配置"), 1u);
  EXPECT_TRUE(capture.Contains(L"为日志设备[file]加载新的配置: [path:`" + logB + L"`]"));
  EXPECT_FALSE(FileExists(logA));  // the open file moved with its name
  EXPECT_TRUE(FileExists(logB));

  // The same content again: noticed, but nothing is re-applied.
  capture.Clear();
  WriteConfig(ini, L"[LOG_CONFIG]\r\nself_log=1\r\nld_file=path:`" + logB +
                       L"`\r\nld_dbg=tag_filter:x\r\n");
  ASSERT_TRUE(PumpUntil([&] { return capture.Contains(L"检测到日志配置文件发生变化"); }, kWait));
  PumpFor(300);
  EXPECT_EQ(capture.Count(L"加载新的配置"), 0u);

  // A deleted line re-applies an empty string, which changes nothing.
  capture.Clear();
  WriteConfig(ini, L"[LOG_CONFIG]\r\nself_log=1\r\nld_dbg=tag_filter:x\r\n");
  ASSERT_TRUE(PumpUntil([&] { return capture.Contains(L"加载新的配置"); }, kWait));
  EXPECT_TRUE(capture.Contains(L"为日志设备[file]加载新的配置: []"));
  EXPECT_EQ(Info(L"file", L"path"), logB);
  Controller()->Uninit();
}

TEST(TrakMonitor, LoadsAndWithdrawsPluginsWhileRunning) {
  TempFolder folder;
  DebugCapture capture;
  WriteIni(folder.File(L"zvtrak.ini"), {L"self_log=1"});
  const std::wstring early = folder.File(L"log_early.dll");
  ASSERT_TRUE(CopyFixture(FixturePath(), early));
  ASSERT_EQ(InitIn(folder.Path(), 100, TRUE), S_OK);
  EXPECT_TRUE(HasDevice(L"plugin_log_early"));
  PumpFor(300);

  // Dropped in: loaded about two seconds later.
  ASSERT_TRUE(DropIn(FixturePath(), folder.Path(), L"log_drop.dll"));
  ASSERT_TRUE(PumpUntil([] { return HasDevice(L"plugin_log_drop"); }, kWait));
  EXPECT_TRUE(capture.Contains(L"检测到新的LOD -- log_drop.dll"));
  LogEntry(32, L"", L"to both");
  EXPECT_EQ(Info(L"plugin_log_drop", L"writes"), L"1");
  EXPECT_EQ(Info(L"plugin_log_early", L"writes"), L"1");

  // Withdrawn by its marker: the marker goes, the device goes, the library is unloaded.
  const std::wstring marker = folder.File(L"log_drop.dll.close");
  ASSERT_TRUE(WriteBytes(folder.File(L"marker.tmp"), "", 0));
  ASSERT_TRUE(MoveFileW(folder.File(L"marker.tmp").c_str(), marker.c_str()));
  ASSERT_TRUE(PumpUntil([] { return !HasDevice(L"plugin_log_drop"); }, kWait));
  EXPECT_TRUE(capture.Contains(L"检测到LOD卸载请求 -- log_drop.dll.close"));
  EXPECT_FALSE(FileExists(marker));
  EXPECT_EQ(GetModuleHandleW(folder.File(L"log_drop.dll").c_str()), nullptr);

  // The plug-in of Init goes the same way.
  ASSERT_TRUE(WriteBytes(folder.File(L"marker.tmp"), "", 0));
  ASSERT_TRUE(MoveFileW(folder.File(L"marker.tmp").c_str(), (early + L".close").c_str()));
  ASSERT_TRUE(PumpUntil([] { return !HasDevice(L"plugin_log_early"); }, kWait));
  EXPECT_EQ(GetModuleHandleW(early.c_str()), nullptr);
  EXPECT_TRUE(HasDevice(L"memory"));
  Controller()->Uninit();
}
