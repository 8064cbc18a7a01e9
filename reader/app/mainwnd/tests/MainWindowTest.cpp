// The main window built from the theme: the close and minimise settings, the placement it
// restores and stores, the exit with a file dialog, a modal dialog or a disabled window in the
// way, the menu states, the menu bar setting, the narrow tool bar, the mouse flags of the
// message filter, and screenshots of the window and its menus.
#include <gtest/gtest.h>


#include "MainWindowSupport.h"
#include "WindowShot.h"
#include "app/BookBiz.h"
#include "app/IntroTip.h"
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

// After a click or a focus loss the title under the cursor becomes the open title; a point on
// none clears it. With the menu bar hidden nothing is tracked.
// The keys the menus show are the hot-key settings': the built-in ones, and a changed one as
// the window loads it at its start.
TEST_F(MainWindow, MenusShowTheKeysOfTheHotKeySettings) {
  struct Item {
    const wchar_t* layout;
    int menu;
    int item;
    const wchar_t* builtIn;
    const wchar_t* changed;
  } items[] = {
      {L"menu_main.xml", kMenuMain, 1001, L"Ctrl+O", L"Ctrl+O"},
      {L"menu_main.xml", kMenuMain, 1003, L"Ctrl+P", L"Ctrl+P"},
      {L"title_menu_file.xml", kMenuTitleFile, 10611, L"Ctrl+O", L"Ctrl+O"},
      {L"title_menu_file.xml", kMenuTitleFile, 10612, L"Ctrl+P", L"Ctrl+P"},
      {L"title_menu_view.xml", kMenuTitleView, 10621, L"F11", L"Shift+F11"},
      {L"title_menu_tool.xml", kMenuTitleTool, 10633, L"Ctrl+F", L"Alt+F3"},
  };
  for (bool changed : {false, true}) {
    if (changed) {
      SetUiText(31, L"62,0,1,0,122,0");  // full screen: Shift+F11
      SetUiText(24, L"55,0,0,1,114,0");  // search: Alt+F3
    }
    ASSERT_TRUE(Build());
    for (const Item& i : items) {
      std::unique_ptr<CBkMenu> slot;
      CBkMenu* menu = m_ui->BuildMenu(slot, i.layout);
      ASSERT_NE(nullptr, menu) << i.layout;
      m_ui->SetMenuStates(i.menu, menu);
      CBkMenuItem* item = CBkMenu::FindMenuItem(menu, i.item, 0);
      ASSERT_NE(nullptr, item) << i.item;
      EXPECT_STREQ(changed ? i.changed : i.builtIn, item->GetChildAt(1)->GetText()) << i.item;
    }
    m_ui.reset();
  }
}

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
  m_ui->TitleMenus().TrackTitleMenu(screenCentre(kTitleTool));
  EXPECT_EQ(kTitleTool, m_ui->TitleMenus().OpenTitleId());
  Control(kTitleTool)->SetState(Control(kTitleTool)->GetState() | BKS_HOVER | BKS_PRESSED);
  m_ui->TitleMenus().TrackTitleMenu(screenCentre(kMainStartOpen));
  EXPECT_EQ(-1, m_ui->TitleMenus().OpenTitleId());
  EXPECT_EQ(0u, Control(kTitleTool)->GetState() & (BKS_HOVER | BKS_PRESSED));
  m_ui->TitleMenus().Bar()->SetVisible(FALSE, FALSE);
  m_ui->TitleMenus().TrackTitleMenu(screenCentre(kTitleHelp));
  EXPECT_EQ(-1, m_ui->TitleMenus().OpenTitleId());
}

// Turning main_menu_show on shows the menu bar at once; another setting leaves it alone.
TEST_F(MainWindow, MenuBarFollowsItsSetting) {
  SetUi(kUiMainMenuShow, 0);
  ASSERT_TRUE(Build());
  CBkWnd* bar = m_ui->TitleMenus().Bar();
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

// A modal box over the disabled window takes the key that dismisses it; the opening tip hides
// on that input all the same, as on any other.
TEST_F(MainWindow, TipsReactToInputWhileABoxDisablesTheWindow) {
  for (const wchar_t* key : {L"ShowTip", L"OpenDoc"}) m_settings->Write(L"Intro", key, L"1");
  ASSERT_TRUE(Build());
  m_ui->OfferOpenTip();
  IntroTip& tip = IntroTipSet::Instance()->OpenDocTip();
  ASSERT_TRUE(tip.IsShown());
  EnableWindow(m_window, FALSE);
  HWND box = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, m_window, nullptr,
                             nullptr, nullptr);
  MSG key = {box, WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_FALSE(m_ui->PreTranslateMessage(&key));
  EXPECT_FALSE(tip.IsShown());
  DestroyWindow(box);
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

}  // namespace
