// Full screen in FolianVesp.exe itself: the page over the whole monitor above the main window,
// its tool bar, and the way back into the tab. Seen from outside: the reader's windows in
// their z-order, what the screen shows and the reader's log.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"
#include "WindowShot.h"
#include "kit/Handles.h"
#include "zvtests/LogReceiver.h"

namespace {

using programtest::ProgramFolder;

// The reader started with `arguments`, as the README's run command starts it.
kit::CHandle StartProgram(const std::wstring& arguments, DWORD* threadId = nullptr) {
  return programtest::StartProgram(ProgramFolder() + L"\\FolianVesp.exe", arguments, threadId);
}
using programtest::WaitExit;

struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && ::IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of a process, topmost first.
std::vector<HWND> WindowsOf(DWORD pid) {
  Search search{pid, {}};
  ::EnumWindows(&Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring TitleOf(HWND window) {
  wchar_t text[512] = {};
  ::GetWindowTextW(window, text, 512);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t text[128] = {};
  ::GetClassNameW(window, text, 128);
  return text;
}

template <class F>
bool WaitFor(F done, DWORD ms) {
  return programtest::PumpUntil([&] { return done(); }, ms);
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// One line a window: what a failing run needs to see of the reader's windows.
std::string Describe(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  char line[400];
  std::string title;
  for (wchar_t c : TitleOf(window)) title += c < 128 ? static_cast<char>(c) : '?';
  std::string cls;
  for (wchar_t c : ClassOf(window)) cls += static_cast<char>(c);
  snprintf(line, sizeof(line), "%p %s \"%s\" (%ld,%ld)-(%ld,%ld) style %08lx ex %08lx owner %p\n",
           static_cast<void*>(window), cls.c_str(), title.c_str(), r.left, r.top, r.right,
           r.bottom, static_cast<unsigned long>(::GetWindowLongW(window, GWL_STYLE)),
           static_cast<unsigned long>(::GetWindowLongW(window, GWL_EXSTYLE)),
           static_cast<void*>(::GetWindow(window, GW_OWNER)));
  return line;
}

std::string DescribeAll(DWORD pid) {
  std::string text;
  for (HWND w : WindowsOf(pid)) {
    text += Describe(w);
    for (HWND child = ::GetWindow(w, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      text += "    " + Describe(child);
  }
  return text;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  return programtest::WriteText(path, bytes);
}

// The page's text in a part of a capture: mostly the light page, with the thousands of dark
// pixels of its lines on it. What no window drew on is black, and an empty page has no ink.
bool ShowsPageText(const testshot::Picture& shot, const RECT& part) {
  size_t light = 0, ink = 0, all = 0;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x, ++all) {
      const DWORD c = shot.At(x, y);
      const DWORD sum = (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
      if (sum >= 3 * 200) ++light;
      else if (sum < 3 * 110) ++ink;
    }
  return all > 0 && light * 2 > all && ink > 5000;
}

// Pixels of a part that are the screen's black: what no window has drawn on.
size_t BlackIn(const testshot::Picture& shot, const RECT& part) {
  size_t black = 0;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x)
      if ((shot.At(x, y) & 0xFFFFFF) == 0) ++black;
  return black;
}

RECT Middle(const testshot::Picture& shot) {
  return RECT{shot.width / 4, shot.height / 4, shot.width * 3 / 4, shot.height * 3 / 4};
}

// The picture of the screen shows a page over the whole monitor: text in the middle, and the
// page's desk in the corners where nothing of the main window may be (the main window is
// placed in the monitor's middle).
bool ShowsThePageFullScreen(const testshot::Picture& shot) {
  if (shot.width <= 0) return false;
  const RECT corners[] = {{0, shot.height - 40, 200, shot.height - 10},
                          {shot.width - 200, shot.height - 40, shot.width - 40, shot.height - 10}};
  for (const RECT& corner : corners)
    if (BlackIn(shot, corner) > 0) return false;
  return ShowsPageText(shot, Middle(shot));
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
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void PostKey(HWND window, WPARAM vk) {
  ::PostMessageW(window, WM_KEYDOWN, vk, 0);
  ::PostMessageW(window, WM_KEYUP, vk, 0);
}

class FullScreenRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_receiver.Start());
    ASSERT_TRUE(WriteFileBytes(m_switch, ""));  // the reader logs only with this file beside it
  }
  void TearDown() override {
    if (m_reader.Valid() && WaitExit(m_reader, 0) == STILL_ACTIVE) {
      if (HWND tray = ::FindWindowW(nullptr, L"FolianVespTray"))
        ::PostMessageW(tray, WM_COMMAND, 3602, 0);
      if (WaitExit(m_reader, 10000) == STILL_ACTIVE) ::PostThreadMessageW(m_thread, WM_QUIT, 0, 0);
      EXPECT_EQ(0u, WaitExit(m_reader, 30000)) << "the reader ends";
    }
    ::DeleteFileW(m_switch.c_str());
    m_receiver.Stop();
  }

  // Starts the reader on the sample book and waits for its main window with the page drawn.
  void StartOnTheSampleBook() {
    const std::wstring book = ProgramFolder() + L"\\data\\sample-book.txt";
    m_reader = StartProgram(L"\"" + book + L"\"", &m_thread);
    ASSERT_TRUE(m_reader.Valid());
    m_pid = ::GetProcessId(m_reader.Get());
    ASSERT_TRUE(WaitFor(
        [&] {
          for (HWND w : WindowsOf(m_pid))
            if (TitleOf(w).find(L"sample-book") == 0) m_main = w;
          return m_main != nullptr;
        },
        60000))
        << "a main window titled by the sample book";
    ASSERT_TRUE(m_receiver.WaitForText(L"#End:TraceOpenBook_UI_After_Open", 30000));
  }
  testshot::Picture Shot(HWND window) { return testshot::CaptureScreenOf(window); }
  // Brings the main window to the front, asking again while another window keeps it.
  bool Front() {
    return WaitFor(
        [&] {
          if (::GetForegroundWindow() == m_main) return true;
          ::SetForegroundWindow(m_main);
          programtest::PumpFor(200);
          return ::GetForegroundWindow() == m_main;
        },
        15000);
  }

  // The reader's window over the whole monitor other than the main window, or null.
  HWND FullScreenWindow() {
    const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    for (HWND window : WindowsOf(m_pid)) {
      RECT r{};
      ::GetWindowRect(window, &r);
      if (window != m_main && r.right - r.left >= w && r.bottom - r.top >= h) return window;
    }
    return nullptr;
  }
  // Waits for full screen to come: the window over the monitor, above the main window, and
  // the page drawn on the screen over all of it.
  HWND WaitFullScreen(const char* how) {
    HWND full = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (full = FullScreenWindow()) != nullptr; }, 15000))
        << how << ": a window over the monitor\n" << DescribeAll(m_pid);
    if (!full) return nullptr;
    std::vector<HWND> order = WindowsOf(m_pid);
    const auto at = [&](HWND w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(at(full), at(m_main)) << how << ": above the main window\n" << DescribeAll(m_pid);
    testshot::Picture shot;
    EXPECT_TRUE(WaitFor([&] { return ShowsThePageFullScreen(shot = Shot(full)); }, 20000))
        << how << ": the page drawn over the monitor\n" << DescribeAll(m_pid);
    m_lastShot = shot;
    return full;
  }
  // Waits for full screen to go and the page to be back in its tab.
  void WaitWindowed(HWND full, const char* how) {
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(full) || !::IsWindowVisible(full); }, 20000))
        << how << ": the full-screen window goes";
    EXPECT_TRUE(WaitFor(
        [&] {
          const testshot::Picture shot = Shot(m_main);
          return ShowsPageText(shot, Middle(shot));
        },
        20000))
        << how << ": the page back in the main window";
  }
  // The full-screen tool bar: a visible window of the reader at the bottom of the monitor.
  HWND ToolBar() {
    const int h = ::GetSystemMetrics(SM_CYSCREEN);
    for (HWND window : WindowsOf(m_pid)) {
      RECT r{};
      ::GetWindowRect(window, &r);
      if (r.bottom > h - 120 && r.top < h && r.right - r.left > 100 && r.bottom - r.top < 100)
        return window;
    }
    return nullptr;
  }

  zvtests::CLogReceiver m_receiver;
  const std::wstring m_switch = ProgramFolder() + L"\\enable_reader_log";
  kit::CHandle m_reader;
  DWORD m_thread = 0;
  DWORD m_pid = 0;
  HWND m_main = nullptr;
  testshot::Picture m_lastShot;
};

}  // namespace

TEST_F(FullScreenRun, F11AndTheToolBarBringThePageOverTheMonitorAndEscAndF11TakeItBack) {
  StartOnTheSampleBook();
  // The tool bar's full-screen button 3007, in the main window's client area (main.xml).
  const POINT button{521, 52};
  struct Row {
    const char* how;
    bool byButton;
    WPARAM leave;
  } rows[] = {{"F11, then Esc", false, VK_ESCAPE},
              {"F11, then F11", false, VK_F11},
              {"the tool bar's button, then Esc", true, VK_ESCAPE}};
  for (const Row& row : rows) {
    const char* how = row.how;
    const WPARAM leave = row.leave;
    // In front, as a user has it (posted input needs no focus).
    Front();
    programtest::PumpFor(2000);
    if (row.byButton)
      programtest::Click(m_main, button);
    else
      PostKey(m_main, VK_F11);
    HWND full = WaitFullScreen(how);
    if (!full) return;
    EXPECT_TRUE(WaitFor([&] { return ToolBar() != nullptr; }, 10000)) << how << ": the tool bar";
    if (leave == VK_ESCAPE) {
      // The bar shows once the page's tip has gone.
      programtest::PumpFor(1500);
      testshot::SaveBmp(Shot(full), testshot::TestsFolderFile(L"program-full-screen-bar.bmp"));
    }
    PostKey(full, leave);
    WaitWindowed(full, how);
  }
  testshot::SaveBmp(Shot(m_main), testshot::TestsFolderFile(L"program-after-full-screen.bmp"));
}

// Typed keys reach the reader in front like posted ones: F11 and Esc through the main window's
// and the full-screen window's filters, Ctrl+F to the search box. (Another process holding one
// of them as a system-wide hot key takes it before any window: the lock `hotkeys`.)
TEST_F(FullScreenRun, TypedKeysReachTheReaderInFront) {
  StartOnTheSampleBook();
  programtest::PumpFor(2000);
  // Other programs may take the front between a look and a key: the key is typed again, in
  // front, only when no full screen came of it.
  for (int attempt = 0; attempt < 3 && !FullScreenWindow(); ++attempt) {
    ASSERT_TRUE(Front());
    Key(VK_F11);
    WaitFor([&] { return FullScreenWindow() != nullptr; }, 8000);
  }
  HWND full = WaitFullScreen("typed F11");
  if (!full) return;
  const auto gone = [&] { return !::IsWindow(full) || !::IsWindowVisible(full); };
  for (int attempt = 0; attempt < 3 && !gone(); ++attempt) {
    if (::GetForegroundWindow() != full) ::SetForegroundWindow(full);
    Key(VK_ESCAPE);
    WaitFor(gone, 6000);
  }
  WaitWindowed(full, "typed Esc");

  const std::vector<HWND> before = WindowsOf(m_pid);
  RECT main{};
  ::GetWindowRect(m_main, &main);
  HWND box = nullptr;
  const auto searchBox = [&] {
    for (HWND w : WindowsOf(m_pid)) {
      RECT r{};
      ::GetWindowRect(w, &r);
      if (std::find(before.begin(), before.end(), w) == before.end() && r.left > main.left &&
          r.right <= main.right && r.top > main.top && r.bottom < main.bottom)
        box = w;
    }
    return box != nullptr;
  };
  for (int attempt = 0; attempt < 3 && !searchBox(); ++attempt) {
    ASSERT_TRUE(Front());
    Key('F', true);
    WaitFor(searchBox, 6000);
  }
  EXPECT_NE(nullptr, box) << "typed Ctrl+F: the search box\n" << DescribeAll(m_pid);
}

// A later start hands its book over after a full-screen session: the first reader's title
// names it and its page shows.
TEST_F(FullScreenRun, AHandOverAfterFullScreenShowsItsBook) {
  StartOnTheSampleBook();
  programtest::PumpFor(1000);
  PostKey(m_main, VK_F11);
  HWND full = WaitFullScreen("F11");
  if (!full) return;
  PostKey(full, VK_ESCAPE);
  WaitWindowed(full, "Esc");

  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::wstring second = std::wstring(temp) + L"full-screen-second.txt";
  ASSERT_TRUE(WriteFileBytes(second, "\xEF\xBB\xBF\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0\r\n"
                                     "A second book, handed over after full screen.\r\n"));
  kit::CHandle later = StartProgram(L"\"" + second + L"\"");
  ASSERT_TRUE(later.Valid());
  EXPECT_EQ(0u, WaitExit(later, 30000)) << "the later start ends at once";
  EXPECT_TRUE(WaitFor([&] { return TitleOf(m_main).find(L"full-screen-second") == 0; }, 20000))
      << "the first reader names the handed-over book: \"" << Narrow(TitleOf(m_main)) << "\"\n" << DescribeAll(m_pid);
  ::DeleteFileW(second.c_str());
}
