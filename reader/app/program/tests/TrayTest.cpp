// The tray window and the About box as real windows under Xvfb, driven by messages: the
// hand-over record's gates, the tray's messages and commands, its menu placed at the cursor
// and clamped at the screen's edges, the About box's only ways out. Pictures from the real
// theme: program_tray_menu.bmp, program_about.bmp.
#include <gtest/gtest.h>
#include <windows.h>

#include <shellapi.h>

#include <cstddef>
#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ProgramTestSupport.h"
#include "WindowShot.h"
#include "app/AboutDialog.h"
#include "app/ProductValues.h"
#include "app/SingleInstance.h"
#include "app/TrayWnd.h"
#include "ctl/BkMenu.h"
#include "ctl/ControlLayer.h"
#include "dialog/BkDialog.h"
#include "glint/Theme.h"

namespace {

using programtest::Click;
using programtest::PumpFor;
using programtest::PumpUntil;

constexpr UINT kOpenFiles = 4054;

POINT g_cursor{0, 0};
POINT TestCursor() { return g_cursor; }

// The texts posted to the main window since the last call (each freed as the receiver does).
std::vector<std::wstring> TakeOpened(HWND main) {
  std::vector<std::wstring> texts;
  MSG msg;
  while (::PeekMessageW(&msg, main, kOpenFiles, kOpenFiles, PM_REMOVE)) {
    std::unique_ptr<wchar_t[]> text = TakeOpenCommandLine(msg.lParam);
    EXPECT_NE(nullptr, text) << "the tray posts only records of its own";
    if (text) texts.push_back(text.get());
  }
  return texts;
}

// Runs the messages for a while; true when a quit message came among them.
bool PumpSawQuit(DWORD ms) {
  bool quit = false;
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < ms) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) quit = true;
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(5);
  }
  return quit;
}

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring themes = programtest::ProgramFolder() + L"\\themes";
    ASSERT_TRUE(Glint::LoadGlintTheme(themes, L"default"));
    StartControlLayer(themes + L"\\default");
    RECT r{200, 150, 700, 500};
    ASSERT_NE(nullptr, m_main.Create(nullptr, &r, L"main", WS_POPUP, WS_EX_TOOLWINDOW));
    ASSERT_NE(nullptr, m_tray.CreateTray(m_title.c_str()));
    m_tray.SetCursorSource(&TestCursor);
    m_oldMenuCursor = SetMenuCursorSource(&TestCursor);
  }
  void TearDown() override {
    m_tray.DeleteTrayMenu();
    if (m_tray.m_hWnd) ::DestroyWindow(m_tray.m_hWnd);
    if (m_main.m_hWnd) ::DestroyWindow(m_main.m_hWnd);
    PumpFor(20);
    SetMenuCursorSource(m_oldMenuCursor);
    ShutdownControlLayer();
  }
  void AttachMain() {
    m_tray.SetMainWindow(&m_main, [this] { ++m_exits; });
  }
  LRESULT SendRecord(ULONG_PTR dwData, const std::wstring& text, DWORD bytes) {
    COPYDATASTRUCT data{dwData, bytes, const_cast<wchar_t*>(text.data())};
    return ::SendMessageW(m_tray.m_hWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  }

  std::wstring m_title = programtest::UniqueNames(L"tray").tray;
  CBkDialog m_main;
  CTrayWnd m_tray;
  int m_exits = 0;
  BkMenuCursorSource m_oldMenuCursor = nullptr;
};

// Whether the shell holds an icon of `window` (a change is refused for an icon it lacks).
bool ShellHasIcon(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = offsetof(NOTIFYICONDATAW, guidItem);
  data.hWnd = window;
  data.uID = 0;
  data.uFlags = NIF_TIP;
  std::wcsncpy(data.szTip, CTrayWnd::kTipText, 63);
  return ::Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The icon is there with the window, goes with it, and a window that goes at once leaves none
// behind.
TEST_F(Tray, ItsIconComesWithTheWindowAndGoesWithIt) {
  EXPECT_TRUE(ShellHasIcon(m_tray.m_hWnd));
  HWND gone = m_tray.m_hWnd;
  ::DestroyWindow(m_tray.m_hWnd);
  EXPECT_FALSE(ShellHasIcon(gone));

  for (int i = 0; i < 3; ++i) {
    CTrayWnd brief;
    HWND made = brief.CreateTray(programtest::UniqueNames(L"brief-tray").tray.c_str());
    ASSERT_NE(nullptr, made);
    ::DestroyWindow(made);
    EXPECT_FALSE(ShellHasIcon(made)) << i;
  }
}

TEST_F(Tray, HandOverRecordsAreTakenOnlyInTheirOwnForm) {
  const std::wstring path = L"C:\\书\\book.txt";
  const std::wstring withEnd = path + L'\0';
  // Before the main window exists the answer is 0, so the second start sends again.
  EXPECT_EQ(0, SendRecord(0, withEnd, static_cast<DWORD>(withEnd.size() * 2)));
  EXPECT_TRUE(TakeOpened(m_main.m_hWnd).empty());
  AttachMain();

  const std::wstring longest = std::wstring(CTrayWnd::kMaxHandOverChars - 1, L'a') + L'\0';
  const std::wstring tooLong = std::wstring(CTrayWnd::kMaxHandOverChars, L'a') + L'\0';
  const std::wstring inner = std::wstring(L"a.txt") + L'\0' + L"rest" + L'\0';
  struct Row {
    const char* what;
    ULONG_PTR dwData;
    std::wstring text;
    DWORD bytes;
    std::wstring opened;  // empty: nothing posted
  } rows[] = {
      {"the record", 0, withEnd, static_cast<DWORD>(withEnd.size() * 2), path},
      {"another record type", 7, withEnd, static_cast<DWORD>(withEnd.size() * 2), L""},
      {"odd byte count", 0, withEnd, static_cast<DWORD>(withEnd.size() * 2 - 1), L""},
      {"no end inside", 0, withEnd, static_cast<DWORD>(path.size() * 2), L""},
      {"no bytes", 0, withEnd, 0, L""},
      {"a switch", 0, std::wstring(L"/install") + L'\0', 18, L""},
      {"an empty text", 0, std::wstring(1, L'\0'), 2, L""},
      {"the longest text", 0, longest, static_cast<DWORD>(longest.size() * 2), longest.substr(0, longest.size() - 1)},
      {"one character too many", 0, tooLong, static_cast<DWORD>(tooLong.size() * 2), L""},
      {"text up to its first end", 0, inner, static_cast<DWORD>(inner.size() * 2), L"a.txt"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(1, SendRecord(row.dwData, row.text, row.bytes)) << row.what;
    const std::vector<std::wstring> opened = TakeOpened(m_main.m_hWnd);
    if (row.opened.empty()) {
      EXPECT_TRUE(opened.empty()) << row.what;
    } else {
      ASSERT_EQ(1u, opened.size()) << row.what;
      EXPECT_EQ(row.opened, opened[0]) << row.what;
    }
  }
}

TEST_F(Tray, ShowsHidesAndRestoresTheMainWindow) {
  // Without a main window every message is answered and nothing happens.
  EXPECT_EQ(1, ::SendMessageW(m_tray.m_hWnd, MessageHideMainWindow, 0, 0));
  ::SendMessageW(m_tray.m_hWnd, MessageShowMainWindow, 0, 0);
  EXPECT_FALSE(::IsWindowVisible(m_main.m_hWnd));
  AttachMain();
  struct Row {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } shows[] = {
      {"a second start's request", MessageShowMainWindow, 0, 0},
      {"a left click on the icon", MessageTrayIcon, 0, WM_LBUTTONUP},
      {"the menu's Show", WM_COMMAND, CTrayWnd::kShowCommand, 0},
  };
  for (const Row& row : shows) {
    for (bool minimised : {false, true}) {
      if (minimised) {
        ::ShowWindow(m_main.m_hWnd, SW_SHOWMINNOACTIVE);
        ASSERT_TRUE(::IsIconic(m_main.m_hWnd));
      } else {
        EXPECT_EQ(1, ::SendMessageW(m_tray.m_hWnd, MessageHideMainWindow, 0, 0));
        ASSERT_FALSE(::IsWindowVisible(m_main.m_hWnd)) << row.what;
      }
      ::SendMessageW(m_tray.m_hWnd, row.message, row.wParam, row.lParam);
      EXPECT_TRUE(::IsWindowVisible(m_main.m_hWnd)) << row.what << minimised;
      EXPECT_FALSE(::IsIconic(m_main.m_hWnd)) << row.what << minimised;
    }
  }
  // Other mouse messages of the icon do nothing.
  ::SendMessageW(m_tray.m_hWnd, MessageHideMainWindow, 0, 0);
  ::SendMessageW(m_tray.m_hWnd, MessageTrayIcon, 0, WM_MOUSEMOVE);
  ::SendMessageW(m_tray.m_hWnd, MessageTrayIcon, 0, WM_LBUTTONDBLCLK);
  EXPECT_FALSE(::IsWindowVisible(m_main.m_hWnd));
}

TEST_F(Tray, ExitRunsTheMainWindowsExitAndLeavesTheQuitToIt) {
  // No main window yet: the menu's Exit ends the loop itself.
  ::PostMessageW(m_tray.m_hWnd, WM_COMMAND, CTrayWnd::kExitCommand, 0);
  EXPECT_TRUE(PumpSawQuit(100));
  AttachMain();
  // The main window's exit refused (a tool window is up): no quit behind its back.
  ::PostMessageW(m_tray.m_hWnd, WM_COMMAND, CTrayWnd::kExitCommand, 0);
  EXPECT_FALSE(PumpSawQuit(100));
  EXPECT_EQ(1, m_exits);
  // Commands the tray does not know go on to the default procedure.
  ::PostMessageW(m_tray.m_hWnd, WM_COMMAND, 3603, 0);
  EXPECT_FALSE(PumpSawQuit(50));
  EXPECT_EQ(1, m_exits);
}

TEST_F(Tray, MenuOpensAtTheCursorWithinTheScreenAndRunsItsItems) {
  AttachMain();
  const int screenW = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenH = ::GetSystemMetrics(SM_CYSCREEN);
  struct Row {
    POINT cursor;
    bool clampedX, clampedY;
  } rows[] = {
      {{screenW - 20, screenH - 30}, false, false},
      {{3, 4}, true, true},
      {{5, screenH - 10}, true, false},
      {{screenW - 10, 6}, false, true},
  };
  for (const Row& row : rows) {
    g_cursor = row.cursor;
    ::SendMessageW(m_tray.m_hWnd, MessageTrayIcon, 0, WM_RBUTTONUP);
    CBkMenu* menu = m_tray.GetTrayMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd));
    RECT r{};
    ::GetWindowRect(menu->m_hWnd, &r);
    EXPECT_GT(r.right - r.left, 100);
    EXPECT_GT(r.bottom - r.top, 60);
    // The lower right corner at the cursor, unless that would put the menu off the screen.
    if (row.clampedX) {
      EXPECT_EQ(0, r.left);
    } else {
      EXPECT_EQ(row.cursor.x, r.right);
    }
    if (row.clampedY) {
      EXPECT_EQ(0, r.top);
    } else {
      EXPECT_EQ(row.cursor.y, r.bottom);
    }
    EXPECT_TRUE(::GetWindowLongW(menu->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  }
  PumpFor(100);
  CBkMenu* menu = m_tray.GetTrayMenu();
  // What the menu paints: under Wine this process's own reads of the screen show black where
  // its popups are that no window manager has (the display shows them).
  const testshot::Picture picture = testshot::CaptureWindow(menu->m_hWnd);
  testshot::SaveBmp(picture, testshot::TestsFolderFile(L"program_tray_menu.bmp"));
  std::set<DWORD> colours(picture.pixels.begin(), picture.pixels.end());
  EXPECT_GT(colours.size(), 3u) << "the menu drew its rows and texts";

  // Show, then Exit, chosen with the mouse.
  struct Choice {
    int item;
    int exits;
  } choices[] = {{CTrayWnd::kShowCommand, 0}, {CTrayWnd::kExitCommand, 1}};
  for (const Choice& choice : choices) {
    ::ShowWindow(m_main.m_hWnd, SW_HIDE);
    g_cursor = POINT{400, 400};
    ::SendMessageW(m_tray.m_hWnd, MessageTrayIcon, 0, WM_RBUTTONUP);
    menu = m_tray.GetTrayMenu();
    CBkMenuItem* item = CBkMenu::FindMenuItem(menu, choice.item, 0);
    ASSERT_NE(nullptr, item) << choice.item;
    RECT r{};
    item->GetRect(&r);
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    g_cursor = at;
    ::ClientToScreen(menu->m_hWnd, &g_cursor);
    ::SendMessageW(menu->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    ::SendMessageW(menu->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessageW(menu->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    const bool quit = PumpSawQuit(300);
    EXPECT_FALSE(quit);
    EXPECT_EQ(choice.exits, m_exits) << choice.item;
    EXPECT_EQ(choice.item == CTrayWnd::kShowCommand, ::IsWindowVisible(m_main.m_hWnd) != FALSE);
    EXPECT_FALSE(::IsWindowVisible(menu->m_hWnd)) << "a chosen item closes the menu";
  }
}

// An About box driven from inside its modal run: the system's ways to close it first, then
// one of its own controls.
class CScriptedAbout : public CAboutDialog {
 public:
  static constexpr UINT kProbe = WM_APP + 17;
  int OnShow(BOOL show) override {
    if (show) {
      ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      ::PostMessageW(m_hWnd, WM_SYSKEYDOWN, VK_F4, 1 << 29);
      ::PostMessageW(m_hWnd, WM_SYSKEYUP, VK_F4, (1 << 29) | (3u << 30));
      ::PostMessageW(m_hWnd, kProbe, 0, 0);
    }
    return 0;
  }
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                            DWORD dwMsgMapID = 0) override {
    if (uMsg == kProbe && dwMsgMapID == 0) {
      survivedSystemClose = !IsEnded();
      if (capture) {
        picture = testshot::CaptureWindow(m_hWnd);
        testshot::SaveBmp(picture, testshot::TestsFolderFile(L"program_about.bmp"));
        if (CBkWnd* version = FindChildById(kVersionId)) {
          const wchar_t* text = version->GetText();
          versionText = text ? text : L"";
          version->GetRect(&versionRect);
        }
      }
      if (CBkWnd* control = FindChildById(clickId)) {
        RECT r{};
        control->GetRect(&r);
        Click(m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      } else {
        EndDialog(9);
      }
      lResult = 0;
      return TRUE;
    }
    return CAboutDialog::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);
  }
  int clickId = 0;
  bool capture = false;
  bool survivedSystemClose = false;
  testshot::Picture picture;
  std::wstring versionText;
  RECT versionRect{};
};

TEST_F(Tray, AboutBoxEndsOnlyThroughItsControls) {
  for (int id : {CAboutDialog::kOkId, CAboutDialog::kCloseId}) {
    CScriptedAbout about;
    about.clickId = id;
    about.capture = id == CAboutDialog::kOkId;
    EXPECT_EQ(1, about.Run(m_main.m_hWnd)) << id;
    EXPECT_TRUE(about.survivedSystemClose) << id;
    if (about.capture) {
      std::set<DWORD> colours(about.picture.pixels.begin(), about.picture.pixels.end());
      EXPECT_GT(colours.size(), 3u) << "frame, texts and button drawn";
      EXPECT_EQ(380, about.picture.width);
    }
  }
}

// The box names the program's version, read from the running program's version resource (this
// test program carries the reader's): the text and its ink.
TEST_F(Tray, AboutBoxShowsTheProgramVersion) {
  wchar_t path[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
  const CWString version = ReadFileVersionText(path);
  ASSERT_FALSE(version.IsEmpty()) << "the test program carries the version resource";
  CScriptedAbout about;
  about.clickId = CAboutDialog::kOkId;
  about.capture = true;
  EXPECT_EQ(1, about.Run(m_main.m_hWnd));
  EXPECT_EQ(std::wstring(L"版本 ") + version.GetString(), about.versionText);
  const RECT& r = about.versionRect;
  ASSERT_LT(r.left, r.right);
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ink += (about.picture.At(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(ink, 30) << "the version is drawn";
}

}  // namespace
