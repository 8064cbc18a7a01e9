// The main window where a test needs windows shown (held under the screen lock): the close
// and minimise settings, the exit with a file dialog, a modal dialog or a disabled window in
// the way, the placement a minimised window stores, a handed-over command line that shows the
// window, title menus taking turns, and screenshots of the window and its menus.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "MainWindowSupport.h"
#include "WindowShot.h"
#include "app/BookBiz.h"
#include "app/ReaderMessageBox.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"

namespace {

class ShownWindow : public MainWindowTest {};

const wchar_t kMissingText[] = L"您所打开的文档不存在，可能已从磁盘删除或移动。";

bool TakePosted(HWND window, UINT message, WPARAM* wParam = nullptr) {
  MSG msg;
  if (!PeekMessageW(&msg, window, message, message, PM_REMOVE)) return false;
  if (wParam) *wParam = msg.wParam;
  return true;
}

RECT WindowRect(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return r;
}

// Pictures of the window and its menus, kept in the tests folder.
void Save(HWND window, const wchar_t* name, bool screen = false) {
  testshot::Picture shot = screen ? testshot::CaptureScreenOf(window) : testshot::CaptureWindow(window);
  ASSERT_LT(0, shot.width);
  DWORD first = shot.At(shot.width / 2, shot.height / 2);
  bool varied = false;
  for (int y = 0; y < shot.height && !varied; y += 3)
    for (int x = 0; x < shot.width && !varied; x += 3) varied = shot.At(x, y) != first;
  EXPECT_TRUE(varied) << "blank picture";
  EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(name)));
}

// action_onclose: the close button and the system menu's close hide to the tray with 0 and
// exit with 1; action_onmin: the minimise button hides with 0, minimises with 1.
TEST_F(ShownWindow, CloseAndMinimiseSettings) {
  CFakeTray tray;
  struct Case {
    int uiId;
    int value;
    int action;  // 0 close button, 1 SC_CLOSE, 2 minimise button, 3 SC_MINIMIZE
    bool hides;
    bool exits;
    bool minimises;  // a minimise command is under way
  } cases[] = {
      {kUiActionOnClose, 0, 0, true, false, false},
      {kUiActionOnClose, 1, 0, false, true, false},
      {kUiActionOnClose, 0, 1, true, false, false},
      {kUiActionOnClose, 1, 1, false, true, false},
      {kUiActionOnMin, 0, 2, true, false, false},
      {kUiActionOnMin, 1, 2, false, false, true},
      {kUiActionOnMin, 0, 3, true, false, true},
      {kUiActionOnMin, 1, 3, false, false, true},
  };
  for (const Case& c : cases) {
    SetUi(c.uiId, c.value);
    ASSERT_TRUE(Build());
    tray.hides = 0;
    WPARAM command = 0;
    bool minimising = false;
    switch (c.action) {
      case 0: m_ui->OnCloseButton(); break;
      case 1: SendMessageW(m_window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
      case 2:
        m_ui->OnMinimizeButton();
        minimising = TakePosted(m_window, WM_SYSCOMMAND, &command) && command == 0xF022;
        break;
      case 3:
        SendMessageW(m_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        minimising = IsIconic(m_window) != FALSE;
        break;
    }
    const bool quit = TakeQuit();
    Pump();
    EXPECT_EQ(c.hides ? 1 : 0, tray.hides) << c.uiId << "=" << c.value << " action " << c.action;
    EXPECT_EQ(c.exits, quit) << c.uiId << "=" << c.value << " action " << c.action;
    EXPECT_EQ(c.exits, !IsWindow(m_window)) << c.action;
    EXPECT_EQ(c.minimises, minimising) << c.uiId << "=" << c.value << " action " << c.action;
    m_ui.reset();
    TakeQuit();
  }
}

// Exit stores the rectangle the window comes back to: as it stands, the restored one when
// maximised, never the -32000 of a minimised window.
TEST_F(ShownWindow, ExitStoresThePlacement) {
  ASSERT_TRUE(Build());
  SetWindowPos(m_window, nullptr, 60, 50, 900, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  m_ui->Exit();
  EXPECT_TRUE(TakeQuit());
  EXPECT_EQ(L"60,50,960,650", GetUiText(kUiWindowPos));
  EXPECT_EQ(0, GetUi(kUiMainWinZoomed));
  Pump();
  m_ui.reset();

  ASSERT_TRUE(Build());
  SetWindowPos(m_window, nullptr, 70, 40, 880, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  m_ui->OnMaximizeButton();
  EXPECT_NE(70, WindowRect(m_window).left);
  m_ui->Exit();
  EXPECT_TRUE(TakeQuit());
  EXPECT_EQ(L"70,40,950,640", GetUiText(kUiWindowPos));
  EXPECT_EQ(1, GetUi(kUiMainWinZoomed));
  Pump();
  m_ui.reset();

  ASSERT_TRUE(Build());
  SetWindowPos(m_window, nullptr, 80, 30, 860, 580, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(m_window, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(m_window));
  m_ui->Exit();
  EXPECT_TRUE(TakeQuit());
  EXPECT_EQ(L"80,30,940,610", GetUiText(kUiWindowPos));
  Pump();
}

// A disabled window (a tool window outside the modal stack holds it) refuses the exit with a
// box; nothing ends.
TEST_F(ShownWindow, ExitWithTheWindowDisabled) {
  ASSERT_TRUE(Build());
  EnableWindow(m_window, FALSE);
  m_ui->Exit();
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(L"请关闭当前的功能窗口，再尝试退出。", g_boxes[0].text);
  EXPECT_EQ(L"提示", g_boxes[0].caption);
  EXPECT_EQ(0, g_boxes[0].kind);
  EXPECT_FALSE(TakeQuit());
  Pump();
  EXPECT_TRUE(IsWindow(m_window));
  EnableWindow(m_window, TRUE);
}

// An exit while a modal dialog of the reader is up closes it and exits on the retry.
TEST_F(ShownWindow, ExitWithAModalDialogUp) {
  ASSERT_TRUE(Build());
  PostMessageW(m_window, MessageExit, 0, 0);
  ReaderMessageBox box(L"modal", L"", 1, 0);
  box.RunModal(L"messagebox.xml", m_window);  // ended by the exit, not by a button
  EXPECT_TRUE(IsWindowEnabled(m_window));
  EXPECT_FALSE(TakeQuit());  // not yet: the retry is queued
  Pump();
  EXPECT_TRUE(TakeQuit());
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_FALSE(IsWindow(m_window));
}

// An exit while the open dialog is up cancels it and exits on the retry.
TEST_F(ShownWindow, ExitWithTheFileDialogUp) {
  ASSERT_TRUE(Build());
  PostMessageW(m_window, MessageExit, 0, 0);
  EXPECT_EQ(0, m_ui->ShowOpenDialog(kOpenEntryMainMenu));
  EXPECT_EQ(nullptr, m_ui->GetFileDialog());
  EXPECT_EQ(1, m_ui->CancelFileDialog());
  Pump();
  EXPECT_TRUE(TakeQuit());
  EXPECT_FALSE(IsWindow(m_window));
}

// Opening one title menu closes the other; the open title is remembered.
TEST_F(ShownWindow, TitleMenusTakeTurns) {
  ASSERT_TRUE(Build());
  m_ui->TitleMenus().OpenTitleMenu(kTitleFile);
  CBkMenu* file = m_ui->GetMenu(kMenuTitleFile);
  ASSERT_NE(nullptr, file);
  EXPECT_TRUE(IsWindowVisible(file->m_hWnd));
  EXPECT_EQ(kTitleFile, m_ui->TitleMenus().OpenTitleId());
  EXPECT_EQ(kMenuTitleFile, m_ui->TitleMenus().OpenMenuId());
  m_ui->TitleMenus().OpenTitleMenu(kTitleView);
  EXPECT_FALSE(IsWindowVisible(file->m_hWnd));
  EXPECT_EQ(kMenuTitleView, m_ui->TitleMenus().OpenMenuId());
  m_ui->GetMenu(kMenuTitleView)->Show(false);
}

TEST_F(ShownWindow, Screenshots) {
  ASSERT_TRUE(Build());
  Save(m_window, L"mainwnd-start-empty.bmp");
  m_ui.reset();
  SeedHistory(5);
  ASSERT_TRUE(Build(false));
  Save(m_window, L"mainwnd-start-history.bmp");
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"shot book.txt").c_str(), kOpenEntryMainMenu));
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"second book.txt").c_str(), kOpenEntryMainMenu));
  Save(m_window, L"mainwnd-book.bmp");
  // Each menu as its opening pops it up.
  struct MenuShot {
    std::function<void()> open;
    int menu;
    const wchar_t* name;
  } menus[] = {
      {[&] { m_ui->ShowMainMenu(); }, kMenuMain, L"mainwnd-menu-main.bmp"},
      {[&] { m_ui->ShowTabMenu(); }, kMenuTab, L"mainwnd-menu-tab.bmp"},
      {[&] { m_ui->TitleMenus().OpenTitleMenu(kTitleFile); }, kMenuTitleFile, L"mainwnd-menu-file.bmp"},
      {[&] { m_ui->TitleMenus().OpenTitleMenu(kTitleView); }, kMenuTitleView, L"mainwnd-menu-view.bmp"},
      {[&] { m_ui->TitleMenus().OpenTitleMenu(kTitleTool); }, kMenuTitleTool, L"mainwnd-menu-tool.bmp"},
      {[&] { m_ui->TitleMenus().OpenTitleMenu(kTitleHelp); }, kMenuTitleHelp, L"mainwnd-menu-help.bmp"},
  };
  for (const MenuShot& m : menus) {
    m.open();
    CBkMenu* menu = m_ui->GetMenu(m.menu);
    ASSERT_NE(nullptr, menu);
    ASSERT_TRUE(IsWindowVisible(menu->m_hWnd));
    Pump();
    Save(menu->m_hWnd, m.name);
  }
}

// A command line opens only the first argument that opens; those before it show their box.
// A drop tries every path; the handed-over heap objects are freed by the window.
TEST_F(ShownWindow, CommandLinesAndDrops) {
  ASSERT_TRUE(Build());
  const std::wstring a = WriteText(L"first arg.txt");
  const std::wstring b = WriteText(L"second.txt");
  const std::wstring gone = TestFolder() + L"\\gone.txt";
  std::wstring line = L"\"" + gone + L"\" \"" + a + L"\" " + b;
  EXPECT_EQ(ZQ_OPEN_OK, m_ui->OpenCommandLine(line.c_str()));
  EXPECT_EQ(1, TabCount());
  EXPECT_EQ(a, CurrentPath());
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(kMissingText, g_boxes[0].text);

  g_boxes.clear();
  ASSERT_TRUE(PostOpenDroppedFiles(
      m_window, std::make_unique<DroppedPathList>(
                    DroppedPathList{gone, b, TestFolder() + L"\\gone2.txt"})));
  Pump();
  EXPECT_EQ(2, TabCount());
  EXPECT_EQ(2u, g_boxes.size());
  // A handed-over command line: the window is shown and opens it.
  g_boxes.clear();
  ASSERT_TRUE(PostOpenCommandLine(m_window, L"\"" + gone + L"\""));
  Pump();
  EXPECT_EQ(1u, g_boxes.size());
  EXPECT_TRUE(IsWindowVisible(m_window));
}

}  // namespace
