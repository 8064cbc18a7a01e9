// The list of open documents over the fake frame: the history of each open, the shared mouse
// tool, the current-book operations through an owner, and the chapter timer relay.
#include <gtest/gtest.h>

#include "BookTestSupport.h"
#include "app/BookBiz.h"
#include "app/BookList.h"

namespace {

class CTestOwner : public IBookListOwner {
 public:
  BookBiz* CurrentBook() override { return current; }
  void RunCloseButtonAction() override { ++closeActions; }
  BookBiz* current = nullptr;
  int closeActions = 0;
};

class BookListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake = &SetUpFakeFrame();
    first = WriteTestFile(L"first.txt", "0123456789");
    second = WriteTestFile(L"second.txt", "abc");
  }
  FakeFrameControl* fake = nullptr;
  CTestSettingBiz settings;
  BookList list;
  std::wstring first, second;
};

TEST_F(BookListTest, HistoryRecordsOfOpensKeepTheirPosition) {
  SaveHistory(first.c_str(), L"page=5,offset=9,fileindex=0,currentpos=0");
  int result = 0;
  BookBiz* book = list.OpenBook(first.c_str(), &result);
  ASSERT_NE(nullptr, book);
  COpenHistoryVesp record;
  ASSERT_TRUE(FindHistory(first.c_str(), &record));
  EXPECT_EQ(L"first", std::wstring(record.name));
  EXPECT_EQ(10, record.size);
  EXPECT_EQ(L"page=5,offset=9,fileindex=0,currentpos=0", std::wstring(record.progress));
  EXPECT_EQ(19, record.date.GetLength());  // "%Y-%m-%d_%H-%M-%S"
  EXPECT_NE(L"2020-01-01_00-00-00", std::wstring(record.date));

  ASSERT_NE(nullptr, list.OpenBook(second.c_str(), &result));
  ASSERT_TRUE(FindHistory(second.c_str(), &record));
  EXPECT_TRUE(record.progress.IsEmpty());

  // Both records are read back; the file is written after each open.
  int count = 0;
  std::vector<COpenHistoryVesp> records;
  EXPECT_TRUE(list.ReadHistory(&count, &records));
  EXPECT_EQ(2, count);
  ASSERT_EQ(2u, records.size());
  count = 1;
  records.clear();
  EXPECT_TRUE(list.ReadHistory(&count, &records));
  EXPECT_EQ(1u, records.size());
  EXPECT_EQ(list.GetAt(0), list.FindByPath(first.c_str()));
  EXPECT_EQ(nullptr, list.GetAt(2));
  list.CloseAll();
  EXPECT_EQ(0, list.GetCount());
}

TEST_F(BookListTest, MouseModeReachesEveryBook) {
  int result = 0;
  BookBiz* a = list.OpenBook(first.c_str(), &result);
  CTestView* viewA = g_lastView;
  BookBiz* b = list.OpenBook(second.c_str(), &result);
  CTestView* viewB = g_lastView;
  ASSERT_TRUE(a && b);
  struct Case {
    int mode;
    int textSelect;
  } cases[] = {{kMouseTextSelect, 1}, {kMouseHand, 0}, {7, 0}};
  for (const Case& c : cases) {
    viewA->log.clear();
    viewB->log.clear();
    list.SetMouseMode(c.mode);
    EXPECT_EQ(c.mode, list.GetMouseMode());
    EXPECT_EQ(c.textSelect, a->GetTextSelect());
    EXPECT_EQ(c.textSelect, b->GetTextSelect());
    EXPECT_EQ(c.textSelect, fake->textSelectMode);
    EXPECT_TRUE(viewA->Called(L"UpdateMouseButtons"));
    EXPECT_TRUE(viewB->Called(L"UpdateMouseButtons"));
  }
  // A book opened later takes the list's tool.
  list.SetMouseMode(kMouseTextSelect);
  list.CloseBook(second.c_str());
  ASSERT_NE(nullptr, list.OpenBook(second.c_str(), &result));
  EXPECT_TRUE(g_lastView->Called(L"ApplyMouseMode(2)"));
}

std::vector<std::vector<CWString>> g_told;
void TellOpenBooks(const std::vector<CWString>& paths) { g_told.push_back(paths); }

// The listener hears the open documents after every open and close that changes them, in
// their order; a failed open and a close of what is not open say nothing.
TEST_F(BookListTest, TheListenerHearsTheOpenBooksAsTheyChange) {
  g_told.clear();
  BookList::SetOpenBooksListener(&TellOpenBooks);
  int result = 0;
  ASSERT_NE(nullptr, list.OpenBook(first.c_str(), &result));
  ASSERT_NE(nullptr, list.OpenBook(second.c_str(), &result));
  EXPECT_EQ(nullptr, list.OpenBook(L"Z:\\nowhere\\missing.txt", &result));
  EXPECT_FALSE(list.CloseBook(L"Z:\\nowhere\\missing.txt"));
  EXPECT_TRUE(list.CloseBook(first.c_str()));
  list.CloseAll();
  BookList::SetOpenBooksListener(nullptr);
  const CWString a(first.c_str()), b(second.c_str());
  const std::vector<std::vector<CWString>> expected = {{a}, {a, b}, {b}, {}};
  EXPECT_EQ(expected, g_told);
}

TEST_F(BookListTest, CurrentBookOperationsNeedAnOwner) {
  int result = 0;
  BookBiz* book = list.OpenBook(first.c_str(), &result);
  ASSERT_NE(nullptr, book);
  CTestView* view = g_lastView;
  view->fullScreen = true;
  fake->zoom = 100;

  // Without an owner nothing happens.
  list.ZoomIn();
  list.GotoPage(4);
  list.CloseWindowAction();
  EXPECT_EQ(100, fake->zoom);
  EXPECT_FALSE(view->Called(L"GotoPage(4)"));

  CTestOwner owner;
  owner.current = book;
  list.SetOwner(&owner);
  list.ZoomIn();
  EXPECT_EQ(125, fake->zoom);
  list.ZoomOut();
  EXPECT_EQ(100, fake->zoom);
  list.SetZoom(150);
  EXPECT_EQ(150, fake->zoom);
  list.GotoPage(4);
  EXPECT_TRUE(view->Called(L"GotoPage(4)"));
  fake->pageMode = 3;
  fake->fitMode = 0;
  list.RefitCurrent();
  EXPECT_EQ(2, fake->fitMode);
  EXPECT_EQ(kFitWidth, book->GetFitType());
  list.CloseWindowAction();
  EXPECT_EQ(1, owner.closeActions);

  // Closing a book in full screen leaves full screen first.
  owner.current = nullptr;
  view->log.clear();
  EXPECT_TRUE(list.CloseBook(first.c_str()));
  EXPECT_EQ(1, fake->closes);
}

TEST_F(BookListTest, ChapterTimerStopsWithoutACurrentBook) {
  HWND main = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  list.SetMainWindow(main);
  CTestOwner owner;
  list.SetOwner(&owner);
  struct Case {
    bool withBook;
  } cases[] = {{false}, {true}};
  int result = 0;
  BookBiz* book = list.OpenBook(first.c_str(), &result);
  ASSERT_NE(nullptr, book);
  for (const Case& c : cases) {
    owner.current = c.withBook ? book : nullptr;
    ASSERT_NE(0u, SetTimer(main, kChapterSyncTimerId, 100000, nullptr));
    list.RelayChapterTimer();
    EXPECT_FALSE(KillTimer(main, kChapterSyncTimerId)) << "the relay killed it";
  }
  list.CloseAll();
  DestroyWindow(main);
}

// Who owns what: the list makes the settings object only when the process has none, and lets
// go only its own; a list that goes with books open closes them as CloseAll would.
TEST(BookListOwnership, SettingsAreTheListsOnlyWhenItMadeThem) {
  ASSERT_EQ(nullptr, CSettingBiz::Instance());
  {
    BookList made;
    EXPECT_NE(nullptr, CSettingBiz::Instance());
  }
  EXPECT_EQ(nullptr, CSettingBiz::Instance());
  CTestSettingBiz settings;
  {
    BookList borrowing;
    EXPECT_EQ(&settings.biz, CSettingBiz::Instance());
  }
  EXPECT_EQ(&settings.biz, CSettingBiz::Instance());
}

TEST(BookListOwnership, AListThatGoesClosesItsOpenBooks) {
  FakeFrameControl& fake = SetUpFakeFrame();
  CTestSettingBiz settings;
  const std::wstring path = WriteTestFile(L"left-open.txt", "0123456789");
  {
    BookList list;
    int result = 0;
    ASSERT_NE(nullptr, list.OpenBook(path.c_str(), &result));
    ASSERT_NE(nullptr, list.OpenBook(WriteTestFile(L"left-open-2.txt", "ab").c_str(), &result));
    EXPECT_EQ(0, fake.closes);
  }
  // Both frames closed (each writes its position), the history still readable afterwards.
  EXPECT_EQ(2, fake.closes);
  COpenHistoryVesp record;
  EXPECT_TRUE(FindHistory(path.c_str(), &record));
}

}  // namespace
