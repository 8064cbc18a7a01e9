// The open road through the main window built from the theme: open results and their boxes
// by entry, the "Fail" record's fields, the 21st document, command lines and drops, tabs
// removed in every position, and the start page's recent list with 0, 8 and 11 records.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <memory>

#include "BookTestSupport.h"
#include "MainWindowSupport.h"
#include "app/BookBiz.h"
#include "app/ReaderPaths.h"
#include "bk/KeyTable.h"
#include "ctl/BkList.h"
#include "ctl/BkMenu.h"
#include "ctl/BkTabControl.h"
#include "ctl/ThemeResources.h"
#include "kit/Handles.h"

namespace {

const wchar_t kMissingText[] = L"您所打开的文档不存在，可能已从磁盘删除或移动。";

class OpenRoad : public MainWindowTest {};

IBkList* RecentList(MainWindowTest* t, ReaderUI* ui) {
  (void)t;
  return dynamic_cast<IBkList*>(ui->Control(kMainRecentList));
}

// Every refused or failed open: its result, its box (none for the command line and drops),
// and the start page back when nothing is open.
TEST_F(OpenRoad, ResultsAndBoxesByEntry) {
  ASSERT_TRUE(Build());
  const std::wstring txt = WriteText(L"road.txt");
  const std::wstring exe = WriteText(L"tool.exe");
  const std::wstring locked = WriteText(L"locked.txt");
  const std::wstring missing = TestFolder() + L"\\nowhere\\gone.txt";
  kit::CFileHandle hold(CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(hold);
  struct Case {
    std::wstring path;
    int entry;
    HRESULT engine;  // what the frame's open answers
    int result;
    const wchar_t* box;  // null: no box
  } cases[] = {
      {missing, kOpenEntryWelOpen, S_OK, ZQ_OPEN_NOT_FOUND, kMissingText},
      {missing, kOpenEntryCmdOpen, S_OK, ZQ_OPEN_NOT_FOUND, nullptr},
      {missing, kOpenEntryDragOpen, S_OK, ZQ_OPEN_NOT_FOUND, nullptr},
      {exe, kOpenEntryMainMenu, S_OK, ZQ_OPEN_UNSUPPORTED, L"不支持该格式文档，无法打开。"},
      {locked, kOpenEntryToolBarOpen, S_OK, ZQ_OPEN_NO_ACCESS, L"文档没有权限。"},
      {TestFolder(), kOpenEntryFileMenu, S_OK, ZQ_OPEN_FAILED, L"无法打开该文档。"},
      {txt, kOpenEntryShortCut, static_cast<HRESULT>(0x88000006), ZQ_OPEN_TOO_LARGE,
       L"无法打开该文档，文档超过100M"},
      {txt, kOpenEntryWelRecord, static_cast<HRESULT>(0x88000009), ZQ_OPEN_NO_ENGINE,
       L"无法打开该文档。"},
  };
  for (const Case& c : cases) {
    g_boxes.clear();
    m_fake->openAnswer = c.engine;
    EXPECT_EQ(c.result, m_ui->OpenDocument(c.path.c_str(), c.entry)) << c.path;
    ASSERT_EQ(c.box ? 1u : 0u, g_boxes.size()) << c.path;
    if (c.box) {
      EXPECT_EQ(c.box, g_boxes[0].text);
      EXPECT_EQ(L"打开文档", g_boxes[0].caption);
      EXPECT_EQ(2, g_boxes[0].kind);
    }
    EXPECT_EQ(0, TabCount());
    EXPECT_TRUE(m_ui->GetStartPage()->IsVisible()) << c.path;
    EXPECT_FALSE(m_ui->GetReadingArea()->IsVisible()) << c.path;
  }
  // Opened, then the same path in other letters: its tab again, no second one.
  m_fake->openAnswer = S_OK;
  const int opens = m_fake->opens;
  EXPECT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(txt.c_str(), kOpenEntryMainMenu));
  std::wstring upper = txt;
  for (wchar_t& ch : upper) ch = towupper(ch);
  EXPECT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(upper.c_str(), kOpenEntryMainMenu));
  EXPECT_EQ(1, TabCount());
  EXPECT_EQ(opens + 1, m_fake->opens);
  EXPECT_FALSE(m_ui->GetStartPage()->IsVisible());
  EXPECT_TRUE(m_ui->GetReadingArea()->IsVisible());
  wchar_t title[128] = {};
  GetWindowTextW(m_window, title, 128);
  EXPECT_STREQ(L"road - 福莲阅读器轻享版", title);
  EXPECT_STREQ(L"road", Control(kMainTitleText)->GetText());
  // The document controls came on with the first document.
  EXPECT_FALSE(Control(3002)->IsDisabled());
  EXPECT_TRUE(Control(3012)->IsVisible());
}

// A tab strip without a tab template: the document cannot get a tab, so it is closed again and
// the open fails instead of leaving a document nobody can see or close.
// MessageOpenFiles from anyone else: a heap text or list this process never posted, a wild
// value, a record posted a second time. None is read, opened or freed; what the process posted
// itself opens once.
TEST_F(OpenRoad, OnlyDocumentsThisProcessPostedAreOpened) {
  ASSERT_TRUE(Build());
  const std::wstring txt = WriteText(L"handed.txt");
  std::unique_ptr<wchar_t[]> stranger(new wchar_t[txt.size() + 1]);
  wcscpy(stranger.get(), txt.c_str());
  DroppedPathList strangerList{txt};
  const struct {
    WPARAM kind;
    LPARAM value;
  } foreign[] = {
      {kOpenFilesCommandLine, reinterpret_cast<LPARAM>(stranger.get())},
      {kOpenFilesDropped, reinterpret_cast<LPARAM>(&strangerList)},
      {kOpenFilesDropped, reinterpret_cast<LPARAM>(stranger.get())},
      {kOpenFilesCommandLine, 1},
      {kOpenFilesDropped, 0x7ff00000},
      {3, 0x10},
  };
  g_boxes.clear();
  for (const auto& f : foreign) {
    PostMessageW(m_window, MessageOpenFiles, f.kind, f.value);
    Pump();
    EXPECT_EQ(0, TabCount()) << f.kind << " " << f.value;
  }
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(txt, stranger.get()) << "neither freed nor changed";

  ASSERT_TRUE(PostOpenCommandLine(m_window, txt));
  MSG posted{};
  ASSERT_TRUE(PeekMessageW(&posted, m_window, MessageOpenFiles, MessageOpenFiles, PM_REMOVE));
  for (int i = 0; i < 2; ++i) PostMessageW(m_window, MessageOpenFiles, posted.wParam, posted.lParam);
  Pump();
  EXPECT_EQ(1, TabCount());
  EXPECT_EQ(txt, CurrentPath());
}

// A password box the user cancels is his choice: nothing is said, also after a wrong try, and
// the book read before stays in the recent list. A hand-over of the same document while the
// box is up opens no second box and says nothing.
TEST_F(OpenRoad, ACancelledPasswordBoxSaysNothingAndAHandOverMeanwhileJoinsIt) {
  const std::wstring pdf = WriteText(L"locked.pdf", "%PDF-1.4 locked");
  SaveHistory(pdf.c_str(), L"page=2,offset=0,fileindex=0,currentpos=0");
  ASSERT_TRUE(Build());
  for (int wrongFirst : {0, 1}) {
    SCOPED_TRACE(wrongFirst ? "a wrong try, then cancel" : "cancel");
    m_fake->askPassword = 1;
    m_fake->errorCode = wrongFirst ? 7 : 0;
    m_fake->errorFirst = 1;
    m_fake->openAnswer = static_cast<HRESULT>(0x88000005);  // the engine's cancelled open
    int asked = 0;
    g_duringAskPassword = [&] {
      if (++asked > 1) return;
      // The second start's hand-over arrives while the box runs its loop.
      EXPECT_TRUE(PostOpenCommandLine(m_window, pdf));
      Pump();
    };
    g_boxes.clear();
    const int opens = m_fake->opens;
    ASSERT_TRUE(PostOpenCommandLine(m_window, pdf));
    Pump();
    g_duringAskPassword = nullptr;
    EXPECT_EQ(1, asked) << "one password box";
    EXPECT_EQ(opens + 1, m_fake->opens) << "one open";
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
    EXPECT_EQ(0, TabCount());
    EXPECT_TRUE(m_ui->GetStartPage()->IsVisible());
    IBkList* recent = RecentList(this, m_ui.get());
    ASSERT_NE(nullptr, recent);
    ASSERT_EQ(1, recent->GetRowCount()) << "the book is still in the recent list";
    EXPECT_STREQ(L"saved", recent->GetItemText(0, 0, 0));
  }
}

TEST_F(OpenRoad, NoTabTemplateClosesTheDocumentAgain) {
  const std::wstring theme = GetThemeDirectory();
  std::string layout = ReadFileBytes(theme + L"\\main.xml");
  const size_t from = layout.find("<template");
  const size_t to = layout.find("</template>");
  ASSERT_NE(std::string::npos, from);
  ASSERT_NE(std::string::npos, to);
  layout.erase(from, to + strlen("</template>") - from);
  const std::wstring folder = TestFolder() + L"\\notemplate";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring file = folder + L"\\main.xml";
  {
    kit::CFileHandle out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                     nullptr));
    ASSERT_TRUE(out);
    DWORD written = 0;
    WriteFile(out.Get(), layout.data(), static_cast<DWORD>(layout.size()), &written, nullptr);
  }
  SetThemeDirectory(folder);
  HWND window = Build();
  SetThemeDirectory(theme);
  ASSERT_TRUE(window);
  const std::wstring path = WriteText(L"orphan.txt");
  EXPECT_EQ(ZQ_OPEN_FAILED, m_ui->OpenDocument(path.c_str(), kOpenEntryMainMenu));
  EXPECT_EQ(0, TabCount());
  EXPECT_EQ(0, BookList::Instance()->GetCount());
  EXPECT_EQ(1, m_fake->opens);
  EXPECT_LE(1, m_fake->closes);
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(L"无法打开该文档。", g_boxes[0].text);
  EXPECT_TRUE(m_ui->GetStartPage()->IsVisible());
}

// The record's five fields for each reported result; results 1, 6, 9 and 10 send none.
TEST_F(OpenRoad, FailRecordFields) {
  const std::wstring ten = WriteText(L"ten.txt", "0123456789");
  const std::wstring named = WriteText(L"one ch.pdf", "%PDF");
  struct Case {
    std::wstring path;
    int entry;
    int result;
    OpenFailReport expected;
  } cases[] = {
      {TestFolder() + L"\\gone.txt", 1, 3, {L"txt", L"gone%2Etxt", L"WelOpen", L"", L"2"}},
      {ten, 0, 2,
       {L"txt", L"ten%2Etxt", L"CmdOpen",
        L"3031323334353637383900000000000000000000000000000000000000000000", L"1"}},
      {named, 7, 4,
       {L"pdf", L"one%20ch%2Epdf", L"DragOpen",
        L"25504446000000000000000000000000000000000000000000000000000000" L"00", L"1"}},
      {L"D:\\\x7B2C\x4E00.pdf", 2, 2, {L"pdf", L"%E7%AC%AC%E4%B8%80%2Epdf", L"WelRecord", L"", L"1"}},
      {L"C:/some/where/x.EXE", 8, 5, {L"unknown", L"x%2EEXE", L"ToolBarOpen", L"", L"3"}},
      {L"nofolder.doc", 12, 7, {L"unknown", L"nofolder%2Edoc", L"", L"", L"4"}},
      {L"C:\\a\\b.Txt", 9, 8, {L"txt", L"b%2ETxt", L"ShortCut", L"", L"5"}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(IsReportedOpenFailure(c.result));
    OpenFailReport r = MakeOpenFailReport(c.path.c_str(), c.entry, c.result);
    EXPECT_EQ(c.expected.ext, r.ext) << c.path;
    EXPECT_EQ(c.expected.fileName, r.fileName) << c.path;
    EXPECT_EQ(c.expected.openEntry, r.openEntry) << c.path;
    EXPECT_EQ(c.expected.brief, r.brief) << c.path;
    EXPECT_EQ(c.expected.errorCode, r.errorCode) << c.path;
  }
  for (int result : {0, 1, 6, 9, 10}) EXPECT_FALSE(IsReportedOpenFailure(result)) << result;
  struct Text {
    int result;
    int kind;
    const wchar_t* text;
  } texts[] = {{3, 2, kMissingText}, {6, 1, L"文档打开个数已达20个上限。"},
               {9, 2, L"无法打开该文档。"}, {0, 2, L"无法打开该文档。"}};
  for (const Text& t : texts) {
    int kind = -1;
    EXPECT_STREQ(t.text, OpenErrorText(t.result, &kind));
    EXPECT_EQ(t.kind, kind);
  }
}

// Twenty documents; the 21st is refused once with its box from every road, and the dialog,
// command-line and drop loops stop there.
TEST_F(OpenRoad, TwentyFirstDocumentIsRefused) {
  ASSERT_TRUE(Build());
  for (int i = 0; i < kMaxOpenDocuments; ++i) {
    std::wstring path = WriteText((L"many" + std::to_wstring(i) + L".txt").c_str());
    ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(path.c_str(), kOpenEntryDragOpen)) << i;
  }
  EXPECT_EQ(kMaxOpenDocuments, TabCount());
  const std::wstring extra = WriteText(L"extra.txt");
  const std::wstring extra2 = WriteText(L"extra2.txt");
  EXPECT_EQ(ZQ_OPEN_TOO_MANY, m_ui->OpenDocument(extra.c_str(), kOpenEntryMainMenu));
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(L"文档打开个数已达20个上限。", g_boxes[0].text);
  EXPECT_EQ(1, g_boxes[0].kind);
  g_boxes.clear();
  std::wstring line = L"\"" + extra + L"\" \"" + extra2 + L"\"";
  EXPECT_EQ(ZQ_OPEN_TOO_MANY, m_ui->OpenCommandLine(line.c_str()));
  EXPECT_EQ(1u, g_boxes.size());
  g_boxes.clear();
  EXPECT_EQ(ZQ_OPEN_TOO_MANY, m_ui->OpenDroppedFiles({extra, extra2}));
  EXPECT_EQ(1u, g_boxes.size());
  EXPECT_EQ(kMaxOpenDocuments, TabCount());
}

// Closing and removing tabs in every position: the selection lands where the user expects and
// the current document stays current when another tab goes.
TEST_F(OpenRoad, TabRemoval) {
  struct Case {
    int current;  // selected before
    int remove;   // -1: close the current tab
    int expectedCurrent;  // index into the original four, -1 none
  } cases[] = {
      {1, -1, 2},  // a middle tab: the one that moves into its place
      {3, -1, 2},  // the last: the new last
      {0, -1, 1},  // the first
      {2, 0, 2},   // one before the current: the current stays
      {1, 3, 1},   // one after it: the current stays
      {3, 1, 3},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Build());
    std::vector<std::wstring> paths;
    for (int i = 0; i < 4; ++i) {
      paths.push_back(WriteText((L"tab" + std::to_wstring(i) + L".txt").c_str()));
      ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(paths.back().c_str(), kOpenEntryMainMenu));
    }
    m_ui->GetTabStrip()->SetCurSel(c.current);
    ASSERT_EQ(paths[c.current], CurrentPath());
    if (c.remove < 0) {
      m_ui->CloseCurrentTab();
    } else {
      EXPECT_EQ(3, m_ui->RemoveTab(c.remove, m_ui->GetTabStrip()));
    }
    EXPECT_EQ(3, TabCount()) << c.current << "," << c.remove;
    EXPECT_EQ(paths[c.expectedCurrent], CurrentPath()) << c.current << "," << c.remove;
    wchar_t title[128] = {};
    GetWindowTextW(m_window, title, 128);
    const std::wstring expected =
        L"tab" + std::to_wstring(c.expectedCurrent) + L" - 福莲阅读器轻享版";
    if (c.remove < 0) EXPECT_EQ(expected, title) << c.current;
    m_ui.reset();
  }
  ASSERT_TRUE(Build());
  EXPECT_EQ(-1, m_ui->RemoveTab(0, m_ui->GetTabStrip()));
  EXPECT_EQ(-1, m_ui->RemoveTab(0, nullptr));
}

// An open ends with its tab, which answers at once; the book's view goes into the tab in the
// step after it, and a book whose tab was closed before that step is skipped.
TEST_F(OpenRoad, TheViewGoesIntoItsTabInTheStepAfterTheOpen) {
  ASSERT_TRUE(Build());
  const auto attaches = [](CTestView* view) {
    return std::count(view->log.begin(), view->log.end(), std::wstring(L"Attach"));
  };
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"first.txt").c_str(), kOpenEntryMainMenu));
  CBkTabItem* tab = m_ui->GetTabStrip()->GetItem(0);
  ASSERT_TRUE(tab && tab->GetPage());
  BookBiz* book = reinterpret_cast<BookBiz*>(static_cast<intptr_t>(tab->GetItemData()));
  ASSERT_TRUE(book && book->GetView());
  auto* view = static_cast<CTestView*>(book->GetView());
  EXPECT_EQ(1, TabCount());
  EXPECT_NE(L"", CurrentPath());
  EXPECT_EQ(0, attaches(view)) << "not in the open's message";
  Pump();
  EXPECT_EQ(1, attaches(view));

  // A second book closed before its step: skipped, and the first one is not attached again.
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"second.txt").c_str(), kOpenEntryMainMenu));
  m_ui->CloseCurrentTab();
  Pump();
  EXPECT_EQ(1, TabCount());
  EXPECT_EQ(1, attaches(view));
}

// A closed tab gives its page's controls back with it: none of them stays alive under the
// page that went.
TEST_F(OpenRoad, ARemovedTabGivesBackItsPagesControls) {
  ASSERT_TRUE(Build());
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"first.txt").c_str(), kOpenEntryMainMenu));
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(L"second.txt").c_str(), kOpenEntryMainMenu));
  CBkTabItem* tab = m_ui->GetTabStrip()->GetItem(0);
  ASSERT_TRUE(tab && tab->GetPage());
  CBkTabItemPanel* page = tab->GetPage();
  const int pageKey = page->GetKey();
  std::vector<int> keys;
  for (int i = 0; i < page->GetChildCount(); ++i) keys.push_back(page->GetChildAt(i)->GetKey());
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(1, m_ui->RemoveTab(0, m_ui->GetTabStrip()));
  for (int key : keys) {
    CBkWnd* control = FindBkWndByKey(key);
    EXPECT_TRUE(!control || control->GetParentKey() != pageKey) << "control " << key;
  }
}

// Closing the last document: the document controls go off and empty, the title is the
// product's, the start page is back with a fresh recent list.
TEST_F(OpenRoad, ClosingTheLastDocument) {
  ASSERT_TRUE(Build());
  const std::wstring path = WriteText(L"last.txt");
  ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(path.c_str(), kOpenEntryMainMenu));
  Control(kMainPageEdit)->SetText(L"3");
  Control(kMainZoomEdit)->SetText(L"100%");
  m_ui->CloseCurrentTab();
  EXPECT_EQ(0, TabCount());
  for (int id : kDocumentControls) EXPECT_TRUE(Control(id)->IsDisabled()) << id;
  EXPECT_FALSE(Control(3012)->IsVisible());
  EXPECT_FALSE(Control(3009)->IsVisible());
  for (int id : {kMainPageEdit, kMainZoomEdit, kMainTitleText, kMainPageCount}) {
    const wchar_t* text = Control(id)->GetText();
    EXPECT_TRUE(!text || !*text) << id;
  }
  wchar_t title[128] = {};
  GetWindowTextW(m_window, title, 128);
  EXPECT_STREQ(L"福莲阅读器轻享版", title);
  EXPECT_TRUE(m_ui->GetStartPage()->IsVisible());
  // The frame wrote the history at its close: the start page lists the document.
  ASSERT_EQ(1u, m_ui->RecentList().Shown().size());
  EXPECT_EQ(path, std::wstring(m_ui->RecentList().Shown()[0].local_path.GetString()));
}

// The recent list with 0, 8 and 11 records; removing one moves the ninth up; clearing shows
// the empty-history hint; the menus' recent items follow the same history.
TEST_F(OpenRoad, RecentList) {
  struct Case {
    int records;
    int rows;
    int reserve;
  } cases[] = {{0, 0, 0}, {8, 8, 0}, {11, 8, 3}};
  for (const Case& c : cases) {
    SeedHistory(c.records);
    ASSERT_TRUE(Build());
    IBkList* list = RecentList(this, m_ui.get());
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(c.rows, list->GetRowCount()) << c.records;
    EXPECT_EQ(static_cast<size_t>(c.rows), m_ui->RecentList().Shown().size());
    EXPECT_EQ(static_cast<size_t>(c.reserve), m_ui->RecentList().Reserve().size());
    EXPECT_EQ(c.records == 0, Control(kMainEmptyHistory)->IsVisible() != FALSE) << c.records;
    EXPECT_EQ(c.records == 0, Control(kMainClearHistory)->IsDisabled() != FALSE) << c.records;
    if (c.rows > 0) {
      EXPECT_STREQ((L"Book " + std::to_wstring(c.records)).c_str(), list->GetItemText(0, 0, 0));
    }
    // The title File menu's recent submenu, as its opening builds it.
    std::unique_ptr<CBkMenu> slot;
    CBkMenu* file = m_ui->BuildMenu(slot, L"title_menu_file.xml");
    ASSERT_NE(nullptr, file);
    m_ui->SetMenuStates(kMenuTitleFile, file);
    CBkMenuItem* sub = dynamic_cast<CBkMenuItem*>(file->GetBody()->GetChildAt(4));
    ASSERT_NE(nullptr, sub);
    ASSERT_NE(nullptr, sub->GetSubmenu());
    CBkMenuBody* recent = sub->GetSubmenu()->GetBody();
    const int items = c.records == 0 ? 1 : c.rows;
    ASSERT_EQ(items, recent->GetChildCount()) << c.records;
    for (int i = 0; i < items; ++i) {
      CBkWnd* item = recent->GetChildAt(i);
      EXPECT_EQ(kRecentMenuFirstId + i, item->GetID());
      EXPECT_EQ(c.records == 0, item->IsDisabled() != FALSE);
      const wchar_t* text = static_cast<CBkPanel*>(item)->GetChildAt(0)->GetText();
      std::wstring expected =
          c.records == 0 ? L""
                         : std::to_wstring(i + 1) + L". Book " + std::to_wstring(c.records - i);
      EXPECT_EQ(expected, text ? std::wstring(text) : std::wstring()) << i;
    }
    slot.reset();
    if (c.records == 11) {
      // Removing the second row: the ninth record becomes the new last row.
      list->SelectRow(1, TRUE);
      m_ui->RecentList().RemoveRecentItem();
      EXPECT_EQ(8, list->GetRowCount());
      EXPECT_EQ(2u, m_ui->RecentList().Reserve().size());
      EXPECT_STREQ(L"Book 3", list->GetItemText(7, 0, 0));
      EXPECT_STREQ(L"Book 11", list->GetItemText(0, 0, 0));
      EXPECT_STREQ(L"Book 9", list->GetItemText(1, 0, 0));
      m_ui->RecentList().ClearHistory();
      EXPECT_EQ(0, list->GetRowCount());
      EXPECT_TRUE(Control(kMainEmptyHistory)->IsVisible());
      EXPECT_TRUE(Control(kMainClearHistory)->IsDisabled());
    }
    m_ui.reset();
  }
}

// A recent entry whose file has gone opens as "not found", is dropped from the history and
// the list is rebuilt; one that cannot be read for another reason stays.
TEST_F(OpenRoad, RecentEntryOfAVanishedFile) {
  SeedHistory(3);
  const std::wstring gone = TestFolder() + L"\\seed3.txt";  // the newest, row 0
  ASSERT_TRUE(DeleteFileW(gone.c_str()));
  const std::wstring held = TestFolder() + L"\\seed2.txt";  // row 1
  kit::CFileHandle hold(CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(hold);
  ASSERT_TRUE(Build());
  IBkList* list = RecentList(this, m_ui.get());
  ASSERT_EQ(3, list->GetRowCount());
  list->SelectRow(1, TRUE);
  m_ui->RecentList().OpenRecentItem();
  EXPECT_EQ(3, list->GetRowCount());
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(L"文档没有权限。", g_boxes[0].text);
  list->ClearSelection();
  list->SelectRow(0, TRUE);
  g_boxes.clear();
  m_ui->RecentList().OpenRecentItem();
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(kMissingText, g_boxes[0].text);
  EXPECT_EQ(2, list->GetRowCount());
  EXPECT_STREQ(L"Book 2", list->GetItemText(0, 0, 0));
}

// The mouse tool of every open document follows the toggle.
TEST_F(OpenRoad, MouseModeTogglesEveryDocument) {
  ASSERT_TRUE(Build());
  for (const wchar_t* name : {L"m1.txt", L"m2.txt"})
    ASSERT_EQ(ZQ_OPEN_OK, m_ui->OpenDocument(WriteText(name).c_str(), kOpenEntryMainMenu));
  BookList* books = BookList::Instance();
  ASSERT_NE(nullptr, books);
  EXPECT_EQ(kMouseHand, books->GetMouseMode());
  m_ui->ToggleMouseMode();
  EXPECT_EQ(kMouseTextSelect, books->GetMouseMode());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(1, books->GetAt(i)->GetTextSelect()) << i;
  EXPECT_EQ(1, m_fake->textSelectMode);
  m_ui->ToggleMouseMode();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(0, books->GetAt(i)->GetTextSelect()) << i;
}

// The tab menu disables "close others" with one tab.
TEST_F(OpenRoad, TabMenuStates) {
  ASSERT_TRUE(Build());
  for (int tabs = 1; tabs <= 2; ++tabs) {
    ASSERT_EQ(ZQ_OPEN_OK,
              m_ui->OpenDocument(WriteText((L"t" + std::to_wstring(tabs) + L".txt").c_str()).c_str(),
                                 kOpenEntryMainMenu));
    CBkMenu* menu = m_ui->BuildTabMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(menu, m_ui->GetMenu(kMenuTab));
    CBkMenuItem* others = CBkMenu::FindMenuItem(menu, 1082, 0);
    ASSERT_NE(nullptr, others);
    EXPECT_EQ(tabs < 2, others->IsDisabled() != FALSE) << tabs;
  }
}

// InsertMenuItem places an item made from the body's template before the given child.
TEST_F(OpenRoad, MenuItemsFromTheTemplate) {
  ASSERT_TRUE(Build());
  std::unique_ptr<CBkMenu> slot;
  CBkMenu* menu = m_ui->BuildMenu(slot, L"menu_main.xml");
  ASSERT_NE(nullptr, menu);
  CBkMenuItem* sub = CBkMenu::FindMenuItem(menu, 1002, 0);
  ASSERT_TRUE(sub && sub->GetSubmenu());
  CBkMenuBody* body = sub->GetSubmenu()->GetBody();
  const int before = body->GetChildCount();
  EXPECT_EQ(0, m_ui->InsertMenuItem(body, 0, 4242));
  EXPECT_EQ(4242, body->GetChildAt(0)->GetID());
  EXPECT_EQ(before + 1, body->GetChildCount());
  EXPECT_EQ(before + 1, AppendMenuItem(body, 4343));
  EXPECT_EQ(4343, body->GetChildAt(before + 1)->GetID());
  EXPECT_EQ(-1, m_ui->InsertMenuItem(menu->GetBody(), 0, 1));  // no template there
  EXPECT_EQ(-1, AppendMenuItem(nullptr, 1));
}

}  // namespace
