// The panel with the real frame and text engine on the reader's sample book, through the list
// of open books: the catalog of its chapters follows the reading position and a click on a
// chapter moves the book; bookmarks added, renamed and deleted in the panel survive closing
// and reopening the book, and clearing them does too.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BookTestSupport.h"
#include "NavgtPanelHost.h"
#include "WindowShot.h"
#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookNavgtBiz.h"
#include "app/BookNavgtUI.h"
#include "ctl/BkEditList.h"
#include "ctl/BkMenu.h"
#include "ctl/BkText.h"
#include "ctl/BkTree.h"
#include "zvtests/ProgramModules.h"

namespace {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    navtest::Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

std::unique_ptr<IBookView> MakeShownView(HWND, BookBiz*, IZQFrame*) {
  g_lastView = new CTestView(900, 700);
  ShowWindow(g_lastView->ViewWindow(), SW_SHOWNOACTIVATE);
  return std::unique_ptr<IBookView>(g_lastView);
}

int Confirm(HWND, const wchar_t*, const wchar_t*) { return 1; }

std::wstring Caption(CTreeNode* node) {
  const wchar_t* t = node && node->Caption() ? node->Caption()->GetText() : nullptr;
  return t ? t : L"";
}

void Click(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::SendMessageW(window, WM_MOUSEMOVE, 0, where);
  ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::SendMessageW(window, WM_LBUTTONUP, 0, where);
}

class NavigationEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterProgramModules({L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll"}));
  }
  void SetUp() override {
    ASSERT_TRUE(host.Ready());
    SetBookViewMaker(MakeShownView);
    list.SetMainWindow(host.window);
    const std::string bytes = ReadFileBytes(testshot::TestsFolderFile(L"navigation-sample-book.txt"));
    ASSERT_GT(bytes.size(), 10000u);
    m_path = WriteTestFile(L"navigation-sample.txt", bytes);
    BookNavgtUI::SetConfirmSource(&Confirm);
  }
  void TearDown() override {
    list.CloseAll();
    DeleteFileW(m_path.c_str());
    BookNavgtUI::SetConfirmSource(nullptr);
  }

  // Opens the book, waits for its pages and binds its panel to the host's controls.
  BookBiz* Open() {
    int result = 0;
    BookBiz* book = list.OpenBook(m_path.c_str(), &result);
    EXPECT_EQ(ZQ_OPEN_OK, result);
    if (!book || !book->GetNavigation()) return nullptr;
    RECT client = {};
    GetClientRect(g_lastView->ViewWindow(), &client);
    book->GetFrame()->SetViewRect(client);
    EXPECT_TRUE(PumpUntil([&] { return book->GetPageCount() > 6; }));
    book->GetNavigation()->GetUI()->Attach(host.container);
    return book;
  }
  std::vector<std::wstring> Rows(BookBiz* book) {
    std::vector<std::wstring> rows;
    CBkEditList* l = book->GetNavigation()->GetUI()->BookmarkList();
    for (int i = 0; i < l->GetRowCount(); ++i) rows.push_back(l->GetItemText(i, 0, 0));
    return rows;
  }

  CTestSettingBiz settings;
  navtest::PanelHost host{false};
  BookList list;
  std::wstring m_path;
};

TEST_F(NavigationEndToEnd, TheSampleBooksCatalogFollowsTheReadingPositionAndMovesTheBook) {
  BookBiz* book = Open();
  ASSERT_NE(nullptr, book);
  BookNavgtUI* panel = book->GetNavigation()->GetUI();
  CTreeBody* body = panel->CatalogTree()->GetBody();
  EXPECT_TRUE(PumpUntil([&] {
    book->ShowNavigationPage(1);
    return body->Roots().size() >= 12;
  }));
  ASSERT_EQ(12u, body->Roots().size());
  EXPECT_EQ(L"第一章　正月·雪后", Caption(body->Roots()[0]));
  // A text document's catalog sits below the notice that the program found it.
  CBkWnd* notice = host.Find(10402);
  EXPECT_TRUE(notice->IsVisible());
  EXPECT_FALSE(host.Find(10401)->IsVisible());
  RECT noticeRect{}, treeRect{};
  notice->GetRect(&noticeRect);
  panel->CatalogTree()->GetRect(&treeRect);
  EXPECT_EQ(noticeRect.bottom, treeRect.top);

  // The last page reports the last chapter; the timer's turn selects it.
  book->GotoPage(book->GetPageCount());
  EXPECT_TRUE(PumpUntil([&] { return book->GetChapterId() == CWString(L"11"); }));
  book->OnChapterTimer();
  EXPECT_EQ(body->Roots()[11], body->Selected());

  // A click on the third chapter moves the book there.
  ::ShowWindow(host.window, SW_SHOWNOACTIVATE);
  navtest::Pump(20);
  const int before = book->GetCurrentPage();
  RECT third{};
  body->Roots()[2]->GetRect(&third);
  Click(host.window, POINT{(third.left + third.right) / 2, (third.top + third.bottom) / 2});
  EXPECT_TRUE(PumpUntil([&] { return book->GetCurrentPage() < before; }));
  EXPECT_EQ(body->Roots()[2], body->Selected());
  EXPECT_EQ(0, book->GetNavigation()->IsNavigating());
  navtest::Pump(50);
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureWindow(host.window),
                                testshot::TestsFolderFile(L"navigation-sample-catalog.bmp")));
  ::ShowWindow(host.window, SW_HIDE);
}

// The engine finds its headings only when the catalog first asks for them, so the pages read
// before have reported no chapter: the new catalog still opens on the one being read.
TEST_F(NavigationEndToEnd, ACatalogBuiltAtTheEndOfTheBookOpensOnItsLastChapter) {
  BookBiz* book = Open();
  ASSERT_NE(nullptr, book);
  const int last = book->GetPageCount();
  book->GotoPage(last);
  ASSERT_TRUE(PumpUntil([&] { return book->GetCurrentPage() >= last - 1; }));
  CTreeBody* body = book->GetNavigation()->GetUI()->CatalogTree()->GetBody();
  EXPECT_TRUE(PumpUntil([&] {
    book->ShowNavigationPage(1);
    return body->Roots().size() >= 12;
  }));
  ASSERT_EQ(12u, body->Roots().size());
  EXPECT_EQ(body->Roots()[11], body->Selected());
}

// F4 while the text is still loading: the engine has no chapter list yet and the panel shows
// its notice; when the headings are found, the chapter report's turn fills the catalog
// without the panel being asked again.
TEST_F(NavigationEndToEnd, ACatalogAskedForWhileTheBookLoadsFillsWhenItsChaptersAreFound) {
  int result = 0;
  BookBiz* book = list.OpenBook(m_path.c_str(), &result);
  ASSERT_EQ(ZQ_OPEN_OK, result);
  ASSERT_TRUE(book && book->GetNavigation());
  RECT client = {};
  GetClientRect(g_lastView->ViewWindow(), &client);
  book->GetFrame()->SetViewRect(client);
  BookNavgtUI* panel = book->GetNavigation()->GetUI();
  panel->Attach(host.container);
  // Nothing has been dispatched since the open, so the text has not come to the engine yet.
  book->ShowNavigationPage(1);
  CTreeBody* body = panel->CatalogTree()->GetBody();
  ASSERT_TRUE(body->Roots().empty());
  EXPECT_TRUE(host.Find(10401)->IsVisible()) << "the no-catalog notice, for now";
  // The main window's part: its chapter timer runs the current book's turn.
  EXPECT_TRUE(PumpUntil([&] {
    MSG msg;
    if (PeekMessageW(&msg, host.window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      if (msg.wParam == kChapterSyncTimerId)
        book->OnChapterTimer();
      else
        DispatchMessageW(&msg);
    }
    return body->Roots().size() >= 12;
  }));
  ASSERT_EQ(12u, body->Roots().size());
  EXPECT_EQ(L"第一章　正月·雪后", Caption(body->Roots()[0]));
  EXPECT_FALSE(host.Find(10401)->IsVisible());
  EXPECT_TRUE(host.Find(10402)->IsVisible());
}

TEST_F(NavigationEndToEnd, BookmarksSurviveClosingAndReopeningTheBook) {
  BookBiz* book = Open();
  ASSERT_NE(nullptr, book);
  book->GetFrame()->RemoveAllBookmarks();  // whatever an earlier run left
  book->ShowNavigationPage(2);
  EXPECT_TRUE(Rows(book).empty());
  EXPECT_TRUE(host.Find(10204)->IsVisible());

  BookNavgtBiz* holder = book->GetNavigation();
  BookNavgtUI* panel = holder->GetUI();
  CBkEditList* rows = panel->BookmarkList();
  book->GotoPage(3);
  EXPECT_TRUE(PumpUntil([&] { return book->GetCurrentPage() == 3; }));
  EXPECT_EQ(1, holder->AddBookmark(L"雪后"));
  book->GotoPage(7);
  EXPECT_TRUE(PumpUntil([&] { return book->GetCurrentPage() == 7; }));
  panel->StartAddBookmark(L"");
  ASSERT_EQ(0, rows->GetEditedRow());
  EXPECT_FALSE(rows->GetEditor()->CurrentText().empty());  // the excerpt at the position
  rows->EndEdit(L"开河");
  EXPECT_EQ((std::vector<std::wstring>{L"开河", L"雪后"}), Rows(book));
  rows->ClearSelection();
  rows->SelectRow(1, TRUE);
  panel->RenameSelected();
  rows->EndEdit(L"初雪");
  EXPECT_EQ(1, holder->AddBookmark(L"临时"));
  rows->ClearSelection();
  rows->SelectRow(0, TRUE);
  panel->DeleteSelected();
  EXPECT_EQ((std::vector<std::wstring>{L"开河", L"初雪"}), Rows(book));

  ASSERT_TRUE(list.CloseBook(m_path.c_str()));
  book = Open();
  ASSERT_NE(nullptr, book);
  book->ShowNavigationPage(2);
  EXPECT_EQ((std::vector<std::wstring>{L"开河", L"初雪"}), Rows(book));
  // Its bookmark takes the book back to page 3.
  book->GotoPage(9);
  EXPECT_TRUE(PumpUntil([&] { return book->GetCurrentPage() == 9; }));
  book->GetNavigation()->GotoBookmark(book->GetNavigation()->GetUI()->BookmarkAt(1));
  EXPECT_TRUE(PumpUntil([&] { return book->GetCurrentPage() == 3; }));

  // Cleared (confirmed), and still cleared after the next open.
  BkNotifyRecord clear{BKN_MENU_COMMAND, 0, 0, nullptr, 10254, 0};
  book->GetNavigation()->GetUI()->OnNotify(&clear);
  EXPECT_TRUE(Rows(book).empty());
  ASSERT_TRUE(list.CloseBook(m_path.c_str()));
  book = Open();
  ASSERT_NE(nullptr, book);
  book->ShowNavigationPage(2);
  EXPECT_TRUE(Rows(book).empty());
}

}  // namespace
