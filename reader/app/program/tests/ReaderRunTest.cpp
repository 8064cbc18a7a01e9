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
#include "app/LastRunNotice.h"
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
    // A test that stopped half-way leaves no reader behind (its boxes would hold the next).
    if (m_first.Valid() && WaitExit(m_first, 0) == STILL_ACTIVE) {
      ::TerminateProcess(m_first.Get(), 1);
      WaitExit(m_first, 10000);
    }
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
  // The first reader readies both document engines as it starts, before any open.
  EXPECT_TRUE(WaitCount(L"document engines ready (2 of 2)", 1, 20000));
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

struct BoxSearch {
  HWND main;
  DWORD pid;
  std::vector<HWND> boxes;
};

BOOL CALLBACK MatchBox(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<BoxSearch*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  if (owner == s->pid && std::wstring(name) == L"BkDialog" && window != s->main &&
      ::IsWindowVisible(window) && ::GetWindow(window, GW_OWNER) == s->main)
    s->boxes.push_back(window);
  return TRUE;
}

// The visible boxes of a modal run over the main window (a password box, a message box).
std::vector<HWND> BoxesOver(HWND main) {
  BoxSearch search{main, 0, {}};
  ::GetWindowThreadProcessId(main, &search.pid);
  ::EnumWindows(&MatchBox, reinterpret_cast<LPARAM>(&search));
  return search.boxes;
}

void TypeKey(WORD vk) {
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = inputs[1].ki.wVk = vk;
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}

// A protected PDF handed over: its password box; the same PDF handed over again while the box
// is up brings that box to the front and opens no second one; a wrong password typed is said,
// and the box cancelled with Esc ends the open without a word.
TEST_F(RunningReader, APasswordBoxComesForwardForASecondHandOverAndACancelSaysNothing) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring tests(self);
  tests.erase(tests.find_last_of(L'\\'));
  const std::wstring pdf = m_book.File(L"locked.pdf");
  ASSERT_TRUE(::CopyFileW((tests + L"\\pdf-fixtures\\password.pdf").c_str(), pdf.c_str(), FALSE));
  StartFirst();
  const auto handOver = [&] {
    const size_t before = CountTexts(L"characters handed over");
    kit::CHandle later = StartProgram(m_program, L"\"" + pdf + L"\"");
    ASSERT_TRUE(later.Valid());
    EXPECT_EQ(0u, WaitExit(later, 30000)) << "a later start ends at once";
    EXPECT_TRUE(WaitCount(L"characters handed over", before + 1, 10000));
  };
  const auto oneBox = [&](DWORD ms) {
    programtest::PumpUntil([&] { return BoxesOver(m_main).size() == 1; }, ms);
    const std::vector<HWND> boxes = BoxesOver(m_main);
    return boxes.size() == 1 ? boxes[0] : nullptr;
  };
  handOver();
  HWND box = oneBox(30000);
  ASSERT_NE(nullptr, box) << "the password box";

  // Another program takes the front, then the same document is handed over again.
  ::SetForegroundWindow(m_main);
  handOver();
  programtest::PumpUntil([&] { return ::GetForegroundWindow() == box; }, 10000);
  EXPECT_EQ(std::vector<HWND>{box}, BoxesOver(m_main)) << "no second password box";
  EXPECT_EQ(box, ::GetForegroundWindow()) << "the first box in front";
  testshot::SaveBmp(testshot::CaptureScreenOf(box),
                    testshot::TestsFolderFile(L"program_password.bmp"));

  // A wrong password: said in a box of its own, then the password box again.
  for (WORD key : {WORD('W'), WORD('R'), WORD('O'), WORD('N'), WORD('G'), WORD(VK_RETURN)})
    TypeKey(key);
  ASSERT_TRUE(programtest::PumpUntil(
      [&] {
        const std::vector<HWND> boxes = BoxesOver(m_main);
        return boxes.size() == 1 && boxes[0] != box;
      },
      20000))
      << "the wrong password is said";
  HWND said = BoxesOver(m_main)[0];
  programtest::PumpUntil([&] { return ::GetForegroundWindow() == said; }, 5000);
  TypeKey(VK_RETURN);
  ASSERT_TRUE(programtest::PumpUntil(
      [&] {
        const std::vector<HWND> boxes = BoxesOver(m_main);
        return boxes.size() == 1 && boxes[0] != said && !::IsWindow(said);
      },
      20000))
      << "the password box again";
  box = BoxesOver(m_main)[0];
  programtest::PumpUntil([&] { return ::GetForegroundWindow() == box; }, 5000);
  TypeKey(VK_ESCAPE);
  ASSERT_TRUE(programtest::PumpUntil([&] { return BoxesOver(m_main).empty(); }, 20000))
      << "Esc cancels the box";
  // Nothing follows: no failure box, no document.
  programtest::PumpFor(3000);
  EXPECT_TRUE(BoxesOver(m_main).empty()) << "a cancel is the user's own choice";
  EXPECT_EQ(std::wstring(L"福莲阅读器轻享版"), TextOf(m_main));
  EndReader(m_first, m_firstThread);
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A crash from outside, as a fault in any of its threads would be: a thread of the reader
// started at an address where nothing is.
bool CrashFromOutside(const kit::CHandle& process) {
  kit::CHandle thread(::CreateRemoteThread(process.Get(), nullptr, 0,
                                           reinterpret_cast<LPTHREAD_START_ROUTINE>(0x10), nullptr, 0,
                                           nullptr));
  return thread.Valid();
}

// A reader that crashed with a book open: its marker survives the crash; the next start opens
// the book again and says once, in the theme's box, that the reader closed unexpectedly; the
// start after a clean end says nothing, and neither does the start after a kill.
TEST_F(RunningReader, ACrashIsToldOnceAtTheNextStartAndItsBooksOpenAgain) {
  const std::wstring marker = CrashMarkerPath().GetString();
  ::DeleteFileW(marker.c_str());
  const std::wstring book = m_book.File(L"hand-over.txt");
  m_first = StartProgram(m_program, L"\"" + book + L"\"", &m_firstThread);
  ASSERT_TRUE(m_first.Valid());
  ASSERT_TRUE(WaitCount(kPageShown, 1, 60000)) << "the book shown";
  ASSERT_TRUE(CrashFromOutside(m_first));
  const DWORD code = WaitExit(m_first, 90000);
  EXPECT_EQ(0xC0000005u, code) << "the reader ended with its fault";
  ASSERT_TRUE(Exists(marker)) << "the marker survives the crash";

  // The next start: the book again, the box over the main window, once.
  StartFirst();
  ASSERT_TRUE(WaitCount(L"LastRunNotice: the last run crashed with 1 documents open", 1, 20000));
  EXPECT_TRUE(WaitCount(L"LastRunNotice: 1 documents opened again", 1, 20000));
  EXPECT_TRUE(WaitCount(kPageShown, 1, 30000)) << "the book opened again";
  ASSERT_TRUE(programtest::PumpUntil([&] { return BoxesOver(m_main).size() == 1; }, 30000))
      << "the notice";
  HWND box = BoxesOver(m_main)[0];
  programtest::PumpUntil([&] { return ::GetForegroundWindow() == box; }, 5000);
  testshot::SaveBmp(testshot::CaptureScreenOf(box),
                    testshot::TestsFolderFile(L"program_crash_notice.bmp"));
  TypeKey(VK_RETURN);
  ASSERT_TRUE(programtest::PumpUntil([&] { return BoxesOver(m_main).empty(); }, 20000));
  EndReader(m_first, m_firstThread);
  EXPECT_FALSE(Exists(marker)) << "a clean end leaves nothing";

  // A clean end, then a kill: neither start after them says anything.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "after a kill" : "after a clean end");
    StartFirst();
    programtest::PumpFor(3000);
    EXPECT_TRUE(BoxesOver(m_main).empty());
    EXPECT_EQ(0u, CountTexts(L"LastRunNotice: the last run crashed"));
    if (round == 0) {
      ::TerminateProcess(m_first.Get(), 9);
      WaitExit(m_first, 10000);
    } else {
      EndReader(m_first, m_firstThread);
    }
  }
}

}  // namespace
