// The view in a host holding the theme's document page, against a recording frame: the view
// commands with the usage records they send, both context menus built from the theme with
// their item states and commands, the navigation tab bar, the save dialogs' choices, the
// password box, the arrows' placement, the search box and the tips; pictures of them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>

#include <memory>
#include <string>

#include "FakeFrame.h"
#include "ViewTestSupport.h"
#include "WindowShot.h"
#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "app/BookMarkTip.h"
#include "app/BookSearchWin.h"
#include "app/BookTipUI.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/FullScreenReadUI.h"
#include "app/HotkeyTables.h"
#include "app/SettingBiz.h"
#include "ctl/BkMenu.h"
#include "ctl/BkText.h"
#include "ctl/BkToolBar.h"

namespace {

POINT g_menuPoint = {0, 0};
POINT MenuPoint() { return g_menuPoint; }

struct ChooserCall {
  int calls = 0;
  BookFileChoice choice;
  std::wstring answer;  // empty: cancelled
} g_chooser;

bool TestChooser(const BookFileChoice& choice, HWND, std::wstring* path) {
  ++g_chooser.calls;
  g_chooser.choice = choice;
  *path = g_chooser.answer;
  return !path->empty();
}

std::wstring TextOf(IBkWnd* control) {
  CBkWnd* wnd = dynamic_cast<CBkWnd*>(control);
  const wchar_t* text = wnd ? wnd->GetText() : nullptr;
  return text ? text : L"";
}

// The ids of a menu's items in order.
std::string ItemIds(CBkMenu* menu) {
  std::string ids;
  CBkMenuBody* body = menu ? menu->GetBody() : nullptr;
  for (int i = 0; body && i < body->GetChildCount(); ++i) {
    CBkMenuItem* item = CBkMenu::FindMenuItem(menu, i, BKMF_BYPOSITION);
    if (item && item->GetID() > 0) ids += (ids.empty() ? "" : " ") + std::to_string(item->GetID());
  }
  return ids;
}

// The position of the one shown check mark of a sub-menu, -1 for none, -2 for several.
int CheckedAt(CBkMenu* menu, int id, int count) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
  CBkMenu* sub = item ? item->GetSubmenu() : nullptr;
  if (!sub) return -3;
  int at = -1;
  for (int i = 0; i < count; ++i) {
    IBkWnd* mark = CBkMenu::GetItemChildAt(sub, i, 1);
    if (mark && mark->IsVisible()) at = at == -1 ? i : -2;
  }
  return at;
}

// The document calls of the fake, without the view rectangles a layout change hands it.
std::string DocCalls(const bvtest::FakeFrame& frame) {
  std::string out;
  for (const std::string& c : frame.calls) {
    if (c != "SetViewRect") out += (out.empty() ? "" : " ") + c;
  }
  return out;
}

bool Shown(CBkFloatingWindow* floating) {
  return floating && floating->m_hWnd && ::IsWindowVisible(floating->m_hWnd);
}

// Dark pixels of a shown menu's item row: a row laid out and drawn has its label's.
int InkOfItem(const testshot::Picture& shot, CBkMenu* menu, int id) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
  if (!item || !item->IsVisible()) return -1;
  const RECT r = item->Rect();
  int dark = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) dark += (shot.At(x, y) & 0xFF) < 0x80 ? 1 : 0;
  return dark;
}

class ViewAids : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_theme.Started());
    m_host.reset(new bvtest::PageHost());
    ASSERT_NE(nullptr, m_host->Window());
    ASSERT_NE(nullptr, m_host->Panel());
    SetMenuCursorSource(&MenuPoint);
    ResetHotkeyTables();  // the keys the menus show, as the settings object loads them
    BookUI::SetFileChooser(&TestChooser);
    g_chooser = ChooserCall();
  }
  void TearDown() override {
    m_ui.reset();
    m_host.reset();
    BookUI::SetFileChooser(nullptr);
    SetMenuCursorSource(nullptr);
  }
  // A view attached to the host's page; a document of that ending when withBook.
  BookUI& MakeView(bool withBook, const wchar_t* ending = L"txt") {
    m_ui.reset();
    m_book.reset();
    if (withBook) {
      m_book.reset(new BookBiz(nullptr));
      m_book->Open((std::wstring(L"C:\\books\\novel.") + ending).c_str());  // no frame: path only
    }
    m_ui.reset(new BookUI(m_host->Window(), m_book.get(), withBook ? &m_frame : nullptr));
    m_ui->Attach(m_host->Panel(), m_host->Tools());
    m_frame.calls.clear();
    RECT view;
    ::GetWindowRect(m_ui->GetViewWindow(), &view);
    g_menuPoint = POINT{view.left + 100, view.top + 100};
    m_stats.Clear();
    return *m_ui;
  }
  // Windows shown under Xvfb cost Wine a wait for the X server when they go, so rows share
  // their view: made again only for another document, set back to windowed with the panel
  // closed, then put into full screen when asked.
  BookUI& ViewFor(bool withBook, bool fullScreen, const wchar_t* ending = L"txt") {
    const bool same = m_ui && (m_book != nullptr) == withBook &&
                      (!withBook || std::wstring(m_book->GetPath().Right(3).GetString()) == ending);
    if (!same && m_ui && m_ui->IsFullScreen()) m_ui->LeaveFullScreen();
    if (!same) MakeView(withBook, ending);
    // Entering and leaving move windows: only when the row asks for the other state.
    if (m_ui->IsFullScreen() && !fullScreen) m_ui->LeaveFullScreen();
    if (!m_ui->IsFullScreen()) m_ui->SetNavigationExpanded(false);
    if (m_book) {
      m_book->SetFitTypeValue(kFitNone);
      m_book->SetTextSelect(false);
    }
    if (fullScreen && !m_ui->IsFullScreen()) m_ui->EnterFullScreen();
    EXPECT_EQ(fullScreen, m_ui->IsFullScreen());
    m_frame.calls.clear();
    m_stats.Clear();
    return *m_ui;
  }
  // Built and adjusted, not shown: a shown menu costs Wine a wait when it goes.
  CBkMenu* BuildMenu(int hitCode) {
    m_frame.hitCode = hitCode;
    return m_ui->Menus().BuildContextMenu();
  }
  CBkMenu* OpenMenu(int hitCode) {
    m_frame.hitCode = hitCode;
    m_ui->Menus().ShowContextMenu();
    return hitCode >= 3 && hitCode <= 5 ? m_ui->Menus().SelectionMenu() : m_ui->Menus().RightClickMenu();
  }

  bvtest::ThemeSession m_theme;
  bvtest::Statistics m_stats;
  BookTipUI m_tip;
  BookMarkTip m_markTip;
  FullScreenReadUI m_fullScreenWindow;
  std::unique_ptr<bvtest::PageHost> m_host;
  bvtest::FakeFrame m_frame;
  std::unique_ptr<BookBiz> m_book;
  std::unique_ptr<BookUI> m_ui;
};

TEST_F(ViewAids, ViewCommandsCallTheDocumentAndReport) {
  struct Row {
    int command;
    int mode;
    bool book;
    bool fullScreen;
    const char* calls;
    const char* report;
  } rows[] = {
      {kCmdZoomOut, 1, true, false, "", "Narrow ShortCut 0"},
      {kCmdZoomOut, 3, true, false, "", ""},
      {kCmdFitPage, 1, true, false, "SetFitMode(3)", "PageFit ShortCut 0"},
      {kCmdFitPage, 3, true, false, "", ""},
      {kCmdActualSize, 3, true, false, "", ""},
      {kCmdFitWidth, 3, true, false, "SetFitMode(2)", "WidthFit ShortCut 0"},
      {kCmdTextSelect, 1, true, false, "", "SelectText ShortCut 0"},
      {kCmdTextSelect, 3, true, false, "", ""},
      {kCmdHand, 3, true, false, "", ""},
      {kCmdEscape, 1, true, false, "", ""},
      {kCmdLineUp, 1, true, false, "ScrollBy(1)", ""},
      {kCmdRight, 3, true, false, "", "NextPage ShortCut 0"},
      {kCmdFirstPage, 3, true, false, "FirstPage", ""},
      {kCmdPrint, 1, true, false, "", "Print ShortCut 0"},
      {kCmdPrint, 3, true, false, "", ""},
      {kCmdLastPage, 1, true, false, "LastPage", ""},
      {kCmdRotateClockwise, 1, true, false, "Rotate(0,0)", ""},
      {kCmdToggleNavigation, 1, true, false, "", "Catalog1 ShortCut 0"},
      {65, 1, true, false, "", ""},
      {300, 3, true, false, "", ""},
      {kCmdZoomIn, 1, true, true, "", "Enlarge ShortCut 1"},
      {kCmdHand, 1, true, true, "", "SelectHand ShortCut 1"},
      {kCmdLineDown, 3, true, true, "ScrollBy(-1)", ""},
      {kCmdLeft, 1, true, true, "", "PrePage ShortCut 1"},
      {kCmdRotateCounterClockwise, 3, true, true, "Rotate(1,0)", ""},
      {kCmdFullScreen, 1, true, true, "", "ExitScreen ShortCut 0"},
      {kCmdEscape, 3, true, true, "", "ExitScreen ShortCut 0"},
      {kCmdFullScreen, 1, true, false, "", "FullScreen ShortCut 1"},
      {kCmdZoomOut, 1, false, false, "", ""},
      {kCmdSearch, 1, false, false, "", "TextSearch ShortCut 0"},
      {kCmdFitWidth, 1, false, false, "", ""},
      {kCmdAddBookmark, 1, false, false, "", "AddBookMark ShortCut 0"},
      {kCmdLineUp, 1, false, false, "", ""},
      {kCmdRotateCounterClockwise, 1, false, false, "", ""},
      {kCmdToggleNavigation, 1, false, false, "", "Catalog1 ShortCut 0"},
  };
  for (const Row& row : rows) {
    m_frame.pageMode = row.mode;
    BookUI& ui = ViewFor(row.book, row.fullScreen);
    EXPECT_EQ(1, ui.RunCommand(row.command)) << row.command;
    const std::string where = std::to_string(row.command) + " mode " + std::to_string(row.mode) +
                              (row.book ? " book" : " no book") +
                              (row.fullScreen ? " full screen" : "");
    EXPECT_EQ(row.calls, DocCalls(m_frame)) << where;
    EXPECT_EQ(row.report, m_stats.Joined()) << where;
  }
}

TEST_F(ViewAids, RightClickMenuItemsFollowTheDocument) {
  struct Row {
    const wchar_t* ending;
    int mode;
    bool textTool;
    bool fullScreen;
    int fit;
    bool navigation;
    const char* items;
    const wchar_t* tool;    // label of 1046
    const wchar_t* screen;  // label of 1049
    const wchar_t* pages;   // label of 1051
    const wchar_t* panel;   // label of 1053
    int fitChecked;         // -3: no fit item
  } rows[] = {
      {L"txt", 1, false, false, kFitNone, false, "1046 1047 1048 1049 1050 1051 1052 1053 1054 1055",
       L"文本选择", L"全屏阅读", L"双页阅读", L"显示导航栏", -1},
      {L"txt", 1, true, true, kFitWidth, true, "1046 1047 1048 1049 1050 1051 1052 1053 1054 1055",
       L"手型拖动", L"退出全屏", L"双页阅读", L"隐藏导航栏", 0},
      {L"txt", 3, false, false, kFitPage, false, "1047 1048 1049 1051 1052 1053 1054",
       nullptr, L"全屏阅读", L"单页阅读", L"显示导航栏", -3},
      {L"pdf", 1, false, false, kFitPage, false, "1046 1047 1048 1049 1050 1052 1056 1053 1054 1055",
       L"文本选择", L"全屏阅读", nullptr, L"显示导航栏", 1},
  };
  for (const Row& row : rows) {
    m_frame.pageMode = row.mode;
    BookUI& ui = ViewFor(true, row.fullScreen, row.ending);
    m_book->SetTextSelect(row.textTool);
    m_book->SetFitTypeValue(row.fit);
    if (row.navigation) ui.SetNavigationExpanded(true);
    CBkMenu* menu = BuildMenu(0);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(kMenuBookRightClick, menu->GetID());
    EXPECT_EQ(row.items, ItemIds(menu)) << row.ending << " mode " << row.mode;
    if (row.tool) {
      EXPECT_EQ(row.tool, TextOf(CBkMenu::GetItemFirstChild(menu, kItemBookMouseMode)));
    }
    EXPECT_EQ(row.screen, TextOf(CBkMenu::GetItemFirstChild(menu, kItemBookMenuFullScreen)));
    if (row.pages) {
      EXPECT_EQ(row.pages, TextOf(CBkMenu::GetItemFirstChild(menu, kItemBookPageMode)));
    }
    EXPECT_EQ(row.panel, TextOf(CBkMenu::GetItemFirstChild(menu, kItemBookNavigation)));
    EXPECT_EQ(row.fitChecked, CheckedAt(menu, kItemBookFit, 2))
        << row.ending << " mode " << row.mode;
    EXPECT_EQ(m_book->GetReadingColour() - 1, CheckedAt(menu, kItemBookBackground, 5));
  }
  // Rebuilt at every opening: a spread's menu loses items the next single-page one has again.
  m_frame.pageMode = 3;
  ViewFor(true, false);
  EXPECT_EQ("1047 1048 1049 1051 1052 1053 1054", ItemIds(BuildMenu(0)));
  m_frame.pageMode = 1;
  MakeView(true);
  CBkMenu* menu = OpenMenu(2);
  ASSERT_TRUE(Shown(menu));
  EXPECT_EQ("1046 1047 1048 1049 1050 1051 1052 1053 1054 1055", ItemIds(menu));
  // Placed at the pointer, to its right and below.
  RECT r;
  ::GetWindowRect(menu->m_hWnd, &r);
  EXPECT_EQ(g_menuPoint.x, r.left);
  EXPECT_EQ(g_menuPoint.y, r.top);
  // A wheel turn while the menu shows is not the view's.
  EXPECT_TRUE(m_ui->IsWheelForOthers());
  bvtest::Pump(30);
  const testshot::Picture shot = testshot::CaptureWindow(menu->m_hWnd);
  EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(L"bookview-menu-rightclick.bmp")));
  // Every row is laid out and drawn: its label leaves dark pixels in it.
  for (int id : {kItemBookMouseMode, kItemBookMenuSearch, kItemBookNavigation, kItemBookMenuPrint})
    EXPECT_GT(InkOfItem(shot, menu, id), 20) << id;
}

// The key text (second child) of a menu item.
CBkText* KeyTextOf(CBkMenu* menu, int id) {
  CBkMenuItem* item = CBkMenu::FindMenuItem(menu, id, 0);
  return item ? dynamic_cast<CBkText*>(item->GetChildAt(1)) : nullptr;
}

TEST_F(ViewAids, RightClickMenuShowsTheKeysTheHotKeySettingsGive) {
  ResetHotkeyTables();
  m_frame.pageMode = 1;
  ViewFor(true, false);
  struct Row {
    int item;
    const wchar_t* key;
  } defaults[] = {{1047, L"Ctrl+F"}, {1048, L"Shift+Alt+L"}, {1049, L"F11"}, {1055, L"Ctrl+P"}};
  CBkMenu* menu = BuildMenu(0);
  ASSERT_NE(nullptr, menu);
  for (const Row& row : defaults) {
    CBkText* key = KeyTextOf(menu, row.item);
    ASSERT_NE(nullptr, key) << row.item;
    EXPECT_EQ(row.key, TextOf(key)) << row.item;
  }
  // A key changed in the settings (as the settings dialog applies it) shows at the next
  // opening; a long one widens the menu instead of running over its label.
  ASSERT_TRUE(CSettingBiz::UpdateHotkey(HotkeyItem{kCmdAddBookmark, 1, 1, 1, VK_F12}));
  ASSERT_TRUE(CSettingBiz::UpdateHotkey(HotkeyItem{kCmdSearch, 0, 0, 0, 0}));  // none: no text
  menu = OpenMenu(0);
  ASSERT_TRUE(Shown(menu));
  bvtest::Pump(30);
  CBkText* key = KeyTextOf(menu, kItemBookAddBookmark);
  ASSERT_NE(nullptr, key);
  EXPECT_EQ(L"Ctrl+Shift+Alt+F12", TextOf(key));
  EXPECT_EQ(L"", TextOf(KeyTextOf(menu, kItemBookMenuSearch)));
  CBkText* label = dynamic_cast<CBkText*>(CBkMenu::GetItemFirstChild(menu, kItemBookAddBookmark));
  ASSERT_NE(nullptr, label);
  RECT keyText{}, labelText{};
  ASSERT_TRUE(key->MeasureText(&keyText));
  ASSERT_TRUE(label->MeasureText(&labelText));
  const RECT& keyRect = key->Rect();
  const RECT& item = CBkMenu::FindMenuItem(menu, kItemBookAddBookmark, 0)->Rect();
  EXPECT_GE(keyRect.right - keyRect.left, keyText.right - keyText.left) << "the whole key shows";
  EXPECT_GE(keyRect.left, labelText.right) << "the key starts after the label";
  EXPECT_LE(keyRect.right, item.right);
  const testshot::Picture shot = testshot::CaptureWindow(menu->m_hWnd);
  EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(L"bookview-menu-keys.bmp")));
  menu->Hide();
  ResetHotkeyTables();
}

TEST_F(ViewAids, SelectionMenuOffersWhatLiesUnderThePointer) {
  struct Row {
    int code;
    const char* items;
  } rows[] = {{3, "1075"}, {4, "1075"}, {5, "1076 1077"}};
  for (const Row& row : rows) {
    ViewFor(true, false);
    CBkMenu* menu = BuildMenu(row.code);
    ASSERT_NE(nullptr, menu) << row.code;
    EXPECT_EQ(kMenuBookSelection, menu->GetID());
    EXPECT_EQ(row.items, ItemIds(menu)) << row.code;
  }
  // Over an image, twice: the menu keeps its window and the second opening has the size of the
  // first, yet the row of the deleted first item must not stay empty.
  for (int opening = 0; opening < 2; ++opening) {
    CBkMenu* menu = OpenMenu(5);
    ASSERT_TRUE(Shown(menu)) << opening;
    EXPECT_FALSE(Shown(m_ui->Menus().RightClickMenu()));
    bvtest::Pump(30);
    const testshot::Picture shot = testshot::CaptureWindow(menu->m_hWnd);
    for (int id : {kItemBookCopyImage, kItemBookSaveImage})
      EXPECT_GT(InkOfItem(shot, menu, id), 20) << id << " " << opening;
    if (opening == 0) {
      EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(menu->m_hWnd),
                                    testshot::TestsFolderFile(L"bookview-menu-selection.bmp")));
    }
    menu->Hide();
  }
  // Without a document nothing opens.
  MakeView(false);
  m_ui->Menus().ShowContextMenu();
  EXPECT_FALSE(Shown(m_ui->Menus().RightClickMenu()));
  EXPECT_FALSE(Shown(m_ui->Menus().SelectionMenu()));
}

TEST_F(ViewAids, MenuCommandsRunAndReport) {
  struct Row {
    int menu;  // 2006 or 2007
    int item;
    const wchar_t* ending;
    const char* calls;
    const char* report;
  } rows[] = {
      {kMenuBookRightClick, kItemBookMenuSearch, L"txt", "", "TextSearch ContentMenu 0"},
      {kMenuBookRightClick, kItemBookAddBookmark, L"txt", "", "AddBookMark ContentMenu 0"},
      {kMenuBookRightClick, kItemBookMenuFullScreen, L"txt", "", "FullScreen ContentMenu 1"},
      {kMenuBookRightClick, kItemBookFit, L"txt", "SetFitMode(2)", "WidthFit ContentMenu 0"},
      {kMenuBookRightClick, kItemBookPageMode, L"txt", "", "PageMode0 ContentMenu 0"},
      {kMenuBookRightClick, kItemBookNavigation, L"txt", "", "Catalog1 ShortCut 0"},
      {kMenuBookRightClick, kItemBookMenuPrint, L"txt", "", ""},
      {2006, 4242, L"txt", "", ""},
      {kMenuBookSelection, kItemBookCopyText, L"txt", "", "TextCopy ContentMenu 0"},
      {kMenuBookSelection, kItemBookMouseMode, L"txt", "", ""},
      {kMenuBookRightClick, kItemFitWidth, L"pdf", "SetFitMode(2)", "WidthFit ContentMenu 0"},
      {kMenuBookRightClick, kItemFitPage, L"pdf", "SetFitMode(3)", "PageFit ContentMenu 0"},
      {kMenuBookRightClick, kItemBookPageMode, L"pdf", "", ""},
      {kMenuBookRightClick, kItemBookNavigation, L"pdf", "", "Thumbnail1 ShortCut 0"},
      {kMenuBookRightClick, kItemBookRotateClockwise, L"pdf", "Rotate(0,0)", ""},
      {kMenuBookRightClick, kItemBookRotateCounterClockwise, L"pdf", "Rotate(1,0)", ""},
      {kMenuBookSelection, kItemBookCopyImage, L"pdf", "", "ImageCopy ContentMenu 0"},
      {kMenuBookSelection, kItemBookSaveImage, L"pdf", "", "ImageSaveAs ContentMenu 0"},
  };
  for (const Row& row : rows) {
    ViewFor(true, false, row.ending);
    CBkMenu* menu = BuildMenu(row.menu == kMenuBookRightClick ? 0 : 3);
    ASSERT_NE(nullptr, menu);
    m_frame.calls.clear();
    m_stats.Clear();
    BkNotifyRecord record = {BKN_MENU_COMMAND, 0, 0, menu, row.item, 0};
    EXPECT_EQ(1, m_ui->OnNotify(&record)) << row.item;
    EXPECT_EQ(row.calls, DocCalls(m_frame)) << row.menu << "/" << row.item;
    EXPECT_EQ(row.report, m_stats.Joined()) << row.menu << "/" << row.item;
  }
  // "Save image as" asked the chooser for the document's title; cancelled, nothing more.
  EXPECT_EQ(1, g_chooser.calls);
  EXPECT_EQ(L"novel", g_chooser.choice.fileName);
}

TEST_F(ViewAids, SaveDialogsAskForTheirFormats) {
  const BookFileChoice image = BookUI::SaveImageChoice(L"小说");
  EXPECT_EQ(L"bmp", image.defaultExt);
  EXPECT_EQ(L"小说", image.fileName);
  EXPECT_TRUE(image.flags & OFN_OVERWRITEPROMPT);
  EXPECT_FALSE(image.flags & OFN_FILEMUSTEXIST);
  const wchar_t kImages[] =
      L"BMP文件(*.bmp)\0*.bmp\0JPEG文件(*.jpg)\0*.jpg\0PNG文件(*.png)\0*.png\0\0";
  EXPECT_EQ(std::wstring(kImages, sizeof(kImages) / sizeof(wchar_t) - 1), image.filter);

  const BookFileChoice text = BookUI::ExportTextChoice(L"小说");
  // A new file must be nameable, and a name typed without an ending gets ".txt".
  EXPECT_FALSE(text.flags & OFN_FILEMUSTEXIST);
  EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                               OFN_ENABLESIZING),
            text.flags);
  EXPECT_EQ(L"txt", text.defaultExt);
  EXPECT_EQ(L"小说.txt", text.fileName);
  const wchar_t kText[] = L"文本文件 (*.txt)\0*.txt\0\0";
  EXPECT_EQ(std::wstring(kText, sizeof(kText) / sizeof(wchar_t) - 1), text.filter);

  // Cancelled dialogs write nothing and show nothing.
  MakeView(true);
  m_ui->ExportText();
  EXPECT_EQ(1, g_chooser.calls);
  EXPECT_EQ(L"novel.txt", g_chooser.choice.fileName);
  EXPECT_EQ(0u, g_chooser.choice.flags & OFN_FILEMUSTEXIST);
}

TEST_F(ViewAids, PasswordBoxOfTheThemeIsMaskedAndAnswersEnterAndEsc) {
  MakeView(true);
  struct Row {
    const char* how;
    UINT key;
    bool ok;
  } rows[] = {{"Enter", VK_RETURN, true}, {"Esc", VK_ESCAPE, false}};
  for (const Row& row : rows) {
    WPARAM mask = 0;
    testshot::Picture shot;
    bvtest::ModalScript script(m_host->Window(), [&](HWND dialog) {
      // The edit is the dialog's one real child window.
      HWND edit = ::GetWindow(dialog, GW_CHILD);
      if (!edit) {
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      mask = ::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0);
      ::SetWindowTextW(edit, L"s3cret 密码");
      ::SetFocus(edit);
      bvtest::Pump(30);
      shot = testshot::CaptureWindow(dialog);
      ::PostMessageW(edit, WM_KEYDOWN, row.key, 0);
    });
    CWString password(L"left over");
    EXPECT_EQ(row.ok, m_ui->AskPassword(&password)) << row.how;
    EXPECT_TRUE(script.Done()) << row.how;
    EXPECT_NE(0u, mask) << row.how;
    EXPECT_EQ(row.ok ? std::wstring(L"s3cret 密码") : std::wstring(L"left over"),
              std::wstring(password.GetString()))
        << row.how;
    if (row.ok && shot.width > 0) {
      EXPECT_TRUE(testshot::SaveBmp(shot, testshot::TestsFolderFile(L"bookview-password.bmp")));
    }
  }
}

TEST_F(ViewAids, ArrowsAreMadeUnderThePageHostAndFlankThePage) {
  m_frame.pageMode = 1;
  m_frame.pageRectKnown = true;
  m_frame.pageRect = RECT{60, 20, 360, 420};  // 400 high, 60 in from the view's edges
  BookUI& ui = MakeView(true);  // single pages make no arrows
  bvtest::Pump(0);               // the attach's step, in which the arrows it wanted are made
  BookArrow* arrows[2] = {ui.Aids().LeftArrow(), ui.Aids().RightArrow()};
  for (BookArrow* arrow : arrows) ASSERT_TRUE(arrow && !arrow->m_hWnd);
  m_frame.pageMode = 3;
  ui.UpdateArrows(true);
  for (BookArrow* arrow : arrows) {
    ASSERT_TRUE(arrow->m_hWnd);
    // Under the window that holds the page; shown when made, although this book (no pages)
    // cannot turn, and hidden by the next update.
    EXPECT_EQ(m_host->Window(), ::GetWindow(arrow->m_hWnd, GW_OWNER));
    EXPECT_TRUE(::IsWindowVisible(arrow->m_hWnd));
  }
  ui.UpdateArrows(true);
  const RECT host = m_host->Find(kPageViewHost)->Rect();
  const RECT panel = m_host->Panel()->Rect();
  for (BookArrow* arrow : arrows) {
    EXPECT_FALSE(::IsWindowVisible(arrow->m_hWnd));
    // Shown as a book that turns both ways shows them, for their places and their picture.
    ::ShowWindow(arrow->m_hWnd, SW_SHOWNA);
  }
  struct Row {
    bool searchBox;
  } rows[] = {{false}, {true}};
  for (const Row& row : rows) {
    if (row.searchBox) ui.ToggleSearch();
    int s = 0;
    if (row.searchBox) {
      RECT box;
      ASSERT_TRUE(Shown(ui.Aids().SearchBox()));
      ::GetWindowRect(ui.Aids().SearchBox()->m_hWnd, &box);
      s = box.bottom - box.top;
    }
    ui.Aids().PositionArrows();
    for (BookArrow* arrow : arrows) {
      RECT r;
      ::GetWindowRect(arrow->m_hWnd, &r);
      const int w = r.right - r.left;
      POINT expected = {arrow == arrows[0] ? host.left + 60 - 8 : host.right - 60 - w + 4,
                        host.top + (panel.bottom - panel.top) / 2 - 200 + s - 15};
      ::ClientToScreen(m_host->Window(), &expected);
      EXPECT_EQ(expected.x, r.left) << "search box " << row.searchBox;
      EXPECT_EQ(expected.y, r.top) << "search box " << row.searchBox;
      EXPECT_EQ(400 - 2 * s, r.bottom - r.top) << "search box " << row.searchBox;
    }
  }
  bvtest::Pump(30);
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(m_host->Window()),
                                testshot::TestsFolderFile(L"bookview-arrows.bmp")));
  // The next update hides them for a document that cannot turn; single pages never show them.
  ui.UpdateArrows(true);
  EXPECT_FALSE(::IsWindowVisible(arrows[0]->m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(arrows[1]->m_hWnd));
  ::ShowWindow(arrows[0]->m_hWnd, SW_SHOWNA);
  m_frame.pageMode = 1;
  ui.UpdateArrows(true);
  EXPECT_FALSE(::IsWindowVisible(arrows[0]->m_hWnd));
}

// An open's attach leaves the arrows' windows to steps of their own, posted to the view's
// window, one window a step and its first show in the next: its tab, first paints and page come
// first.
TEST_F(ViewAids, ArrowsWantedAtTheAttachAreMadeInTheStepAfterIt) {
  m_frame.pageMode = 3;
  m_frame.pageRectKnown = true;
  m_frame.pageRect = RECT{60, 20, 360, 420};
  BookUI& ui = MakeView(true);
  BookArrow* arrows[2] = {ui.Aids().LeftArrow(), ui.Aids().RightArrow()};
  for (BookArrow* arrow : arrows) EXPECT_FALSE(arrow->m_hWnd) << "none made in the attach";
  MSG step;
  ASSERT_TRUE(::PeekMessageW(&step, nullptr, kBookViewArrowsDue, kBookViewArrowsDue, PM_REMOVE));
  ::DispatchMessageW(&step);
  EXPECT_TRUE(arrows[0]->m_hWnd) << "the first step makes one";
  EXPECT_FALSE(arrows[1]->m_hWnd) << "the other waits for the next step";
  // Its first show (a layered window's paint) is a step of its own, placed beside the page.
  ASSERT_TRUE(arrows[0]->m_hWnd);
  EXPECT_FALSE(::IsWindowVisible(arrows[0]->m_hWnd));
  ui.UpdateArrows(true);  // a page report meanwhile leaves it to its step
  EXPECT_FALSE(::IsWindowVisible(arrows[0]->m_hWnd));
  ASSERT_TRUE(::PeekMessageW(&step, nullptr, kBookViewArrowsDue, kBookViewArrowsDue, PM_REMOVE));
  ::DispatchMessageW(&step);
  EXPECT_TRUE(::IsWindowVisible(arrows[0]->m_hWnd));
  EXPECT_FALSE(arrows[1]->m_hWnd);
  RECT placed = {};
  ::GetWindowRect(arrows[0]->m_hWnd, &placed);
  EXPECT_EQ(400, placed.bottom - placed.top) << "as high as the page";
  bvtest::Pump(0);
  EXPECT_TRUE(arrows[1]->m_hWnd && ::IsWindowVisible(arrows[1]->m_hWnd));
  for (BookArrow* arrow : arrows) {
    ASSERT_TRUE(arrow->m_hWnd);
    EXPECT_EQ(m_host->Window(), ::GetWindow(arrow->m_hWnd, GW_OWNER));
  }
  // From then on an update makes them at once.
  ui.Aids().LeftArrow()->Destroy();
  ui.UpdateArrows(true);
  EXPECT_TRUE(ui.Aids().LeftArrow()->m_hWnd);
}

// The open reports its page before the view is attached to its tab: no arrow is made then
// (it would float over the main window), the attach makes them in its steps.
TEST_F(ViewAids, ArrowsWantedBeforeTheAttachWaitForIt) {
  m_frame.pageMode = 3;
  m_frame.pageRectKnown = true;
  m_frame.pageRect = RECT{60, 20, 360, 420};
  m_book.reset(new BookBiz(nullptr));
  m_book->Open(L"C:\\books\\novel.txt");
  m_ui.reset(new BookUI(m_host->Window(), m_book.get(), &m_frame));
  m_ui->UpdateArrows(true);
  BookArrow* arrows[2] = {m_ui->Aids().LeftArrow(), m_ui->Aids().RightArrow()};
  for (BookArrow* arrow : arrows) EXPECT_FALSE(arrow->m_hWnd) << "none before the attach";
  m_ui->Attach(m_host->Panel(), m_host->Tools());
  for (BookArrow* arrow : arrows) EXPECT_FALSE(arrow->m_hWnd) << "none in the attach";
  bvtest::Pump(0);
  for (BookArrow* arrow : arrows) {
    ASSERT_TRUE(arrow->m_hWnd);
    EXPECT_EQ(m_host->Window(), ::GetWindow(arrow->m_hWnd, GW_OWNER));
  }
}

TEST_F(ViewAids, SearchBoxSitsAtThePageTopRightAndShowsItsHits) {
  BookUI& ui = MakeView(true);
  ui.RunCommand(kCmdSearch);
  CBookSearchWin* box = ui.Aids().SearchBox();
  ASSERT_TRUE(Shown(box));
  RECT r;
  ::GetWindowRect(box->m_hWnd, &r);
  const RECT panel = m_host->Panel()->Rect();
  POINT corner = {panel.right, panel.top};
  ::ClientToScreen(m_host->Window(), &corner);
  EXPECT_EQ(corner.x - 20, r.right);
  EXPECT_EQ(corner.y - 2, r.top);
  CBkWnd* editControl = box->FindChildById(CBookSearchWin::kEditId);
  ASSERT_NE(nullptr, editControl);
  HWND edit = editControl->GetRealHwnd();
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(edit, ::GetFocus());
  // Ctrl+F again keeps the box and its place.
  ui.RunCommand(kCmdSearch);
  EXPECT_TRUE(Shown(box));

  ::SetWindowTextW(edit, L"归途");
  box->Search();
  EXPECT_EQ("Find", DocCalls(m_frame));
  struct Row {
    int current, count;
    const wchar_t* shown;
    const wchar_t* tip;
    const wchar_t* picture;
  } rows[] = {
      {1, 3, L"1/3", L"当前为第一个，单击上一个可循环查找", L"bookview-search-hits.bmp"},
      {2, 3, L"2/3", nullptr, nullptr},
      {3, 3, L"3/3", L"当前为最后一个结果，单击下一个可循环查找", nullptr},
      {0, 0, L"0/0", nullptr, L"bookview-search-nohits.bmp"},
  };
  for (const Row& row : rows) {
    m_tip.Hide();
    box->SetSearching(true);
    ui.ShowSearchResult(row.current, row.count);
    EXPECT_EQ(row.count, box->HitCount());
    EXPECT_EQ(row.shown, TextOf(box->FindChildById(CBookSearchWin::kResultId)));
    EXPECT_EQ(row.tip != nullptr, m_tip.Fade().state != BookTipFade::kHidden) << row.current;
    if (row.tip) {
      EXPECT_EQ(row.tip, m_tip.Text());
      EXPECT_FALSE(box->IsSearching());
    }
    EXPECT_EQ(row.count ? CBookSearchWin::kIconSkin : CBookSearchWin::kNoResultSkin, box->IconSkin());
    if (row.picture) {
      bvtest::Pump(30);
      EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(box->m_hWnd),
                                    testshot::TestsFolderFile(row.picture)));
    }
  }
  // Esc in the box closes it and gives the focus back to the view; Space stays in the box.
  ::SetFocus(edit);
  EXPECT_TRUE(ui.Routing().IsCommandForFocus(79));
  EXPECT_FALSE(ui.Routing().IsCommandForFocus(70));
  ResetHotkeyTables();
  EXPECT_EQ(1, ui.OnKeyCommand(VK_ESCAPE));
  EXPECT_EQ(ui.GetViewWindow(), ::GetFocus());
  bvtest::Pump(30);
  EXPECT_FALSE(Shown(box));
  EXPECT_NE(std::string::npos, m_frame.Joined().find("EndFind"));
}

TEST_F(ViewAids, HiddenTabHidesTheSearchBoxAndShowingItBringsItBack) {
  BookUI& ui = MakeView(true);
  ui.ToggleSearch();
  CBookSearchWin* box = ui.Aids().SearchBox();
  ASSERT_TRUE(Shown(box));
  ASSERT_TRUE(::IsWindowVisible(ui.GetViewWindow()));
  ui.SetActive(0);
  EXPECT_FALSE(Shown(box));
  EXPECT_FALSE(::IsWindowVisible(ui.GetViewWindow())) << "the page of a hidden tab goes too";
  ui.SetActive(1);
  EXPECT_TRUE(Shown(box));
  EXPECT_TRUE(::IsWindowVisible(ui.GetViewWindow()));
  ui.HideAndResetSearch();
  EXPECT_FALSE(Shown(box));
  EXPECT_FALSE(box->SearchStarted());
}

TEST_F(ViewAids, TipsAreCentredAndOnlyTheZoomTipReplacesOne) {
  BookUI& ui = MakeView(true);
  RECT view;
  ::GetWindowRect(ui.GetViewWindow(), &view);
  ui.RunCommand(kCmdLeft);  // the first page: "当前页为第一页", 150 wide over the view
  ASSERT_NE(nullptr, m_tip.m_hWnd);
  EXPECT_EQ(L"当前页为第一页", m_tip.Text());
  RECT r;
  ::GetWindowRect(m_tip.m_hWnd, &r);
  EXPECT_EQ(150, r.right - r.left);
  EXPECT_EQ(49, r.bottom - r.top);
  EXPECT_EQ(view.left + ((view.right - view.left) - 150) / 2, r.left);
  EXPECT_EQ(view.top + ((view.bottom - view.top) - 49) / 2, r.top);
  for (int i = 0; i < 16; ++i) m_tip.OnFrame();
  bvtest::Pump(30);
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(m_tip.m_hWnd),
                                testshot::TestsFolderFile(L"bookview-tip-page.bmp")));
  // Still on screen: another tip waits, the zoom tip takes its text over.
  ui.ShowTip(L"正在打印，请稍候...");
  EXPECT_EQ(L"当前页为第一页", m_tip.Text());
  ui.UpdateZoomControls(kFitNone, true);
  // No main tool area: the zoom tip is the only thing this refresh shows.
  m_tip.Hide();
  // The panel tip is centred on the page panel under its host window.
  ui.CopyText();
  ASSERT_NE(nullptr, m_tip.m_hWnd);
  EXPECT_EQ(L"此文档不允许复制文字", m_tip.Text());
  ::GetWindowRect(m_tip.m_hWnd, &r);
  RECT panel = m_host->Panel()->Rect();
  ::MapWindowPoints(m_host->Window(), nullptr, reinterpret_cast<POINT*>(&panel), 2);
  EXPECT_EQ(200, r.right - r.left);
  EXPECT_EQ(panel.left + ((panel.right - panel.left) - 200) / 2, r.left);
  for (int i = 0; i < 16; ++i) m_tip.OnFrame();
  bvtest::Pump(30);
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(m_tip.m_hWnd),
                                testshot::TestsFolderFile(L"bookview-tip-panel.bmp")));
  // A resize takes every tip away.
  ui.OnViewResized();
  EXPECT_EQ(BookTipFade::kHidden, m_tip.Fade().state);
}

TEST_F(ViewAids, NavigationTabBarShowsAndHidesThePanel) {
  BookUI& ui = MakeView(true, L"pdf");
  auto* bar = dynamic_cast<CBkPinToolBar*>(m_host->Find(kNavTabBar));
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(-1, ui.GetNavigationTab());
  // F4 opens the panel on its first tab, F4 again hides it and keeps the tab.
  ui.RunCommand(kCmdToggleNavigation);
  EXPECT_TRUE(ui.IsNavigationExpanded());
  EXPECT_EQ(0, ui.GetNavigationTab());
  ui.RunCommand(kCmdToggleNavigation);
  EXPECT_FALSE(ui.IsNavigationExpanded());
  EXPECT_EQ(0, ui.GetNavigationTab());
  // Picking the bookmarks (third for a pdf) remembers them; picking them again hides the panel.
  CBkPinToolBar::SelectItemAt(2, bar);
  EXPECT_TRUE(ui.IsNavigationExpanded());
  EXPECT_EQ(2, ui.GetNavigationTab());
  CBkPinToolBar::SelectItemAt(2, bar);
  EXPECT_FALSE(ui.IsNavigationExpanded());
  m_stats.Clear();
  ui.RunCommand(kCmdToggleNavigation);
  EXPECT_TRUE(ui.IsNavigationExpanded());
  EXPECT_EQ(2, CBkPinToolBar::GetSelectedIndex(bar));
  EXPECT_EQ("BookMark1 ShortCut 0", m_stats.Joined());
  // Collapse, then the open button brings the same tab back; close hides it.
  for (int id : {kNavCollapse, kNavOpen, kNavClose}) {
    BkNotifyRecord click = {WM_LBUTTONUP, 0, 0, m_host->Find(id), 0, 0};
    ui.OnNotify(&click);
    EXPECT_EQ(id == kNavOpen, ui.IsNavigationExpanded()) << id;
  }
  EXPECT_EQ(2, ui.GetNavigationTab());
  // A txt document has no thumbnails: its first tab is the catalog.
  MakeView(true, L"txt");
  EXPECT_FALSE(m_host->Find(kNavThumbnailTab)->IsVisible());
  m_ui->RunCommand(kCmdToggleNavigation);
  EXPECT_EQ(0, m_ui->GetNavigationTab());
  EXPECT_FALSE(m_host->Find(kNavThumbnailTab)->IsVisible()) << "nor once the panel shows";
  // The catalog's button is the bar's first: selected, and in the first place.
  auto* txtBar = dynamic_cast<CBkPinToolBar*>(m_host->Find(kNavTabBar));
  ASSERT_NE(nullptr, txtBar);
  EXPECT_EQ(m_host->Find(kNavCatalogTab), txtBar->GetSelected());
  EXPECT_EQ(m_host->Find(kNavCatalogTab), CBkToolBar::GetEnabledItemAt(txtBar, 0));
  EXPECT_EQ(txtBar->Rect().top + txtBar->GetSpacing(), m_host->Find(kNavCatalogTab)->Rect().top);
  EXPECT_EQ("Catalog1 ShortCut 0", m_stats.Joined());
}

}  // namespace
