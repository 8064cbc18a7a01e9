// One run of the reader as its README starts it: FolianVesp.exe on the sample book. The first
// page shows, pages turn by keys, a second start hands its document over, full screen comes
// and goes, and the reader ends on its tray's Exit. Each step is seen from outside: the
// program's windows, what the screen shows of them and the reader's log.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "WindowShot.h"
#include "kit/Handles.h"
#include "zvtests/LogReceiver.h"

namespace {

std::wstring TestsFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring text(path);
  return text.substr(0, text.rfind(L'\\'));
}
std::wstring ProgramFolder() { return TestsFolder() + L"\\..\\program"; }

kit::CHandle Start(const std::wstring& arguments) {
  const std::wstring program = ProgramFolder() + L"\\FolianVesp.exe";
  std::wstring line = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info))
    return kit::CHandle();
  kit::CHandle thread(info.hThread);
  return kit::CHandle(info.hProcess);
}

DWORD WaitExit(const kit::CHandle& process, DWORD ms) {
  if (WaitForSingleObject(process.Get(), ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  } while (GetTickCount() - start < ms);
}

template <class F>
bool WaitFor(F done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    Pump(20);
  }
  return true;
}

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM p) {
  auto* search = reinterpret_cast<WindowSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of a process.
std::vector<HWND> WindowsOf(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WriteFile(const std::wstring& path, const std::string& bytes) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                    nullptr));
  DWORD written = 0;
  return file.Valid() && ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                     &written, nullptr) && written == bytes.size();
}

std::wstring TitleOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// Brings the reader's window to the front so that typed keys reach it.
bool Front(HWND window) {
  SetForegroundWindow(window);
  return WaitFor([&] { return GetForegroundWindow() == window; }, 3000);
}

void Key(WORD vk, bool ctrl = false) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (ctrl) add(VK_CONTROL, false);
  add(vk, false);
  add(vk, true);
  if (ctrl) add(VK_CONTROL, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(150);
}

// How many colours the middle of a capture holds: a page of text has many, an empty view few.
size_t ColoursInMiddle(const testshot::Picture& shot) {
  std::set<DWORD> colours;
  for (int y = shot.height / 4; y < shot.height * 3 / 4; y += 2)
    for (int x = shot.width / 4; x < shot.width * 3 / 4; x += 2) colours.insert(shot.At(x, y));
  return colours.size();
}

bool SameMiddle(const testshot::Picture& a, const testshot::Picture& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = a.height / 4; y < a.height * 3 / 4; ++y)
    for (int x = a.width / 4; x < a.width * 3 / 4; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

class ReaderAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_receiver.Start());
    ASSERT_TRUE(WriteFile(m_switch, ""));  // the reader logs only with this file beside it
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_second = std::wstring(temp) + L"acceptance-second.txt";
    ASSERT_TRUE(WriteFile(m_second,
                          "\xEF\xBB\xBF\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0\r\n"
                          "A short second book, handed over by a second start.\r\n"));
  }
  void TearDown() override {
    DeleteFileW(m_switch.c_str());
    DeleteFileW(m_second.c_str());
    m_receiver.Stop();
  }
  bool Logged(const std::wstring& part, DWORD ms) { return m_receiver.WaitForText(part, ms); }

  zvtests::CLogReceiver m_receiver;
  std::wstring m_switch = ProgramFolder() + L"\\enable_reader_log";
  std::wstring m_second;
};

TEST_F(ReaderAcceptance, TheSampleBookIsReadAsTheReadmeStartsIt) {
  const std::wstring book = ProgramFolder() + L"\\data\\sample-book.txt";
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(book.c_str())) << "the sample book ships";
  kit::CHandle reader = Start(L"\"" + book + L"\"");
  ASSERT_TRUE(reader.Valid());
  const DWORD pid = GetProcessId(reader.Get());

  // The main window, titled by the book, with its first page painted.
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid))
          if (TitleOf(w).find(L"sample-book") == 0) main = w;
        return main != nullptr;
      },
      60000))
      << "a main window titled by the sample book";
  ASSERT_TRUE(Logged(L"#End:TraceOpenBook_UI_After_Open", 30000));
  Front(main);
  testshot::Picture first;
  const bool shown = WaitFor(
      [&] {
        first = testshot::CaptureScreenOf(main);
        return ColoursInMiddle(first) > 8;
      },
      20000);
  testshot::SaveBmp(first, testshot::TestsFolderFile(L"acceptance-first-page.bmp"));
  ASSERT_TRUE(shown) << "the first page shows text";

  // Pages turn by keys (once the layout has settled, so that only the key changes the page).
  Pump(2000);
  first = testshot::CaptureScreenOf(main);
  Key(VK_NEXT);
  Key(VK_NEXT);
  testshot::Picture turned;
  EXPECT_TRUE(WaitFor(
      [&] {
        turned = testshot::CaptureScreenOf(main);
        return !SameMiddle(first, turned);
      },
      5000))
      << "Page Down shows other pages";
  testshot::SaveBmp(turned, testshot::TestsFolderFile(L"acceptance-turned.bmp"));

  // A second start hands its document over and ends; the first shows it in a tab.
  kit::CHandle second = Start(L"\"" + m_second + L"\"");
  ASSERT_TRUE(second.Valid());
  EXPECT_EQ(0u, WaitExit(second, 30000)) << "the second start ends at once";
  EXPECT_TRUE(WaitFor([&] { return TitleOf(main).find(L"acceptance-second") == 0; }, 20000))
      << "the first reader shows the handed-over book";

  // Full screen by its key (posted: the command routing of the reader's own loop is under test,
  // and typed keys reach another process unreliably under Xvfb), and back with Esc.
  PostMessageW(main, WM_KEYDOWN, VK_F11, 0);
  PostMessageW(main, WM_KEYUP, VK_F11, 0);
  HWND full = nullptr;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_TRUE(WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid)) {
          RECT r{};
          GetWindowRect(w, &r);
          if (w != main && r.right - r.left >= screenW && r.bottom - r.top >= screenH) full = w;
        }
        return full != nullptr;
      },
      10000))
      << "F11: the full-screen window covers the monitor";
  if (full) {
    Pump(500);
    testshot::SaveBmp(testshot::CaptureScreenOf(full),
                      testshot::TestsFolderFile(L"acceptance-full-screen.bmp"));
    PostMessageW(full, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(full, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(full); }, 10000)) << "Esc leaves it";
  }

  // The tray's Exit ends the reader.
  if (HWND tray = FindWindowW(nullptr, L"FolianVespTray")) PostMessageW(tray, WM_COMMAND, 3602, 0);
  EXPECT_EQ(0u, WaitExit(reader, 30000));
}

}  // namespace
