// The navigation panel of FolianVesp.exe on the sample book, driven with the real mouse and
// typed keys: the chapter list follows the reading position and moves the book; bookmarks are
// added, renamed, used, deleted and cleared and outlive closing the book; exit and a new start
// come back at the last position. What the reader did is read from outside: the screen under
// its window, the page box of its tool bar, its in-place edit box and the files it stores in
// the per-user data folder.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AcceptanceSupport.h"

namespace {

using namespace acceptance;

// Places in the main window, from the theme's layouts (main.xml, book_page.xml): a document's
// page starts below the 24-px tab row at y 72; the navigation panel is its first 276 px.
const int kPageX = 1, kPageY = 96;
const POINT kCatalogTab{kPageX + 20, kPageY + 20};  // tab bar: text has no thumbnail button
const POINT kBookmarkTab{kPageX + 20, kPageY + 52};
const int kBodyLeft = kPageX + 41, kBodyRight = kPageX + 276;
const int kCatalogTop = kPageY + 37 + 28;  // below the title and the found-by-program notice
const int kBookmarkListTop = kPageY + 37 + 36;  // below the title and the three buttons
const int kRowHeight = 28;
const POINT kAddButton{kBodyLeft + 20, kPageY + 37 + 18};
const POINT kRenameButton{kBodyLeft + 48, kPageY + 37 + 18};
const POINT kDeleteButton{kBodyLeft + 76, kPageY + 37 + 18};
const POINT kTabClose{1 + 8 + 168 - 14, 72 + 14};  // the first tab's close button
// The menu of the bookmark list (menu_navgt_bookmark_rightclick.xml): 4 px of margin, rows of
// 28 px, "清空书签" after a 9-px separator. The message box's OK (messagebox.xml, 400 x 176).
const int kMenuHeight = 129, kClearAllItemY = 4 + 3 * 28 + 9 + 14;
const int kMessageBoxHeight = 176;
const POINT kMessageBoxOk{400 - 144, 176 - 29};

const wchar_t kTitle[] = L"sample-book";

std::wstring SampleBook() { return ProgramFolder() + L"\\data\\sample-book.txt"; }

// Pixels of the selected catalog row's text: the accent 3A7CA5 (blue well above red).
size_t AccentIn(const testshot::Picture& shot, int top) {
  size_t n = 0;
  for (int y = top + 2; y < top + kRowHeight - 2; ++y)
    for (int x = kBodyLeft + 16; x < kBodyRight - 8; ++x) {
      const DWORD c = shot.At(x, y);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (b > 120 && b - r > 60 && g > r) ++n;
    }
  return n;
}

// Dark text pixels (the ink 2B2F36; soft notices and muted glyphs stay lighter).
size_t InkIn(const testshot::Picture& shot, int top) {
  size_t n = 0;
  for (int y = top + 2; y < top + kRowHeight - 2; ++y)
    for (int x = kBodyLeft + 8; x < kBodyRight - 8; ++x) {
      const DWORD c = shot.At(x, y);
      if ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 200) ++n;
    }
  return n;
}

// Pixels of a tab bar button's 24-px cell that differ from the bar's surface F4F5F7: its glyph.
size_t GlyphIn(const testshot::Picture& shot, POINT centre) {
  size_t n = 0;
  for (int y = centre.y - 10; y < centre.y + 10; ++y)
    for (int x = centre.x - 10; x < centre.x + 10; ++x) {
      const DWORD c = shot.At(x, y);
      const int d = std::abs(int(c >> 16 & 0xFF) - 0xF4) + std::abs(int(c >> 8 & 0xFF) - 0xF5) +
                    std::abs(int(c & 0xFF) - 0xF7);
      if (d > 60) ++n;
    }
  return n;
}

// Accent pixels in a tab bar button's cell: the selected button's glyph.
size_t AccentAt(const testshot::Picture& shot, POINT centre) {
  size_t n = 0;
  for (int y = centre.y - 10; y < centre.y + 10; ++y)
    for (int x = centre.x - 10; x < centre.x + 10; ++x) {
      const DWORD c = shot.At(x, y);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      if (b > 120 && b - r > 60 && g > r) ++n;
    }
  return n;
}

// The panel's title row (control 10105) shows the same pixels in both captures.
bool SameTitle(const testshot::Picture& a, const testshot::Picture& b) {
  for (int y = kPageY + 4; y < kPageY + 32; ++y)
    for (int x = kBodyLeft + 8; x < kBodyLeft + 80; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// The catalog row drawn as selected, -1 when none is.
int SelectedChapter(const testshot::Picture& shot) {
  int best = -1;
  size_t most = 20;
  for (int row = 0; row < 12; ++row) {
    const size_t n = AccentIn(shot, kCatalogTop + row * kRowHeight);
    if (n > most) most = n, best = row;
  }
  return best;
}

// Rows of the bookmark list that show a label.
int BookmarkRows(const testshot::Picture& shot) {
  int rows = 0;
  while (rows < 12 && InkIn(shot, kBookmarkListTop + rows * kRowHeight) > 15) ++rows;
  return rows;
}

POINT ChapterRow(const CRunningReader& reader, int row) {
  return reader.At(kBodyLeft + 100, kCatalogTop + row * kRowHeight + kRowHeight / 2);
}
POINT BookmarkRow(const CRunningReader& reader, int row) {
  return reader.At(kBodyLeft + 100, kBookmarkListTop + row * kRowHeight + kRowHeight / 2);
}

void PostKey(HWND window, WORD vk) {
  PostMessageW(window, WM_KEYDOWN, vk, 0);
  PostMessageW(window, WM_KEYUP, vk, 0);
  Pump(200);
}

void Save(const testshot::Picture& shot, const wchar_t* name) {
  testshot::SaveBmp(shot, testshot::TestsFolderFile(name));
}

std::string ReadWhole(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file.Valid()) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got)
    bytes.append(buffer, got);
  return bytes;
}

// The stored files are UTF-16LE: a text as their bytes.
std::string Utf16(const std::wstring& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::wstring CommonDataFolder() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData);
  return std::wstring(appData) + L"\\Zorvo\\FolianVesp\\data\\common";
}

// The stored record of the sample book (books\<folder>\<digest>.xml naming its path).
std::string SampleBookRecord() {
  const std::wstring books = CommonDataFolder() + L"\\books";
  WIN32_FIND_DATAW folder{};
  kit::CFindHandle folders(FindFirstFileW((books + L"\\*").c_str(), &folder));
  if (!folders.Valid()) return std::string();
  do {
    if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.cFileName[0] == L'.') continue;
    const std::wstring dir = books + L"\\" + folder.cFileName;
    WIN32_FIND_DATAW file{};
    kit::CFindHandle files(FindFirstFileW((dir + L"\\*.xml").c_str(), &file));
    if (!files.Valid()) continue;
    do {
      const std::string bytes = ReadWhole(dir + L"\\" + file.cFileName);
      if (bytes.find(Utf16(L"sample-book.txt\"")) != std::string::npos) return bytes;
    } while (FindNextFileW(files.Get(), &file));
  } while (FindNextFileW(folders.Get(), &folder));
  return std::string();
}

bool Holds(const std::string& record, const std::wstring& text) {
  return record.find(Utf16(text)) != std::string::npos;
}

// A visible child window whose left edge lies at the bookmark list's and whose top in its rows.
struct EditorSearch {
  POINT list;
  HWND found;
};

BOOL CALLBACK FindEditor(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<EditorSearch*>(p);
  RECT r{};
  GetWindowRect(w, &r);
  if (IsWindowVisible(w) && r.left >= s->list.x && r.left < s->list.x + 40 && r.top >= s->list.y &&
      r.top < s->list.y + 12 * kRowHeight)
    s->found = w;
  return TRUE;
}

class NavigationAcceptance : public CReaderLogFixture {
 protected:
  // Starts the reader on the sample book and waits for its page to show, settled.
  bool StartReader() {
    const size_t mark = LogMark();
    if (!m_reader.Start(SampleBook(), kTitle)) return false;
    if (!LoggedAfter(mark, L"#End:TraceOpenBook_UI_After_Open", 30000)) return false;
    Front(m_reader.Main());
    const bool shown = WaitFor([&] { return m_reader.Page() > 0 && ColoursInMiddle(m_reader.Capture()) > 8; },
                               30000);
    Pump(1000);
    return shown;
  }
  // F4 opens the panel on its first tab, the catalog; the view makes room for it.
  bool OpenCatalog() {
    PostKey(m_reader.Main(), VK_F4);
    return WaitFor([&] { return InkIn(m_reader.Capture(), kCatalogTop) > 15; }, 10000);
  }
  // A click on the bookmark tab: the panel's title changes from "目录" to "书签".
  bool OpenBookmarks() {
    const testshot::Picture catalog = m_reader.Capture();
    Click(m_reader.At(kBookmarkTab.x, kBookmarkTab.y));
    const bool shown = WaitFor([&] { return !SameTitle(catalog, m_reader.Capture()); }, 5000);
    Pump(500);  // the title first, then the page below it
    return shown;
  }
  // Where the document's window (the widest child window) starts in the main window: right of
  // the open panel, or of the collapsed panel's 28-px strip.
  int ViewLeft() {
    RECT main{}, widest{};
    GetWindowRect(m_reader.Main(), &main);
    for (HWND w = GetWindow(m_reader.Main(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      RECT r{};
      GetWindowRect(w, &r);
      if (IsWindowVisible(w) && r.right - r.left > widest.right - widest.left) widest = r;
    }
    return widest.left - main.left;
  }
  int PageAfterChange(int from, DWORD ms = 10000) {
    WaitFor([&] { return m_reader.Page() != from; }, ms);
    Pump(300);
    return m_reader.Page();
  }
  bool ChapterSelected(int row, DWORD ms = 10000) {
    return WaitFor([&] { return SelectedChapter(m_reader.Capture()) == row; }, ms);
  }
  bool BookmarkRowsAre(int rows, DWORD ms = 10000) {
    return WaitFor([&] { return BookmarkRows(m_reader.Capture()) == rows; }, ms);
  }
  // The in-place edit box over a bookmark row, once it shows.
  HWND Editor() {
    EditorSearch search{m_reader.At(kBodyLeft, kBookmarkListTop), nullptr};
    WaitFor(
        [&] {
          EnumChildWindows(m_reader.Main(), &FindEditor, reinterpret_cast<LPARAM>(&search));
          return search.found != nullptr;
        },
        5000);
    return search.found;
  }

  // The add button opens the edit box on a new row with the excerpt at the position; the
  // typed name replaces it and Enter keeps it.
  void AddBookmark(const std::wstring& name) {
    Click(m_reader.At(kAddButton.x, kAddButton.y));
    HWND editor = Editor();
    ASSERT_NE(nullptr, editor) << "the add opens the edit box";
    EXPECT_FALSE(TextOf(editor).empty()) << "it starts with the excerpt at the position";
    Type(name);
    Key(VK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(editor); }, 5000));
  }
  // The list's right-click menu clears all after the message box's OK.
  void ClearAll() {
    const std::vector<HWND> before = WindowsOf(m_reader.Pid());
    Click(BookmarkRow(m_reader, 0), true);
    HWND menu = NewWindow(before, kMenuHeight);
    ASSERT_NE(nullptr, menu) << "the right click opens the bookmark menu";
    Save(testshot::CaptureScreenOf(menu), L"acceptance-nav-bookmark-menu.bmp");
    RECT r{};
    GetWindowRect(menu, &r);
    Click(POINT{r.left + 40, r.top + kClearAllItemY});
    HWND box = NewWindow(before, kMessageBoxHeight);
    ASSERT_NE(nullptr, box) << "clearing asks first";
    testshot::Picture shot;
    EXPECT_TRUE(WaitFor([&] { return ColoursInMiddle(shot = testshot::CaptureScreenOf(box)) > 2; },
                        5000))
        << "the box shows its question";
    Save(shot, L"acceptance-nav-clear-confirm.bmp");
    GetWindowRect(box, &r);
    Click(POINT{r.left + kMessageBoxOk.x, r.top + kMessageBoxOk.y});
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(box); }, 5000));
    EXPECT_TRUE(BookmarkRowsAre(0));
  }
  // A top-level window of the reader, of the height given, that was not there before (tool
  // tips come and go meanwhile).
  HWND NewWindow(const std::vector<HWND>& before, int height) {
    HWND found = nullptr;
    WaitFor(
        [&] {
          for (HWND w : WindowsOf(m_reader.Pid())) {
            RECT r{};
            GetWindowRect(w, &r);
            if (r.bottom - r.top == height && std::find(before.begin(), before.end(), w) == before.end())
              found = w;
          }
          return found != nullptr;
        },
        5000);
    return found;
  }

  CRunningReader m_reader;
};

// The chapters are found only when the list first shows: turned to the end before that, the
// reader still opens the list on the last chapter.
TEST_F(NavigationAcceptance, TheChapterListOpensOnTheChapterBeingRead) {
  ASSERT_TRUE(StartReader());
  PostKey(m_reader.Main(), VK_END);
  ASSERT_TRUE(WaitFor([&] { return m_reader.Page() > 100; }, 10000)) << "the end of the book";
  Pump(300);
  ASSERT_TRUE(OpenCatalog()) << "F4 shows the chapter list";
  EXPECT_TRUE(ChapterSelected(11)) << "the list opens on the last chapter";
  Save(m_reader.Capture(), L"acceptance-nav-catalog-at-the-end.bmp");
  // The book is left at its start for the next reader.
  PostKey(m_reader.Main(), VK_HOME);
  EXPECT_TRUE(WaitFor([&] { return m_reader.Page() == 1; }, 10000));
  EXPECT_TRUE(m_reader.Exit());
}

TEST_F(NavigationAcceptance, TheChapterListFollowsTheReadingPositionAndMovesTheBook) {
  ASSERT_TRUE(StartReader());
  EXPECT_EQ(kPageX + 28, ViewLeft());
  ASSERT_TRUE(OpenCatalog()) << "F4 shows the chapter list";
  EXPECT_TRUE(WaitFor([&] { return ViewLeft() == kPageX + 276; }, 5000))
      << "the view makes room for the panel";
  const testshot::Picture catalog = m_reader.Capture();
  Save(catalog, L"acceptance-nav-catalog.bmp");
  // The tab bar shows a text's two buttons, the chapter list's selected; no thumbnail button.
  EXPECT_GT(GlyphIn(catalog, kCatalogTab), 12u);
  EXPECT_GT(GlyphIn(catalog, kBookmarkTab), 12u);
  EXPECT_EQ(0u, GlyphIn(catalog, POINT{kCatalogTab.x, kCatalogTab.y + 64}));
  EXPECT_GT(AccentAt(catalog, kCatalogTab), 6u) << "the chapter tab is drawn selected";
  EXPECT_LT(AccentAt(catalog, kBookmarkTab), 3u);
  // Every row shows its title, in ink or, for the chapter being read, in the accent.
  for (int row = 0; row < 12; ++row)
    EXPECT_TRUE(InkIn(catalog, kCatalogTop + row * kRowHeight) > 15u ||
                AccentIn(catalog, kCatalogTop + row * kRowHeight) > 20u)
        << "chapter row " << row;
  EXPECT_LT(InkIn(catalog, kCatalogTop + 12 * kRowHeight), 5u) << "twelve chapters, no more";

  // Turning to the end selects the last chapter.
  const int start = m_reader.Page();
  PostKey(m_reader.Main(), VK_END);
  const int last = PageAfterChange(start);
  EXPECT_GT(last, 100);
  EXPECT_TRUE(ChapterSelected(11)) << "the last page is in the last chapter";
  Save(m_reader.Capture(), L"acceptance-nav-last-chapter.bmp");

  // A click on the seventh chapter moves the book there.
  Click(ChapterRow(m_reader, 6));
  const int seventh = PageAfterChange(last);
  EXPECT_GT(seventh, 1);
  EXPECT_LT(seventh, last);
  EXPECT_TRUE(ChapterSelected(6));
  Save(m_reader.Capture(), L"acceptance-nav-seventh-chapter.bmp");

  // One spread back is the end of the sixth chapter, and two forward are inside the seventh
  // (the spread of its heading starts with the sixth's last lines): the selection goes with
  // the pages.
  PostKey(m_reader.Main(), VK_PRIOR);
  const int sixthEnd = PageAfterChange(seventh);
  EXPECT_LT(sixthEnd, seventh);
  EXPECT_TRUE(ChapterSelected(5)) << "the spread before the seventh chapter is in the sixth";
  Save(m_reader.Capture(), L"acceptance-nav-sixth-chapter.bmp");
  PostKey(m_reader.Main(), VK_NEXT);
  EXPECT_EQ(seventh, PageAfterChange(sixthEnd));
  PostKey(m_reader.Main(), VK_NEXT);
  EXPECT_GT(PageAfterChange(seventh), seventh);
  EXPECT_TRUE(ChapterSelected(6)) << "the spread after the heading's is in the seventh chapter";

  // A click on the selected tab closes the panel; F4 brings it back on the same tab.
  Click(m_reader.At(kCatalogTab.x, kCatalogTab.y));
  EXPECT_TRUE(WaitFor([&] { return ViewLeft() == kPageX + 28; }, 10000))
      << "the panel goes with its tab and the view takes its place";
  Save(m_reader.Capture(), L"acceptance-nav-closed.bmp");
  ASSERT_TRUE(OpenCatalog()) << "F4 shows it again";
  EXPECT_TRUE(ChapterSelected(6));

  EXPECT_TRUE(m_reader.Exit());
}

TEST_F(NavigationAcceptance, BookmarksAreAddedRenamedUsedDeletedClearedAndKeptWithTheBook) {
  ASSERT_TRUE(StartReader());
  ASSERT_TRUE(OpenCatalog());
  ASSERT_TRUE(OpenBookmarks());
  const testshot::Picture shot = m_reader.Capture();
  Save(shot, L"acceptance-nav-bookmarks.bmp");
  EXPECT_GT(AccentAt(shot, kBookmarkTab), 6u) << "the bookmark tab is drawn selected";
  EXPECT_LT(AccentAt(shot, kCatalogTab), 3u);
  if (BookmarkRows(shot) > 0) ClearAll();  // what an earlier run left

  // Two bookmarks, each named in place: the first page's, then the last page's.
  PostKey(m_reader.Main(), VK_HOME);
  WaitFor([&] { return m_reader.Page() == 1; }, 5000);
  AddBookmark(L"Dawn");
  ASSERT_TRUE(BookmarkRowsAre(1));
  PostKey(m_reader.Main(), VK_END);
  const int last = PageAfterChange(1);
  AddBookmark(L"Dusk");
  ASSERT_TRUE(BookmarkRowsAre(2)) << "newest first: Dusk, Dawn";
  Save(m_reader.Capture(), L"acceptance-nav-two-bookmarks.bmp");

  // A click on the older one takes the book back to the first page; renamed in place.
  Click(BookmarkRow(m_reader, 1));
  EXPECT_EQ(1, PageAfterChange(last));
  Click(m_reader.At(kRenameButton.x, kRenameButton.y));
  HWND editor = Editor();
  ASSERT_NE(nullptr, editor) << "the rename opens the edit box";
  EXPECT_EQ(L"Dawn", TextOf(editor));
  Save(m_reader.Capture(), L"acceptance-nav-rename.bmp");
  Type(L"Daybreak");
  Key(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(editor); }, 5000));

  // The newer one used, then deleted.
  Click(BookmarkRow(m_reader, 0));
  EXPECT_EQ(last, PageAfterChange(1));
  Click(m_reader.At(kDeleteButton.x, kDeleteButton.y));
  EXPECT_TRUE(BookmarkRowsAre(1));
  Save(m_reader.Capture(), L"acceptance-nav-deleted.bmp");

  // Closing the book's tab stores what is left; a second start hands the book back to this
  // reader, whose list shows the renamed bookmark, which still moves the book.
  Click(m_reader.At(kTabClose.x, kTabClose.y));
  EXPECT_TRUE(WaitFor([&] { return TitleOf(m_reader.Main()).find(kTitle) != 0; }, 10000))
      << "the tab closes";
  std::string record = SampleBookRecord();
  EXPECT_TRUE(Holds(record, L"Daybreak"));
  EXPECT_FALSE(Holds(record, L"Dawn"));
  EXPECT_FALSE(Holds(record, L"Dusk"));
  kit::CHandle second = Start(L"\"" + SampleBook() + L"\"");
  ASSERT_TRUE(second.Valid());
  EXPECT_EQ(0u, WaitExit(second, 30000));
  ASSERT_TRUE(WaitFor([&] { return TitleOf(m_reader.Main()).find(kTitle) == 0; }, 20000));
  ASSERT_TRUE(WaitFor([&] { return m_reader.Page() > 0; }, 20000));
  Pump(1000);
  ASSERT_TRUE(OpenCatalog());
  ASSERT_TRUE(OpenBookmarks());
  EXPECT_TRUE(BookmarkRowsAre(1)) << "the bookmark outlives its tab";
  Save(m_reader.Capture(), L"acceptance-nav-reopened-bookmarks.bmp");
  const int before = m_reader.Page();
  EXPECT_EQ(last, before) << "the book reopens where it was left";
  Click(BookmarkRow(m_reader, 0));
  EXPECT_EQ(1, PageAfterChange(before));

  // Cleared with its confirmation, and still empty after an exit and a new start.
  ClearAll();
  EXPECT_TRUE(BookmarkRowsAre(0));
  ASSERT_TRUE(m_reader.Exit());
  EXPECT_FALSE(Holds(SampleBookRecord(), L"Daybreak"));
  ASSERT_TRUE(StartReader());
  ASSERT_TRUE(OpenCatalog());
  ASSERT_TRUE(OpenBookmarks());
  Pump(1000);
  EXPECT_EQ(0, BookmarkRows(m_reader.Capture()));
  Save(m_reader.Capture(), L"acceptance-nav-cleared.bmp");
  EXPECT_TRUE(m_reader.Exit());
}

TEST_F(NavigationAcceptance, ExitAndANewStartReopenTheBookAtItsLastPosition) {
  ASSERT_TRUE(StartReader());
  ASSERT_TRUE(OpenCatalog());
  // A place no earlier run leaves it at: a spread past the fifth chapter's heading.
  const int start = m_reader.Page();
  Click(ChapterRow(m_reader, 4));
  const int fifth = PageAfterChange(start);
  PostKey(m_reader.Main(), VK_NEXT);
  const int left = PageAfterChange(fifth);
  ASSERT_GT(left, fifth);
  const testshot::Picture before = m_reader.Capture();
  Save(before, L"acceptance-nav-before-exit.bmp");
  ASSERT_TRUE(m_reader.Exit());

  // The history names the page, and the new start shows it.
  const std::string history = ReadWhole(CommonDataFolder() + L"\\history.xml");
  EXPECT_TRUE(Holds(history, L"progress=\"page=" + std::to_wstring(left) + L","))
      << "the history keeps page " << left;
  ASSERT_TRUE(StartReader());
  EXPECT_TRUE(WaitFor([&] { return m_reader.Page() == left; }, 10000)) << m_reader.Page();
  ASSERT_TRUE(OpenCatalog());
  // The panel paints before the view beside it has moved and laid its spread out again: the
  // spread is judged once the view has followed.
  EXPECT_TRUE(WaitFor([&] { return SameMiddle(before, m_reader.Capture()); }, 5000))
      << "the same spread shows";
  Save(m_reader.Capture(), L"acceptance-nav-after-start.bmp");
  EXPECT_TRUE(m_reader.Exit());
}

}  // namespace
