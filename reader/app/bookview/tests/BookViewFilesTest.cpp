// The view end to end through the business object on the fake frame module: the save dialogs
// (the chosen ending picks the image format, the exported text is the document's selection, a
// refusal shows the theme's message box; the chooser answered by the test) and a page key at
// the start of the book.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BookTestSupport.h"
#include "ViewTestSupport.h"
#include "WindowShot.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookUI.h"
#include "app/HotkeyTables.h"
#include "bk/BkControlRef.h"
#include "bk/BkPanel.h"
#include "bk/BkWnd.h"
#include "bk/KeyTable.h"

namespace {

std::wstring g_answer;
BookFileChoice g_choice;

size_t DifferingPixels(const testshot::Picture& a, const testshot::Picture& b) {
  size_t n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) ++n;
  return n;
}

bool Chooser(const BookFileChoice& choice, HWND, std::wstring* path) {
  g_choice = choice;
  *path = g_answer;
  return !path->empty();
}

class ViewFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_theme.Started());
    ASSERT_NE(nullptr, m_host.Window());
    m_fake = &SetUpFakeFrame();
    SetBookViewMaker(&BookUI::Make);
    BookUI::SetFileChooser(&Chooser);
    m_list.SetMainWindow(m_host.Window());
  }
  void TearDown() override {
    m_list.CloseAll();
    BookUI::SetFileChooser(nullptr);
    SetBookViewMaker(MakeTestView);
  }
  BookUI* Open(const wchar_t* name, const char* bytes) {
    int result = 0;
    BookBiz* book = m_list.OpenBook(WriteTestFile(name, bytes).c_str(), &result);
    return book ? dynamic_cast<BookUI*>(book->GetView()) : nullptr;
  }
  // Runs `step` and answers the message box it shows, if any; whether one showed.
  bool AnswersBox(const std::function<void()>& step, const wchar_t* picture,
                  testshot::Picture* shot = nullptr) {
    bvtest::ModalScript script(m_host.Window(), [&](HWND box) {
      bvtest::Pump(30);
      const testshot::Picture taken = testshot::CaptureWindow(box);
      if (picture) testshot::SaveBmp(taken, testshot::TestsFolderFile(picture));
      if (shot) *shot = taken;
      ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    });
    step();
    return script.Done();
  }

  bvtest::ThemeSession m_theme;
  bvtest::PageHost m_host;
  FakeFrameControl* m_fake = nullptr;
  CTestSettingBiz m_settings;
  BookList m_list;
};

TEST_F(ViewFiles, SavedImageTakesTheFormatOfTheChosenEnding) {
  BookUI* ui = Open(L"atlas.pdf", "%PDF-1.4");
  ASSERT_NE(nullptr, ui);
  m_fake->imageAnswer = S_OK;
  m_fake->imageWidth = 24;
  m_fake->imageHeight = 16;
  struct Row {
    const wchar_t* name;
    std::string signature;
  } rows[] = {{L"shot.png", "\x89PNG"}, {L"shot.JPG", "\xFF\xD8\xFF"}, {L"shot.bmp", "BM"}};
  for (const Row& row : rows) {
    g_answer = TestFolder() + L"\\" + row.name;
    ::DeleteFileW(g_answer.c_str());
    EXPECT_FALSE(AnswersBox([&] { EXPECT_EQ(1, ui->SaveImageAs()); }, nullptr));
    EXPECT_EQ(row.signature, ReadFileBytes(g_answer).substr(0, row.signature.size()));
  }
  EXPECT_EQ(L"atlas", g_choice.fileName);
  EXPECT_EQ(L"bmp", g_choice.defaultExt);
  // An ending without a format writes nothing and says so; a document that gives no image
  // says that instead.
  g_answer = TestFolder() + L"\\shot.gif";
  ::DeleteFileW(g_answer.c_str());
  testshot::Picture formatBox, refusedBox;
  EXPECT_TRUE(AnswersBox([&] { ui->SaveImageAs(); }, L"bookview-box-image-format.bmp", &formatBox));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(g_answer.c_str()));
  m_fake->imageAnswer = E_FAIL;
  g_answer = TestFolder() + L"\\refused.png";
  ::DeleteFileW(g_answer.c_str());
  EXPECT_TRUE(AnswersBox([&] { ui->SaveImageAs(); }, L"bookview-box-image-refused.bmp", &refusedBox));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(g_answer.c_str()));
  EXPECT_GT(DifferingPixels(formatBox, refusedBox), 200u) << "two different messages";
  // Cancelled: nothing at all.
  g_answer.clear();
  EXPECT_FALSE(AnswersBox([&] { ui->SaveImageAs(); }, nullptr));
}

// Page Up on the first page turns nowhere, yet the document hears the request (the text
// engine drops a last page that waits for its layout on it), in single pages and spreads;
// inside the first page it only scrolls.
TEST_F(ViewFiles, PageUpOnTheFirstPageStillReachesTheDocument) {
  BookUI* ui = Open(L"novel.txt", "text");
  ASSERT_NE(nullptr, ui);
  ui->Attach(m_host.Panel(), m_host.Tools());
  ResetHotkeyTables();
  for (int mode : {1, 3}) {
    m_fake->pageMode = mode;
    m_fake->page = 1;
    m_fake->calls[0] = 0;
    EXPECT_EQ(1, ui->OnKeyCommand(VK_PRIOR)) << mode;
    EXPECT_STREQ("PrevPage;", m_fake->calls) << mode;
    EXPECT_EQ(1, m_fake->page) << mode;
  }
  // Scrolled down the first page: the screen goes up, nothing turns.
  m_fake->pageMode = 1;
  m_fake->extentH = 5000;
  m_fake->scrollY = 900;
  ui->OnExtentChanged(true, 800, 5000);
  ui->SyncScrollBars(0, 900);
  m_fake->calls[0] = 0;
  EXPECT_EQ(1, ui->OnKeyCommand(VK_PRIOR));
  EXPECT_STREQ("SetScrollPos;", m_fake->calls);
  EXPECT_LT(m_fake->scrollY, 900);
}

TEST_F(ViewFiles, ExportedTextIsTheSelectionInUtf16) {
  BookUI* ui = Open(L"novel.txt", "text");
  ASSERT_NE(nullptr, ui);
  wcscpy(m_fake->selectedText, L"第一章 归途\r\n");
  g_answer = TestFolder() + L"\\export\\novel.txt";
  EXPECT_FALSE(AnswersBox([&] { ui->ExportText(); }, nullptr));
  EXPECT_EQ(L"novel.txt", g_choice.fileName);
  const std::wstring text = L"第一章 归途\r\n";
  std::string expected = "\xFF\xFE";
  expected.append(reinterpret_cast<const char*>(text.c_str()), text.size() * sizeof(wchar_t));
  EXPECT_EQ(expected, ReadFileBytes(g_answer));
  // Refused by the document: the box, and no file.
  m_fake->textAnswer = E_FAIL;
  g_answer = TestFolder() + L"\\refused.txt";
  ::DeleteFileW(g_answer.c_str());
  EXPECT_TRUE(AnswersBox([&] { ui->ExportText(); }, L"bookview-box-text-refused.bmp"));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(g_answer.c_str()));
}

TEST_F(ViewFiles, PasswordTypedInTheBoxReachesTheDocument) {
  struct Row {
    UINT key;
    bool opened;
  } rows[] = {{VK_RETURN, true}, {VK_ESCAPE, false}};
  for (const Row& row : rows) {
    m_list.CloseAll();
    m_fake->askPassword = 1;
    bvtest::ModalScript script(m_host.Window(), [&](HWND dialog) {
      HWND edit = ::GetWindow(dialog, GW_CHILD);
      if (!edit) {
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      ::SetWindowTextW(edit, L"open sesame");
      ::PostMessageW(edit, WM_KEYDOWN, row.key, 0);
    });
    Open(L"locked.pdf", "%PDF-1.4");
    EXPECT_TRUE(script.Done()) << row.key;
    EXPECT_EQ(row.opened, SUCCEEDED(m_fake->passwordAnswer)) << row.key;
    EXPECT_EQ(row.opened ? std::wstring(L"open sesame") : std::wstring(),
              std::wstring(m_fake->password))
        << row.key;
  }
}

// The texts of every control of the window's tree, found through the toolkit's key table.
std::vector<std::wstring> TextsOfTree(HWND window) {
  std::vector<std::wstring> texts;
  // A control made now has the highest key so far.
  CBkControlRef<CBkWnd> newest(CBkObjectPool::Instance().CreateByTag("div"));
  const int last = newest ? newest->GetKey() : 0;
  for (int key = 1; key < last; ++key) {
    CBkWnd* control = FindBkWndByKey(key);
    if (!control || control->GetHostHwnd() != window) continue;
    if (const wchar_t* text = control->GetText()) {
      if (*text) texts.push_back(text);
    }
  }
  return texts;
}

// With another document open (its tab current, its name in the main window's title), the
// password box names the file that asks.
TEST_F(ViewFiles, ThePasswordBoxNamesItsFile) {
  ASSERT_NE(nullptr, Open(L"atlas.pdf", "%PDF-1.4"));
  m_fake->askPassword = 1;
  std::vector<std::wstring> texts;
  bvtest::ModalScript script(m_host.Window(), [&](HWND dialog) {
    bvtest::Pump(30);
    texts = TextsOfTree(dialog);
    testshot::SaveBmp(testshot::CaptureWindow(dialog),
                      testshot::TestsFolderFile(L"bookview_password_names_file.bmp"));
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // A name of the user's own language, written as the system names it.
  const std::wstring locked = TestFolder() + L"\\季度报告 locked.pdf";
  HANDLE file = ::CreateFileW(locked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  DWORD written = 0;
  ::WriteFile(file, "%PDF-1.4", 8, &written, nullptr);
  ::CloseHandle(file);
  int result = 0;
  m_list.OpenBook(locked.c_str(), &result);
  EXPECT_EQ(E_FAIL, m_fake->passwordAnswer) << "cancelled";
  ASSERT_TRUE(script.Done());
  EXPECT_TRUE(std::find(texts.begin(), texts.end(), L"季度报告 locked.pdf") != texts.end())
      << "the box names its file";
  for (const std::wstring& text : texts)
    EXPECT_EQ(std::wstring::npos, text.find(L"atlas")) << "not the other document";
}

}  // namespace
