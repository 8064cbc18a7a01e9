// The module itself: what it lists, and that loading it starts nothing while the engine-wide
// objects come and go with their users.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include "TxtTestSupport.h"
#include "ZVCom.h"
#include "content/EnginePaths.h"
#include "engine/TxtEngine.h"
#include "split/SplitPageStrategy.h"

namespace {

// Measures what the text module and its engine leave in the process by counting threads and
// message-only windows. The tests that use these counts take them before the module is loaded or
// the engine is made, then compare them while it is in use and after it has gone. Between them,
// the factory test checks that the module can be registered and found by category while it stays
// unloaded. The last test runs a real split under a scoped engine holder, so the order in which
// the scopes close is part of what is checked.
int ThreadsOfThisProcess() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  // The size must be filled in before Thread32First, which fails without it. The snapshot holds
  // the threads of the whole system, hence the test on the owner process in the loop.
  THREADENTRY32 entry = {sizeof entry};
  int n = 0;
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snapshot);
  return n;
}

// The walk goes over every process's message-only windows; one that another test program
// destroys under the walk ends it early, so the largest of a few walks counts.
int MessageOnlyWindowsOfThisProcess() {
  int most = 0;
  for (int pass = 0; pass < 5; ++pass) {
    int n = 0;
    // Message-only windows are not listed by EnumWindows. Passing the last window found as the
    // second argument continues the walk after it.
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == GetCurrentProcessId()) ++n;
    }
    if (n > most) most = n;
  }
  return most;
}

std::wstring ModulePath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.rfind(L'\\')) + L"\\..\\program\\ZQTxtVesp.dll";
}

TEST(TxtModule, ListsTheFactoryAndStartsNothingWhenLoadedOrUnloaded) {
  const int threads = ThreadsOfThisProcess();
  const int windows = MessageOnlyWindowsOfThisProcess();
  HMODULE module = LoadLibraryW(ModulePath().c_str());
  ASSERT_NE(nullptr, module) << GetLastError();
  const ZVObjectEntry* list =
      reinterpret_cast<const ZVObjectEntry*>(GetProcAddress(module, "ZVObjectList"));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(1083u, list[0].classId);
  EXPECT_EQ(3u, list[0].category);
  EXPECT_EQ(0u, list[0].version);
  EXPECT_STREQ(L"CZQTxtFactoryImpl", list[0].className);
  EXPECT_NE(nullptr, list[0].getCreator);
  // An entry with class id 0 and no creator closes the list, so the module offers exactly one
  // class.
  EXPECT_EQ(0u, list[1].classId);
  EXPECT_EQ(nullptr, list[1].getCreator);
  EXPECT_EQ(threads, ThreadsOfThisProcess());
  EXPECT_EQ(windows, MessageOnlyWindowsOfThisProcess());
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(threads, ThreadsOfThisProcess());
}

TEST(TxtModule, RegistersWithTheFactoryWithoutBeingRun) {
  HMODULE base = LoadLibraryW(L"ZVComBase.dll");
  ASSERT_NE(nullptr, base);
  IZVFactory* factory = ZVGetFactory();
  ASSERT_NE(nullptr, factory);
  const std::wstring path = ModulePath();
  EXPECT_EQ(S_OK, factory->RegisterModules(path.c_str(), nullptr));
  // GetModuleHandleW loads nothing itself, so null proves that registering did not leave the
  // module loaded. The same check after the search shows that finding the class does not load it
  // either.
  EXPECT_EQ(nullptr, GetModuleHandleW(L"ZQTxtVesp.dll"));
  EXPECT_EQ(1083u, factory->FindFirstClassByCategory(3)) << "the frame finds the text engine so";
  EXPECT_EQ(nullptr, GetModuleHandleW(L"ZQTxtVesp.dll"));
}

class Sink : public ISplitPageCallback {
 public:
  void OnNotifyLayoutResult(std::vector<int>*) override {}
  void OnNotifyLineBaseResult(PageBatch*, bool) override { ++batches; }
  int batches = 0;
};

TEST(TxtEngine, IsMadeOnFirstUseAndGoesWithItsLastUserStoppingItsTasks) {
  TempFolder dir;
  WriteBytes(dir / L"zvreader.ini", "[Intro]\r\nBlock=0\r\n");
  // Set before the holder below creates the engine, so that its block size comes from this file.
  OverrideConfIniPath((dir / L"zvreader.ini").c_str());
  const int threads = ThreadsOfThisProcess();
  const int windows = MessageOnlyWindowsOfThisProcess();
  EXPECT_EQ(nullptr, CTxtEngine::Current());
  Sink sink;
  {
    CTxtEngine::Holder engine;
    ASSERT_NE(nullptr, CTxtEngine::Current());
    EXPECT_EQ(windows + 3, MessageOnlyWindowsOfThisProcess()) << "the split, print and load managers";
    EXPECT_EQ(1, engine->BlockSize()) << "a Block below 1 counts as 1";
    {
      CSplitPageStrategyHandler handler(&sink);
      SplitRequest request;
      request.lineWidth = 300;
      request.pageHeight = 300;
      request.fontSize = 14;
      request.lineHeight = 19;
      // 200000 lines of 9 characters make 1.8 million characters, enough work for the split to be
      // still running when its first batch arrives.
      for (int i = 0; i < 200000; ++i) request.text += L"abc def\r\n";
      handler.StartSplit(request);
      EXPECT_EQ(3, engine->SplitTasks().GetMaxRunning());
      ASSERT_TRUE(PumpUntil([&] { return sink.batches > 0; }));
      EXPECT_GT(ThreadsOfThisProcess(), threads);
    }
    // The handler has just gone out of scope while the engine is still held, so it is the
    // handler's end that stops the task, not the engine's.
    EXPECT_EQ(0u, engine->SplitTasks().RunningCount());
  }
  EXPECT_EQ(nullptr, CTxtEngine::Current());
  // The managers' windows must be gone as soon as the holder is; only the threads are given time,
  // up to 30 seconds.
  EXPECT_EQ(windows, MessageOnlyWindowsOfThisProcess());
  // A stopped task's thread may still be on its way out on a busy machine.
  PumpUntil([&] { return ThreadsOfThisProcess() == threads; }, 30000);
  EXPECT_EQ(threads, ThreadsOfThisProcess());
}

}  // namespace
