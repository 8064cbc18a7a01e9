// The main window built from the theme: the close and minimise settings, the placement it
// restores and stores, the exit with a file dialog, a modal dialog or a disabled window in the
// way, the menu states, the menu bar setting, the narrow tool bar, the mouse flags of the
// message filter, and screenshots of the window and its menus.
#include <gtest/gtest.h>


#include "MainWindowSupport.h"
#include "WindowShot.h"
#include "app/BookBiz.h"
#include "app/ReaderMessageBox.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"

namespace {

class MainWindow : public MainWindowTest {};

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

// action_onclose: the close button and the system menu's close hide to the tray with 0 and
// exit with 1; action_onmin: the minimise button hides with 0, minimises with 1.
TEST_F(MainWindow, CloseAndMinimiseSettings) {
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

// The stored placement is restored only inside the nearest monitor; a zoomed window is
// maximised again.
TEST_F(MainWindow, RestoredPlacement) {
  struct Case {
    const wchar_t* stored;
    int zoomed;
    bool moved;
  } cases[] = {
      {L"50,40,870,600", 0, true},
      {L"-5000,-5000,-4000,-4000", 0, false},  // a monitor that has gone
      {L"1400,1000,2400,1700", 0, false},      // hanging over the edge
      {L"0,0,0,0", 0, false},
      {L"50,40", 0, false},
      {L"50,40,870,600", 1, false},
  };
  for (const Case& c : cases) {
    SetUiText(kUiWindowPos, c.stored);
    SetUi(kUiMainWinZoomed, c.zoomed);
    ASSERT_TRUE(Build());
    const RECT before = WindowRect(m_window);
    m_ui->RestorePlacement(false);
    const RECT after = WindowRect(m_window);
    if (c.moved) {
      EXPECT_EQ(50, after.left) << c.stored;
      EXPECT_EQ(40, after.top) << c.stored;
      EXPECT_EQ(870, after.right) << c.stored;
      EXPECT_EQ(600, after.bottom) << c.stored;
    } else {
      EXPECT_TRUE(EqualRect(&before, &after)) << c.stored;
    }
    WPARAM command = 0;
    EXPECT_EQ(c.zoomed == 1, TakePosted(m_window, WM_SYSCOMMAND, &command) && command == 0xF032)
        << c.stored;
    EXPECT_FALSE(IsWindowVisible(m_window));
    m_ui.reset();
  }
}

// Exit stores the rectangle the window comes back to: as it stands, the restored one when
// maximised, never the -32000 of a minimised window.
TEST_F(MainWindow, ExitStoresThePlacement) {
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
TEST_F(MainWindow, ExitWithTheWindowDisabled) {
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
TEST_F(MainWindow, ExitWithAModalDialogUp) {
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
TEST_F(MainWindow, ExitWithTheFileDialogUp) {
  ASSERT_TRUE(Build());
  PostMessageW(m_window, MessageExit, 0, 0);
  EXPECT_EQ(0, m_ui->ShowOpenDialog(kOpenEntryMainMenu));
  EXPECT_EQ(nullptr, m_ui->GetFileDialog());
  EXPECT_EQ(1, m_ui->CancelFileDialog());
  Pump();
  EXPECT_TRUE(TakeQuit());
  EXPECT_FALSE(IsWindow(m_window));
}

// The menus' item states without documents, with one page and with two.
TEST_F(MainWindow, MenuStates) {
  struct Case {
    int documents;
    int pageMode;
    bool printOff;
    const wchar_t* modeText;
    bool zoomOff;
  } cases[] = {
      {0, 1, true, L"双页阅读", true},
      {1, 1, false, L"双页阅读", false},
      {1, 3, true, L"单页阅读", true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Build());
    if (c.documents)
      ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"menus.txt").c_str(), kOpenEntryMainMenu));
    m_fake->pageMode = c.pageMode;
    // Built and set as each opening does, without popping up.
    std::unique_ptr<CBkMenu> slots[4];
    CBkMenu* main = m_ui->BuildMenu(slots[0], L"menu_main.xml");
    ASSERT_NE(nullptr, main);
    m_ui->SetMenuStates(kMenuMain, main);
    EXPECT_EQ(c.printOff, CBkMenu::FindMenuItem(main, 1003, 0)->IsDisabled() != FALSE);
    EXPECT_TRUE(CBkMenu::FindMenuItem(main, 1011, 0)->IsDisabled());  // no PDF here

    CBkMenu* file = m_ui->BuildMenu(slots[1], L"title_menu_file.xml");
    m_ui->SetMenuStates(kMenuTitleFile, file);
    EXPECT_EQ(c.printOff, file->GetBody()->GetChildAt(1)->IsDisabled() != FALSE);
    EXPECT_TRUE(CBkMenu::FindMenuItem(file, 10615, 0)->IsDisabled());

    CBkMenu* view = m_ui->BuildMenu(slots[2], L"title_menu_view.xml");
    m_ui->SetMenuStates(kMenuTitleView, view);
    for (int id : {10621, 10622, 10623})
      EXPECT_EQ(c.documents == 0, CBkMenu::FindMenuItem(view, id, 0)->IsDisabled() != FALSE) << id;
    if (c.documents) {
      CBkMenuItem* second = static_cast<CBkMenuItem*>(view->GetBody()->GetChildAt(1));
      EXPECT_STREQ(c.modeText, second->GetChildAt(0)->GetText());
      CBkMenuBody* colours = CBkMenu::FindMenuItem(view, 10623, 0)->GetSubmenu()->GetBody();
      const int scheme = m_ui->CurrentBook()->GetReadingColour();
      for (int i = 0; i < 5; ++i) {
        CBkPanel* entry = static_cast<CBkPanel*>(colours->GetChildAt(i));
        EXPECT_EQ(scheme == i + 1, entry->GetChildAt(1)->IsVisible() != FALSE) << i;
      }
    }

    CBkMenu* tool = m_ui->BuildMenu(slots[3], L"title_menu_tool.xml");
    m_ui->SetMenuStates(kMenuTitleTool, tool);
    EXPECT_EQ(c.zoomOff, CBkMenu::FindMenuItem(tool, 10634, 0)->IsDisabled() != FALSE);
    EXPECT_EQ(c.zoomOff, CBkMenu::FindMenuItem(tool, 10631, 0)->IsDisabled() != FALSE);
    EXPECT_EQ(c.documents == 0, CBkMenu::FindMenuItem(tool, 10632, 0)->IsDisabled() != FALSE);
    EXPECT_FALSE(CBkMenu::FindMenuItem(tool, 10637, 0)->IsDisabled());
    if (c.documents) {
      CBkMenuItem* first = static_cast<CBkMenuItem*>(tool->GetBody()->GetChildAt(0));
      EXPECT_STREQ(L"文本选择", first->GetChildAt(0)->GetText());
    }
    for (auto& slot : slots) slot.reset();
    m_ui.reset();
  }
}

// Opening one title menu closes the other; the open title is remembered.
TEST_F(MainWindow, TitleMenusTakeTurns) {
  ASSERT_TRUE(Build());
  m_ui->OpenTitleMenu(kTitleFile);
  CBkMenu* file = m_ui->GetMenu(kMenuTitleFile);
  ASSERT_NE(nullptr, file);
  EXPECT_TRUE(IsWindowVisible(file->m_hWnd));
  EXPECT_EQ(kTitleFile, m_ui->GetOpenTitleId());
  EXPECT_EQ(kMenuTitleFile, m_ui->GetOpenTitleMenuId());
  m_ui->OpenTitleMenu(kTitleView);
  EXPECT_FALSE(IsWindowVisible(file->m_hWnd));
  EXPECT_EQ(kMenuTitleView, m_ui->GetOpenTitleMenuId());
  m_ui->GetMenu(kMenuTitleView)->Show(false);
}

// After a click or a focus loss the title under the cursor becomes the open title; a point on
// none clears it. With the menu bar hidden nothing is tracked.
TEST_F(MainWindow, TitleUnderTheCursor) {
  SetUi(kUiMainMenuShow, 1);
  ASSERT_TRUE(Build());
  auto screenCentre = [&](int id) {
    RECT r = {};
    Control(id)->GetRect(&r);
    POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(m_window, &p);
    return p;
  };
  m_ui->TrackTitleMenu(screenCentre(kTitleTool));
  EXPECT_EQ(kTitleTool, m_ui->GetOpenTitleId());
  Control(kTitleTool)->SetState(Control(kTitleTool)->GetState() | BKS_HOVER | BKS_PRESSED);
  m_ui->TrackTitleMenu(screenCentre(kMainStartOpen));
  EXPECT_EQ(-1, m_ui->GetOpenTitleId());
  EXPECT_EQ(0u, Control(kTitleTool)->GetState() & (BKS_HOVER | BKS_PRESSED));
  m_ui->GetMenuBar()->SetVisible(FALSE, FALSE);
  m_ui->TrackTitleMenu(screenCentre(kTitleHelp));
  EXPECT_EQ(-1, m_ui->GetOpenTitleId());
}

// Turning main_menu_show on shows the menu bar at once; another setting leaves it alone.
TEST_F(MainWindow, MenuBarFollowsItsSetting) {
  SetUi(kUiMainMenuShow, 0);
  ASSERT_TRUE(Build());
  CBkWnd* bar = m_ui->GetMenuBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_FALSE(bar->IsVisible());
  SetUi(kUiMainMenuShow, 1);
  Pump();
  EXPECT_TRUE(bar->IsVisible());
  m_biz->SetInt(kUiActionOnClose, 1);
  SendMessageW(m_window, MessageSettingChanged, 0x10001, 9);
  Pump();
  EXPECT_TRUE(bar->IsVisible());
  SetUi(kUiMainMenuShow, 0);
  Pump();
  EXPECT_FALSE(bar->IsVisible());
}

// The tool bar shows only while the window is as wide as it and its neighbour together.
TEST_F(MainWindow, ToolBarHidesWhenNarrow) {
  ASSERT_TRUE(Build());
  CBkWnd* bar = Control(kMainToolBar);
  RECT b = {}, n = {};
  bar->GetRect(&b);
  Control(kMainToolBarNeighbour)->GetRect(&n);
  const int needed = (b.right - b.left) + (n.right - n.left);
  for (int width : {needed - 1, needed, 1000, needed - 40}) {
    SendMessageW(m_window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, 600));
    EXPECT_EQ(width >= needed, bar->IsVisible() != FALSE) << width;
  }
}

// A press whose release never came does not keep the keys blocked; the window's timers are
// relayed.
TEST_F(MainWindow, FilterFlagsAndTimerRelay) {
  ASSERT_TRUE(Build());
  for (UINT down : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_RBUTTONDOWN)}) {
    MSG press = {m_window, down, 0, MAKELPARAM(400, 300)};
    m_ui->PreTranslateMessage(&press);
    EXPECT_TRUE(m_ui->IsLeftDown() || m_ui->IsRightDown());
    MSG key = {m_window, WM_KEYDOWN, 'Q', 0};
    m_ui->PreTranslateMessage(&key);
    EXPECT_FALSE(m_ui->IsLeftDown());
    EXPECT_FALSE(m_ui->IsRightDown());
  }
  EXPECT_EQ(1, SendMessageW(m_window, WM_TIMER, 1000, 0));
  WPARAM id = 0;
  EXPECT_TRUE(TakePosted(m_window, MessageTimerRelay, &id));
  EXPECT_EQ(1000u, id);
  // A disabled window's filter consumes nothing.
  EnableWindow(m_window, FALSE);
  MSG hot = {m_window, WM_HOTKEY, 200, 0};
  EXPECT_FALSE(m_ui->PreTranslateMessage(&hot));
  EnableWindow(m_window, TRUE);
}

// The helpers: local time text, the URL section, the history store.
TEST_F(MainWindow, Helpers) {
  EXPECT_EQ(19, FormatTimeStamp(_time64(nullptr)).GetLength());
  EXPECT_EQ(0, FormatTimeStamp(-1000000000000LL).GetLength());
  m_settings->Write(L"URL", L"Help", L"https://help.example.test/");
  EXPECT_STREQ(L"https://help.example.test/", ReadUrlSetting(L"Help", L"d").GetString());
  EXPECT_STREQ(L"fallback", ReadUrlSetting(L"Product", L"fallback").GetString());
  IZQCommonDAO* store = nullptr;
  ASSERT_TRUE(GetHistoryDAO(&store));
  ASSERT_NE(nullptr, store);
  store->Release();
  EXPECT_FALSE(GetHistoryDAO(nullptr));
  EXPECT_FALSE(CloseTopModalWindow());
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

TEST_F(MainWindow, Screenshots) {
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
      {[&] { m_ui->OpenTitleMenu(kTitleFile); }, kMenuTitleFile, L"mainwnd-menu-file.bmp"},
      {[&] { m_ui->OpenTitleMenu(kTitleView); }, kMenuTitleView, L"mainwnd-menu-view.bmp"},
      {[&] { m_ui->OpenTitleMenu(kTitleTool); }, kMenuTitleTool, L"mainwnd-menu-tool.bmp"},
      {[&] { m_ui->OpenTitleMenu(kTitleHelp); }, kMenuTitleHelp, L"mainwnd-menu-help.bmp"},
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

}  // namespace
