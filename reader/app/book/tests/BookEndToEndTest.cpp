// One document end to end through the list of open books with the real frame and text engine:
// a generated book opens in a view window, its first page shows, pages turn, the mode
// toggles, the text is copied and exported, and a second open resumes where the first closed.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <shlobj.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BookTestSupport.h"
#include "ZQDocTypes.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "zvtests/ProgramModules.h"
#include "zvtextgen/NovelText.h"

namespace {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 15000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The view double made visible, so the engine's page window shows inside it.
std::unique_ptr<IBookView> MakeShownView(HWND, BookBiz*, IZQFrame*) {
  g_lastView = new CTestView(900, 700);
  ShowWindow(g_lastView->ViewWindow(), SW_SHOWNOACTIVATE);
  return std::unique_ptr<IBookView>(g_lastView);
}

class BookEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    ASSERT_TRUE(RegisterProgramModules(
        {L"ZQDataVesp.dll", L"ZQTxtVesp.dll", L"ZQFrameVesp.dll", L"ZQPdfVesp.dll"}));
  }
  void SetUp() override {
    SetBookViewMaker(MakeShownView);
    zvtextgen::Options o;
    o.seed = 7;
    o.chapters = 12;
    o.targetBytes = 200000;
    o.sizeUnit = zvtextgen::SizeUnit::Utf8;
    m_text = zvtextgen::Generate(o).text;
    m_path = WriteTestFile(L"e2e-novel.txt", "\xEF\xBB\xBF" + zvtextgen::ToUtf8(m_text));
  }
  void TearDown() override {
    list.CloseAll();
    DeleteFileW(m_path.c_str());
  }

  // Opens the book and waits for its first page, as the view would after its first layout.
  BookBiz* OpenAndShow() {
    int result = 0;
    BookBiz* book = list.OpenBook(m_path.c_str(), &result);
    EXPECT_EQ(ZQ_OPEN_OK, result);
    if (!book) return nullptr;
    RECT client = {};
    GetClientRect(g_lastView->ViewWindow(), &client);
    book->GetFrame()->SetViewRect(client);
    EXPECT_TRUE(PumpUntil([] { return g_lastView->statisticsMs >= 0; }));
    EXPECT_TRUE(PumpUntil([&] { return book->GetPageCount() > 2; }));
    return book;
  }

  CTestSettingBiz settings;
  BookList list;
  std::wstring m_path;
  std::wstring m_text;
};

TEST_F(BookEndToEnd, OpenTurnCopyExportAndResume) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  CTestView* view = g_lastView;
  EXPECT_EQ(ZQ_PAGEMODE_DOUBLE, book->GetPageMode());
  EXPECT_EQ(1, book->GetCurrentPage());
  EXPECT_FALSE(book->CanTurn(false));
  EXPECT_TRUE(book->CanTurn(true));
  // The engine's page window sits in the view and draws the page.
  EXPECT_NE(nullptr, GetWindow(view->ViewWindow(), GW_CHILD));

  EXPECT_EQ(3, book->NextPage());
  EXPECT_TRUE(PumpUntil([&] { return view->Called(L"UpdatePageControls"); }));
  EXPECT_EQ(5, book->NextPage());
  EXPECT_EQ(3, book->PrevPage());
  book->TogglePageMode();
  EXPECT_EQ(ZQ_PAGEMODE_SINGLE, book->GetPageMode());
  // The single pages are laid out anew.
  EXPECT_TRUE(PumpUntil([&] { return book->GetPageCount() > 4 && book->GetCurrentPage() > 0; }));
  const int single = book->GotoPage(4);
  EXPECT_EQ(4, single);
  EXPECT_EQ(book->GetPageCount(), book->GotoPage(1 << 20));
  book->GotoPage(4);

  // The whole text exported: a byte order mark and the text as the engine holds it.
  const std::wstring exported = TestFolder() + L"\\e2e-export.txt";
  ASSERT_TRUE(book->SaveText(exported.c_str()));
  const std::string bytes = ReadFileBytes(exported);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ("\xFF\xFE", bytes.substr(0, 2));
  const std::wstring saved(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_NE(std::wstring::npos, saved.find(m_text.substr(0, 8)));

  // All selected, then copied.
  book->GetFrame()->SelectAll();
  EXPECT_EQ(1, book->GetSelectionKind());
  ASSERT_TRUE(book->CopySelectedText());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const std::wstring copied = data ? static_cast<const wchar_t*>(GlobalLock(data)) : L"";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_GT(copied.size(), 1000u);

  // Closing writes the position; the next open passes it and resumes there.
  EXPECT_TRUE(list.CloseBook(m_path.c_str()));
  COpenHistoryVesp record;
  ASSERT_TRUE(FindHistory(m_path.c_str(), &record));
  EXPECT_EQ(0u, std::wstring(record.progress).find(L"page=4,"));
  book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  // Two-page mode again for a text document: the spread that holds the closed position.
  EXPECT_TRUE(PumpUntil([&] { return book->GetCurrentPage() > 1; }));
}

// The view double that notes the page total the tool bar shows at each of its updates.
class CTotalsView : public CTestView {
 public:
  explicit CTotalsView(BookBiz* book) : CTestView(900, 700), m_book(book) {}
  void UpdatePageControls() override {
    CTestView::UpdatePageControls();
    totals.push_back(m_book->GetPageCount());
  }
  std::vector<int> totals;

 private:
  BookBiz* m_book;
};

std::unique_ptr<IBookView> MakeTotalsView(HWND, BookBiz* book, IZQFrame*) {
  g_lastView = new CTotalsView(book);
  ShowWindow(g_lastView->ViewWindow(), SW_SHOWNOACTIVATE);
  return std::unique_ptr<IBookView>(g_lastView);
}

// Two pages a screen: while the split's batches arrive the first spread stays, and the total
// shown still follows them to the end.
TEST_F(BookEndToEnd, ThePageTotalShownFollowsTheSplitInTwoPageView) {
  SetBookViewMaker(MakeTotalsView);
  zvtextgen::Options o;
  o.seed = 11;
  o.chapters = 30;
  o.targetBytes = 3000000;
  const std::wstring path = WriteTestFile(
      L"e2e-long-novel.txt", "\xEF\xBB\xBF" + zvtextgen::ToUtf8(zvtextgen::Generate(o).text));
  int result = 0;
  BookBiz* book = list.OpenBook(path.c_str(), &result);
  ASSERT_NE(nullptr, book);
  CTotalsView* view = static_cast<CTotalsView*>(g_lastView);
  ASSERT_EQ(ZQ_PAGEMODE_DOUBLE, book->GetPageMode());
  RECT client = {};
  GetClientRect(view->ViewWindow(), &client);
  book->GetFrame()->SetViewRect(client);
  // The engine's view learns that the whole book is split by a message of its own.
  const UINT kLayoutComplete = WM_USER + 103;
  bool complete = false;
  const DWORD start = GetTickCount();
  while (!complete && GetTickCount() - start < 30000) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    if (msg.message == kLayoutComplete && IsChild(view->ViewWindow(), msg.hwnd)) complete = true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  ASSERT_TRUE(complete);
  EXPECT_EQ(1, book->GetCurrentPage());
  ASSERT_GT(book->GetPageCount(), 1000);
  ASSERT_FALSE(view->totals.empty());
  EXPECT_EQ(book->GetPageCount(), view->totals.back());
  list.CloseAll();
  DeleteFileW(path.c_str());
}

TEST_F(BookEndToEnd, ALockedFileIsRefused) {
  int result = 0;
  // A file another program holds without sharing.
  HANDLE locked = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, locked);
  EXPECT_EQ(nullptr, list.OpenBook(m_path.c_str(), &result));
  EXPECT_NE(ZQ_OPEN_OK, result);
  CloseHandle(locked);
  EXPECT_EQ(0, list.GetCount());
}

// Every file of the per-user data folder (the history, the book records), by path: its bytes.
void ReadFolder(const std::wstring& folder, std::map<std::wstring, std::string>* files) {
  WIN32_FIND_DATAW found = {};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ReadFolder(path, files);
      continue;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    while (file != INVALID_HANDLE_VALUE && ReadFile(file, chunk, sizeof chunk, &read, nullptr) &&
           read > 0)
      bytes.append(chunk, read);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    (*files)[path] = bytes;
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::map<std::wstring, std::string> StoredFiles() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  std::map<std::wstring, std::string> files;
  ReadFolder(std::wstring(appData) + L"\\Zorvo\\FolianVesp\\data", &files);
  return files;
}

std::unique_ptr<IBookView> MakeUnlockingView(HWND, BookBiz*, IZQFrame*) {
  auto view = std::make_unique<CTestView>(900, 700);
  view->passwordAnswer = L"secret-42";
  g_lastView = view.get();
  return view;
}

// A protected PDF read once, then opened again and its password box cancelled: the user only
// declined to type it now. The book stays in the history (and so in the recent list) with its
// place, and the stored files are byte for byte what they were.
TEST_F(BookEndToEnd, ACancelledPasswordLeavesTheHistoryAndTheBookRecordAsTheyWere) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring fixture(self);
  fixture = fixture.substr(0, fixture.find_last_of(L'\\') + 1) + L"pdf-fixtures\\password.pdf";
  const std::wstring pdf = TestFolder() + L"\\e2e-locked.pdf";
  ASSERT_TRUE(CopyFileW(fixture.c_str(), pdf.c_str(), FALSE));

  int asked = 0;
  g_duringAskPassword = [&] { ++asked; };
  SetBookViewMaker(MakeUnlockingView);
  int result = 0;
  BookBiz* book = list.OpenBook(pdf.c_str(), &result);
  ASSERT_EQ(ZQ_OPEN_OK, result);
  ASSERT_NE(nullptr, book);
  EXPECT_EQ(1, asked);
  list.CloseAll();
  ASSERT_TRUE(list.FlushHistory());
  COpenHistoryVesp before;
  ASSERT_TRUE(FindHistory(pdf.c_str(), &before));
  const std::map<std::wstring, std::string> stored = StoredFiles();
  ASSERT_FALSE(stored.empty());

  SetBookViewMaker(MakeTestView);  // its box is cancelled
  EXPECT_EQ(nullptr, list.OpenBook(pdf.c_str(), &result));
  EXPECT_EQ(ZQ_OPEN_CANCELLED, result);
  EXPECT_EQ(2, asked);
  g_duringAskPassword = nullptr;
  EXPECT_EQ(0, list.GetCount());
  ASSERT_TRUE(list.FlushHistory());
  const std::map<std::wstring, std::string> now = StoredFiles();
  EXPECT_EQ(stored.size(), now.size());
  for (const auto& file : stored) {
    const auto it = now.find(file.first);
    EXPECT_TRUE(it != now.end() && it->second == file.second)
        << std::string(file.first.begin(), file.first.end()) << " changed";
  }
  COpenHistoryVesp after;
  ASSERT_TRUE(FindHistory(pdf.c_str(), &after)) << "the book is still in the history";
  EXPECT_EQ(std::wstring(before.progress.GetString()), std::wstring(after.progress.GetString()));
  DeleteFileW(pdf.c_str());
}

}  // namespace
