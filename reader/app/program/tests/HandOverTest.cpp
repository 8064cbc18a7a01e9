// The single instance between real processes: this test program started again as a first
// instance (tray window, a main window after a delay) and as later starts with a command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ProgramTestSupport.h"
#include "app/SingleInstance.h"
#include "kit/Handles.h"

namespace {

using programtest::ReadText;
using programtest::TempFolder;
using programtest::TestNames;
using programtest::UniqueNames;

std::wstring SelfPath() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

std::wstring Quote(const std::wstring& text) { return L"\"" + text + L"\""; }

kit::CHandle Spawn(const std::wstring& arguments) {
  std::wstring line = Quote(SelfPath()) + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
    return kit::CHandle();
  kit::CHandle thread(info.hThread);
  return kit::CHandle(info.hProcess);
}

using programtest::WaitExit;

bool WaitForLine(const std::wstring& file, const std::string& line, DWORD ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (ReadText(file).find(line + "\n") != std::string::npos) return true;
    if (::GetTickCount() - start >= ms) return false;
    ::Sleep(20);
  }
}

size_t Count(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line + "\n"); at != std::string::npos; at = text.find(line + "\n", at + 1))
    ++n;
  return n;
}

class HandOver : public ::testing::Test {
 protected:
  void TearDown() override {
    // The first instances end when their tray window goes.
    for (auto& started : m_firsts) {
      ::PostMessageW(::FindWindowW(nullptr, started.second.c_str()), WM_CLOSE, 0, 0);
      EXPECT_NE(STILL_ACTIVE, WaitExit(started.first, 30000));
    }
  }
  // The first instance: main window after `mainDelay`, alive for `lifetime`.
  HANDLE StartFirst(const TestNames& names, DWORD mainDelay, DWORD lifetime, DWORD hang = 0) {
    std::wstring args = L"--first " + Quote(names.mutex) + L" " + Quote(names.tray) + L" " +
                        std::to_wstring(mainDelay) + L" " + Quote(Out()) + L" " +
                        std::to_wstring(lifetime);
    if (hang) args += L" " + std::to_wstring(hang);
    m_firsts.emplace_back(Spawn(args), names.tray);
    EXPECT_TRUE(m_firsts.back().first.Valid());
    EXPECT_TRUE(WaitForLine(Out(), "started", 20000));
    return m_firsts.back().first.Get();
  }
  // A later start; it calls a wait longer than slowMs slow (it used to give up then).
  kit::CHandle StartLater(const TestNames& names, const std::wstring& commandLine,
                          DWORD slowMs = 3000) {
    ::SetEnvironmentVariableW(programtest::kCommandLineVariable, commandLine.c_str());
    return Spawn(L"--start " + Quote(names.mutex) + L" " + Quote(names.tray) + L" " +
                 std::to_wstring(slowMs));
  }
  std::wstring Out() const { return m_folder.File(L"first.txt"); }
  std::string Seen() const { return ReadText(Out()); }

  TempFolder m_folder{L"handover"};
  std::vector<std::pair<kit::CHandle, std::wstring>> m_firsts;
};

TEST_F(HandOver, LaterStartsHandTheirTextOverAndShowTheFirstWindow) {
  const TestNames names = UniqueNames(L"args");
  StartFirst(names, 0, 120000);
  ASSERT_TRUE(WaitForLine(Out(), "main", 20000));
  struct Row {
    const wchar_t* commandLine;
    const char* opened;  // the line the first instance must see; null: nothing opened
  } rows[] = {
      {L"C:\\书 库\\山村十二月.txt", "open:C:\\书 库\\山村十二月.txt"},
      {L"\"C:\\a b\\one.txt\" D:\\two.txt", "open:\"C:\\a b\\one.txt\" D:\\two.txt"},
      {L"", nullptr},          // no arguments: only shown
      {L"/autorun", nullptr},  // a switch is never opened
  };
  HWND main = ::FindWindowW(nullptr, L"first instance");
  ASSERT_NE(nullptr, main);
  for (const Row& row : rows) {
    // Hidden first, so every start has to show it again.
    if (::IsWindowVisible(main)) {
      ::ShowWindow(main, SW_HIDE);
      ASSERT_TRUE(WaitForLine(Out(), "hidden", 10000));
    }
    const std::string before = Seen();
    kit::CHandle later = StartLater(names, row.commandLine);
    EXPECT_EQ(11u, WaitExit(later, 20000)) << row.opened;
    const DWORD start = ::GetTickCount();
    while (Count(Seen(), "shown") == Count(before, "shown") && ::GetTickCount() - start < 10000)
      ::Sleep(20);
    const std::string added = Seen().substr(before.size());
    EXPECT_NE(std::string::npos, added.find("shown\n")) << added;
    if (row.opened) {
      EXPECT_NE(std::string::npos, added.find(std::string(row.opened) + "\n")) << added;
    } else {
      EXPECT_EQ(std::string::npos, added.find("open:")) << added;
    }
    programtest::WriteText(Out(), "");
  }
}

TEST_F(HandOver, AStartWhileTheFirstBuildsItsWindowWaitsForIt) {
  const TestNames names = UniqueNames(L"building");
  StartFirst(names, 1500, 120000);
  kit::CHandle later = StartLater(names, L"C:\\late\\book.txt", 10000);
  EXPECT_EQ(11u, WaitExit(later, 20000));
  EXPECT_TRUE(WaitForLine(Out(), "open:C:\\late\\book.txt", 5000)) << Seen();
  // The text came only once the main window existed.
  const std::string seen = Seen();
  EXPECT_LT(seen.find("main\n"), seen.find("open:"));
}

TEST_F(HandOver, AStartBecomesTheFirstWhenTheRunningOneEndsMeanwhile) {
  const TestNames names = UniqueNames(L"ending");
  // A first instance that never gets its main window and ends after a short life.
  HANDLE first = StartFirst(names, 600000, 1500);
  kit::CHandle later = StartLater(names, L"C:\\x.txt", 15000);
  EXPECT_EQ(10u, WaitExit(later.Get(), 30000));
  EXPECT_EQ(0u, WaitExit(first, 10000));
  EXPECT_EQ(std::string::npos, Seen().find("open:"));
}

// A first instance that stops answering for longer than a later start used to wait: the later
// start keeps its document until the first answers again, or opens it itself once the first
// has ended.
TEST_F(HandOver, AHungFirstInstanceGetsTheDocumentOnceItAnswersAgain) {
  const TestNames names = UniqueNames(L"hung");
  StartFirst(names, 0, 120000, 6000);
  ASSERT_TRUE(WaitForLine(Out(), "main", 20000));
  kit::CHandle later = StartLater(names, L"C:\\y.txt", 1500);
  // It does not become a second first instance while the first holds on.
  EXPECT_EQ(11u, WaitExit(later.Get(), 30000));
  EXPECT_TRUE(WaitForLine(Out(), "open:C:\\y.txt", 5000)) << Seen();
}

TEST_F(HandOver, AStartBecomesTheFirstWhenAHungRunningOneEnds) {
  const TestNames names = UniqueNames(L"hungend");
  // Its life is over long before its hang ends: it ends without serving another message.
  HANDLE first = StartFirst(names, 0, 1000, 4000);
  ASSERT_TRUE(WaitForLine(Out(), "main", 20000));
  kit::CHandle later = StartLater(names, L"C:\\z.txt", 1500);
  EXPECT_EQ(10u, WaitExit(later.Get(), 30000));
  EXPECT_EQ(0u, WaitExit(first, 10000));
  EXPECT_EQ(std::string::npos, Seen().find("open:")) << Seen();
}

}  // namespace
