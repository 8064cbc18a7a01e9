// The library's end: at process exit and when it is unloaded, with the loader lock held, it
// frees no library and waits for no thread. This program loads zvtrak2.dll itself.
#include <gtest/gtest.h>

#include "TrakTestSupport.h"

using namespace trak_test;

namespace {

typedef HRESULT(__cdecl* GetControllerFn)(ILogController**);

std::wstring FixtureCopy(const TempFolder& folder, const wchar_t* name) {
  std::wstring to = folder.File(name);
  CopyFileW(BesideProgram(L"trak_fixture_device.dll").c_str(), to.c_str(), FALSE);
  return to;
}

// Runs the exit fixture on the folder and its log file; false when it did not end with 0.
::testing::AssertionResult RunExitFixture(const TempFolder& folder, const std::wstring& log,
                                          const wchar_t* mode = L"") {
  std::wstring cmd = L"\"" + BesideProgram(L"trak_exit_fixture.exe") + L"\" \"" +
                     folder.Path() + L"\" \"" + log + L"\" " + mode;
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return ::testing::AssertionFailure() << "the fixture did not start";
  DWORD wait = WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  if (wait != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (wait != WAIT_OBJECT_0) return ::testing::AssertionFailure() << "the process did not end";
  if (code != 0) return ::testing::AssertionFailure() << "exit code " << code;
  return ::testing::AssertionSuccess();
}

std::wstring FileText(const std::wstring& path) {
  std::vector<unsigned char> bytes = ReadBytes(path);
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
}

}  // namespace

TEST(TrakLifetime, ProcessEndsWithoutUninit) {
  TempFolder folder;
  FixtureCopy(folder, L"log_p.dll");
  const std::wstring log = folder.File(L"exit.log");
  ASSERT_TRUE(RunExitFixture(folder, log));
  EXPECT_NE(FileText(log).find(L"exit fixture 7\r\n"), std::wstring::npos);
}

// A thread that ends with the process may leave entries queued for a device: they are written
// as the library goes.
TEST(TrakLifetime, EntriesStillQueuedAtTheEndReachTheirDevices) {
  TempFolder folder;
  const std::wstring log = folder.File(L"exit.log");
  ASSERT_TRUE(RunExitFixture(folder, log, L"in-write"));
  EXPECT_NE(FileText(log).find(L"} after quit\r\n"), std::wstring::npos);
  EXPECT_EQ(FileText(log + L".quit"), L"quit\r\nafter quit\r\n");
}

TEST(TrakLifetime, UnloadLeavesPluginsLoaded) {
  TempFolder folder;
  const std::wstring plugin = FixtureCopy(folder, L"log_u.dll");
  HMODULE trak = LoadLibraryW(L"zvtrak2.dll");
  ASSERT_NE(trak, nullptr);
  auto get = reinterpret_cast<GetControllerFn>(
      reinterpret_cast<void*>(GetProcAddress(trak, "GetLogController")));
  ASSERT_NE(get, nullptr);
  ILogController* c = nullptr;
  get(&c);
  ASSERT_EQ(c->Init(B(folder.Path().c_str()), 10, FALSE), S_OK);
  ASSERT_NE(GetModuleHandleW(plugin.c_str()), nullptr);
  FreeLibrary(trak);  // last reference: the library goes with its controller
  EXPECT_EQ(GetModuleHandleW(L"zvtrak2.dll"), nullptr);
  // Its device was closed and released, but its library was not freed under the loader lock.
  EXPECT_NE(GetModuleHandleW(plugin.c_str()), nullptr);
  FreeLibrary(GetModuleHandleW(plugin.c_str()));
}

TEST(TrakLifetime, MonitorKeepsTheLibraryLoaded) {
  TempFolder folder;
  HMODULE trak = LoadLibraryW(L"zvtrak2.dll");
  ASSERT_NE(trak, nullptr);
  auto get = reinterpret_cast<GetControllerFn>(
      reinterpret_cast<void*>(GetProcAddress(trak, "GetLogController")));
  ILogController* c = nullptr;
  get(&c);
  ASSERT_EQ(c->Init(B(folder.Path().c_str()), 10, TRUE), S_OK);
  FreeLibrary(trak);
  // The hidden window's procedure and the monitor thread live in the library: it stays.
  EXPECT_NE(GetModuleHandleW(L"zvtrak2.dll"), nullptr);
  EXPECT_EQ(c->Uninit(), S_OK);
}
