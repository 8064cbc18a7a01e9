// FolianVesp.exe itself under Wine: a start without its component base, and later starts
// handing their command line over to a running reader (seen in the reader's log through the
// log receiver, the book's first page shown by the engine, and its main window coming back). These use the reader's own
// single-instance names: the CTest lock `reader_instance`.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ProgramTestSupport.h"
#include "WindowShot.h"
#include "app/ProgramStart.h"
#include "app/SingleInstance.h"
#include "kit/Handles.h"
#include "zvtests/LogReceiver.h"

namespace {

using programtest::ProgramFolder;
using programtest::TempFolder;

using programtest::StartProgram;
using programtest::WaitExit;

struct Found {
  DWORD pid;
  const wchar_t* className;
  HWND window;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  auto* f = reinterpret_cast<Found*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  if (owner == f->pid && std::wstring(name) == f->className) {
    f->window = window;
    return FALSE;
  }
  return TRUE;
}

// A top-level window of a process by class name.
HWND WindowOf(DWORD pid, const wchar_t* className) {
  Found found{pid, className, nullptr};
  ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

// Waits serving this program's messages: a started program may send to every top-level window.
HWND WaitWindow(DWORD pid, const wchar_t* className, DWORD ms, bool visible) {
  HWND window = nullptr;
  programtest::PumpUntil(
      [&] {
        window = WindowOf(pid, className);
        return window && (!visible || ::IsWindowVisible(window));
      },
      ms);
  return window && (!visible || ::IsWindowVisible(window)) ? window : nullptr;
}

std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

// Ends a running reader: the tray's Exit, and when the main window's exit does not end the
// loop, a quit message to its thread.
void EndReader(const kit::CHandle& process, DWORD threadId) {
  if (HWND tray = WindowOf(::GetProcessId(process.Get()), L"FolianVespTrayWnd"))
    ::PostMessageW(tray, WM_COMMAND, 3602, 0);
  if (WaitExit(process, 5000) == STILL_ACTIVE) ::PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  EXPECT_EQ(0u, WaitExit(process, 20000));
}

// An installed copy in a folder of its own: the program and every library, ZVComBase.dll
// unless left out, and with a layout, the theme with that text as its main.xml ("-": none).
void CopyInstallation(const TempFolder& copy, bool withBase, const char* mainLayout) {
  const std::wstring program = ProgramFolder();
  ASSERT_TRUE(::CopyFileW((program + L"\\FolianVesp.exe").c_str(),
                          copy.File(L"FolianVesp.exe").c_str(), FALSE));
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((program + L"\\*.dll").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  do {
    if (!withBase && _wcsicmp(found.cFileName, L"ZVComBase.dll") == 0) continue;
    ::CopyFileW((program + L"\\" + found.cFileName).c_str(), copy.File(found.cFileName).c_str(),
                FALSE);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  if (!mainLayout) return;
  const std::string layout = mainLayout;
  const std::wstring theme = copy.File(L"themes\\default");
  ::CreateDirectoryW(copy.File(L"themes").c_str(), nullptr);
  ::CreateDirectoryW(theme.c_str(), nullptr);
  search = ::FindFirstFileW((program + L"\\themes\\default\\*.xml").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  do {
    ::CopyFileW((program + L"\\themes\\default\\" + found.cFileName).c_str(),
                (theme + L"\\" + found.cFileName).c_str(), FALSE);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // "-": no main.xml at all.
  if (layout == "-")
    ::DeleteFileW((theme + L"\\main.xml").c_str());
  else
    ASSERT_TRUE(programtest::WriteText(theme + L"\\main.xml", layout));
}

// Runs the copy; the one message box it shows (caption and text), OK pressed; its exit code.
DWORD RunToItsBox(const TempFolder& copy, const wchar_t* shotName, std::wstring* caption,
                  std::wstring* message) {
  kit::CHandle process = StartProgram(copy.File(L"FolianVesp.exe"), L"");
  EXPECT_TRUE(process.Valid());
  if (!process.Valid()) return STILL_ACTIVE;
  HWND box = WaitWindow(::GetProcessId(process.Get()), L"#32770", 60000, true);
  EXPECT_NE(nullptr, box) << "a message box";
  if (box) {
    *caption = TextOf(box);
    HWND text = ::FindWindowExW(box, nullptr, L"Static", nullptr);
    while (text && TextOf(text).empty()) text = ::FindWindowExW(box, text, L"Static", nullptr);
    if (text) *message = TextOf(text);
    // Only OK.
    EXPECT_NE(nullptr, ::GetDlgItem(box, IDOK));
    EXPECT_EQ(nullptr, ::GetDlgItem(box, IDCANCEL));
    testshot::SaveBmp(testshot::CaptureWindow(box), testshot::TestsFolderFile(shotName));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  return WaitExit(process, 20000);
}

TEST(ReaderRun, WithoutItsComponentBaseTheProgramSaysSoAndEndsWithZero) {
  TempFolder copy(L"nocombase");
  CopyInstallation(copy, false, nullptr);
  std::wstring caption, message;
  EXPECT_EQ(0u, RunToItsBox(copy, L"program_start_failed.bmp", &caption, &message));
  EXPECT_EQ(kStartFailedCaption, caption);
  EXPECT_EQ(kStartFailedText, message);
  EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"FolianVespTray")) << "nothing else ran";
}

TEST(ReaderRun, AMainWindowThatCannotBeBuiltIsSaidAndTheProgramEnds) {
  for (const char* layout : {"<div", "-"}) {
    TempFolder copy(L"nomain");
    CopyInstallation(copy, true, layout);
    std::wstring caption, message;
    EXPECT_EQ(0u, RunToItsBox(copy, L"program_no_main_window.bmp", &caption, &message)) << layout;
    EXPECT_EQ(kStartFailedCaption, caption) << layout;
    EXPECT_EQ(kNoMainWindowText, message) << layout;
    EXPECT_EQ(nullptr, ::FindWindowW(nullptr, L"FolianVespTray")) << "the tray went too";
  }
}

// The text engine's line at every page it shows.
const wchar_t kPageShown[] = L"first show complete";

class RunningReader : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_receiver.Start());
    // The reader logs only with the switch file beside it.
    ASSERT_TRUE(programtest::WriteText(m_switch, ""));
    ASSERT_TRUE(programtest::WriteText(m_book.File(L"hand-over.txt"),
                                       "\xe7\xac\xac\xe4\xb8\x80\xe7\xab\xa0\r\nhand-over\r\n"));
  }
  void TearDown() override {
    ::DeleteFileW(m_switch.c_str());
    m_receiver.Stop();
  }
  // The first reader, its main window shown.
  void StartFirst() {
    m_first = StartProgram(m_program, L"", &m_firstThread);
    ASSERT_TRUE(m_first.Valid());
    m_main = WaitWindow(::GetProcessId(m_first.Get()), L"BkDialog", 60000, true);
    ASSERT_NE(nullptr, m_main) << "the main window";
  }
  size_t CountTexts(const std::wstring& part) const {
    size_t n = 0;
    for (const auto& entry : m_receiver.Entries())
      if (entry.processId == ::GetProcessId(m_first.Get()) &&
          entry.text.find(part) != std::wstring::npos)
        ++n;
    return n;
  }
  bool WaitCount(const std::wstring& part, size_t count, DWORD ms) const {
    const DWORD start = ::GetTickCount();
    while (CountTexts(part) < count) {
      if (::GetTickCount() - start >= ms) return false;
      ::Sleep(20);
    }
    return true;
  }

  zvtests::CLogReceiver m_receiver;
  const std::wstring m_program = ProgramFolder() + L"\\FolianVesp.exe";
  const std::wstring m_switch = ProgramFolder() + L"\\enable_reader_log";
  TempFolder m_book{L"handbook"};
  kit::CHandle m_first;
  DWORD m_firstThread = 0;
  HWND m_main = nullptr;
};

TEST_F(RunningReader, LaterStartsHandOverTheirDocumentsAndBringTheWindowBack) {
  StartFirst();
  const std::wstring book = m_book.File(L"hand-over.txt");
  struct Row {
    std::wstring arguments;
    const wchar_t* logged;  // what the first reader's tray logs; null: it gets no text at all
    bool opens;             // the book's first page is shown in the first reader
  } rows[] = {
      {L"\"" + book + L"\"", L"characters handed over", true},
      {L"", nullptr, false},
      {L"/autostart", L"switch text ignored", false},
  };
  for (const Row& row : rows) {
    ::ShowWindow(m_main, SW_HIDE);
    const size_t before = row.logged ? CountTexts(row.logged) : 0;
    const size_t copies = CountTexts(L"CTrayWnd::OnCopyData");
    const size_t pages = CountTexts(kPageShown);
    kit::CHandle later = StartProgram(m_program, row.arguments);
    ASSERT_TRUE(later.Valid());
    EXPECT_EQ(0u, WaitExit(later, 30000)) << "a later start ends at once";
    if (row.logged) {
      EXPECT_TRUE(WaitCount(row.logged, before + 1, 10000)) << row.logged;
    } else {
      ::Sleep(300);
      EXPECT_EQ(copies, CountTexts(L"CTrayWnd::OnCopyData")) << "nothing handed over";
    }
    const DWORD start = ::GetTickCount();
    while (!::IsWindowVisible(m_main) && ::GetTickCount() - start < 10000) ::Sleep(20);
    EXPECT_TRUE(::IsWindowVisible(m_main)) << "shown again";
    if (row.opens) {
      EXPECT_TRUE(WaitCount(kPageShown, pages + 1, 20000)) << "the book's first page";
    } else {
      EXPECT_EQ(pages, CountTexts(kPageShown)) << "nothing opened";
    }
  }
  EndReader(m_first, m_firstThread);
}

TEST_F(RunningReader, AStartWhileTheFirstBuildsItsWindowIsHandedOverOnceItExists) {
  m_first = StartProgram(m_program, L"", &m_firstThread);
  ASSERT_TRUE(m_first.Valid());
  const DWORD start = ::GetTickCount();
  while (!MutexExists(kReaderInstance.mutex) && ::GetTickCount() - start < 30000) ::Sleep(5);
  ASSERT_TRUE(MutexExists(kReaderInstance.mutex));
  // At once: the first is still loading its modules and theme.
  kit::CHandle later = StartProgram(m_program, L"\"" + m_book.File(L"hand-over.txt") + L"\"");
  ASSERT_TRUE(later.Valid());
  EXPECT_EQ(0u, WaitExit(later, 60000));
  EXPECT_TRUE(WaitCount(L"characters handed over", 1, 10000));
  m_main = WaitWindow(::GetProcessId(m_first.Get()), L"BkDialog", 20000, true);
  EXPECT_NE(nullptr, m_main);
  EXPECT_TRUE(WaitCount(kPageShown, 1, 20000)) << "the handed-over book's first page";
  EndReader(m_first, m_firstThread);
}

}  // namespace
