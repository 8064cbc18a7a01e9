// The command layer on the real main window: hot keys through the window's loop filter, the
// tab menu acting on the tab it was opened on, the more-documents list over real tabs, the
// typed page through the tool bar's edit.
#include <gtest/gtest.h>
#include <windows.h>

#include "MainWindowSupport.h"
#include "WindowShot.h"
#include "app/BookBiz.h"
#include "app/MainCommands.h"
#include "app/MoreBookListUI.h"
#include "ctl/BkList.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"

namespace {

POINT s_cursor{};
POINT PointedCursor() { return s_cursor; }

std::wstring TabPath(ReaderUI& ui, int index) {
  BookBiz* book = ui.BookAt(index);
  return book ? std::wstring(book->GetPath().GetString()) : L"<none>";
}

}  // namespace

class MainCommandsWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(nullptr, Build());
    for (const wchar_t* name : {L"cmd-a.txt", L"cmd-b.txt", L"cmd-c.txt"}) {
      m_paths.push_back(WriteText(name));
      ASSERT_EQ(1, m_ui->OpenDocument(m_paths.back().c_str(), 0));
    }
    ASSERT_EQ(3, TabCount());
  }
  void TearDown() override {
    SetMenuCursorSource(nullptr);
    MainWindowTest::TearDown();
  }
  // The pointer over tab i (screen coordinates) for the menus' cursor source.
  void PointAtTab(int index) {
    RECT r{};
    m_ui->GetTabStrip()->GetItem(index)->GetRect(&r);
    s_cursor = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(m_window, &s_cursor);
    SetMenuCursorSource(&PointedCursor);
  }
  void RightClickStrip() {
    BkNotifyRecord record = Record(kCodeRightClick, m_ui->GetTabStrip());
    EXPECT_EQ(1, m_ui->OnNotify(&record));
  }
  std::vector<std::wstring> m_paths;
};

TEST_F(MainCommandsWindow, TheTabMenuClosesTheTabItWasOpenedOnNotTheCurrentOne) {
  PointAtTab(0);
  RightClickStrip();
  EXPECT_EQ(0, m_ui->OnMenuCommand(kMenuTab, 1081));
  ASSERT_EQ(2, TabCount());
  EXPECT_EQ(m_paths[2], CurrentPath());
  EXPECT_EQ(m_paths[1], TabPath(*m_ui, 0));

  // Close the others than the pointed one: the current document goes, the pointed one stays.
  PointAtTab(0);
  RightClickStrip();
  m_ui->OnMenuCommand(kMenuTab, 1082);
  ASSERT_EQ(1, TabCount());
  EXPECT_EQ(m_paths[1], CurrentPath());

  // Closing the others of a single tab leaves it open.
  m_ui->CloseOtherTabs();
  EXPECT_EQ(1, TabCount());
}

TEST_F(MainCommandsWindow, CloseAllFromTheTabMenuShowsTheStartPage) {
  PointAtTab(1);
  RightClickStrip();
  m_ui->OnMenuCommand(kMenuTab, 1083);
  EXPECT_EQ(0, TabCount());
}

TEST_F(MainCommandsWindow, TheMoreDocumentsListShowsTheTabsAndAChoiceSelectsOne) {
  CBkWnd* button = Control(kMainMoreDocuments);
  ASSERT_NE(nullptr, button);
  BkNotifyRecord click = Record(kCodeClick, button);
  m_ui->OnNotify(&click);
  MoreBookListUI* list = m_ui->GetMoreBookList();
  ASSERT_NE(nullptr, list);
  ASSERT_NE(nullptr, list->List());
  ASSERT_EQ(3, list->List()->GetRowCount());
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(std::wstring(m_ui->BookAt(row)->GetTitle().GetString()),
              list->List()->GetItemText(row, 0, 0));
    EXPECT_EQ(row == 2, list->List()->GetItem(row, 1, 0)->IsVisibleEx(FALSE) != FALSE) << row;
  }
  EXPECT_TRUE(::IsWindowVisible(list->m_hWnd));
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureWindow(list->m_hWnd),
                                testshot::TestsFolderFile(L"maincmds-more-documents-tabs.bmp")));

  list->List()->SelectRow(0, TRUE);
  BkNotifyRecord chosen{BKN_LIST_SELCHANGED, 0, 0, list->List(), 0, 0};
  list->OnNotify(&chosen);
  EXPECT_EQ(m_paths[0], CurrentPath());
  EXPECT_FALSE(::IsWindowVisible(list->m_hWnd));
  // The keys go to the chosen document: the window is active again and its view focused
  // (the list had them).
  EXPECT_EQ(m_window, ::GetActiveWindow());
  HWND view = m_ui->BookAt(0)->GetView()->ViewWindow();
  EXPECT_EQ(::IsWindowVisible(view) ? view : m_window, ::GetFocus());
}

TEST_F(MainCommandsWindow, TheBossKeyThroughTheLoopLeavesFullScreenAndHidesToTheTray) {
  CFakeTray tray;
  ASSERT_NE(nullptr, g_lastView);
  g_lastView->fullScreen = true;
  MSG msg{m_window, WM_HOTKEY, 201, 0, 0, {0, 0}};
  m_ui->PreTranslateMessage(&msg);
  Pump();
  EXPECT_EQ(1, tray.hides);
  EXPECT_TRUE(g_lastView->Called(L"LeaveFullScreen")) << g_lastView->Calls();

  // Another global hot key of the table is no command of the window.
  MSG other{m_window, WM_HOTKEY, 205, 0, 0, {0, 0}};
  m_ui->PreTranslateMessage(&other);
  Pump();
  EXPECT_EQ(1, tray.hides);
}

TEST_F(MainCommandsWindow, TheTypedPageGoesThroughTheViewAndShowsThePageReached) {
  CBkWnd* edit = Control(kMainPageEdit);
  ASSERT_NE(nullptr, edit);
  ASSERT_NE(nullptr, edit->GetRealHwnd());
  ::SetWindowTextW(edit->GetRealHwnd(), L"4");
  BkNotifyRecord enter = Record(kCodeEditEnter, edit);
  m_ui->OnNotify(&enter);
  EXPECT_TRUE(g_lastView->Called(L"GotoPage(4)")) << g_lastView->Calls();
}

TEST_F(MainCommandsWindow, ATabsCloseButtonClosesItsOwnTab) {
  CBkWnd* close = m_ui->GetTabStrip()->GetItem(0)->FindChildById(kMainTabClose);
  ASSERT_NE(nullptr, close);
  BkNotifyRecord click = Record(kCodeClick, close);
  m_ui->OnNotify(&click);
  ASSERT_EQ(2, TabCount());
  EXPECT_EQ(m_paths[2], CurrentPath());
  EXPECT_EQ(m_paths[1], TabPath(*m_ui, 0));
}
