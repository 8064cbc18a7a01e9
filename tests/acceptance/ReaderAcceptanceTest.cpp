// One run of the reader as its README starts it: FolianVesp.exe on the sample book. The first
// page shows, pages turn by keys, a second start hands its document over, full screen comes
// and goes, and the reader ends on its tray's Exit. Each step is seen from outside: the
// program's windows, what the screen shows of them and the reader's log.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AcceptanceSupport.h"

namespace {

using namespace acceptance;

// The more-documents button (main.xml: 1034 in the tab strip's end, 6 px after the tabs, which
// start at 8 and are 168 wide with 2 between), with two tabs open, in the window's coordinates.
constexpr int kMoreDocumentsX = 8 + 2 * (168 + 2) + 6 + 12;
constexpr int kMoreDocumentsY = 72 + 12;
// The more-documents list's width (more_book_list.xml).
constexpr int kMoreDocumentsWidth = 240;
// The reading-background menu's arrow (main.xml: 3011 at 629,8,653,32 of the tool bar 1001,
// which starts at 1,32).
constexpr int kBackgroundArrowX = 1 + (629 + 653) / 2;
constexpr int kBackgroundArrowY = 32 + (8 + 32) / 2;

bool IsToolTip(HWND w) {
  wchar_t name[32] = {};
  GetClassNameW(w, name, 32);
  return _wcsicmp(name, L"tooltips_class32") == 0;
}

// A tool tip of the process on the screen.
bool ToolTipShown(DWORD pid) {
  for (HWND w : WindowsOf(pid))
    if (IsToolTip(w)) return true;
  return false;
}

// A window of the process shown since `before` (a menu or a list; not a tool tip, which the
// pointer on a button may bring meanwhile), or null after `ms`.
// `width`: only a window of that width (another of the reader's floating windows, a page's
// turning arrow, may show meanwhile too).
HWND NewWindow(DWORD pid, HWND main, const std::vector<HWND>& before, DWORD ms = 10000, int width = 0) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid)) {
          RECT r{};
          GetWindowRect(w, &r);
          if (w != main && !IsToolTip(w) && std::find(before.begin(), before.end(), w) == before.end() &&
              (!width || r.right - r.left == width))
            found = w;
        }
        return found != nullptr;
      },
      ms);
  return found;
}

// What a window is, for a step's failure: its class, place and owner process.
std::string Describe(HWND w) {
  if (!w) return "no window";
  char name[64] = {};
  GetClassNameA(w, name, 64);
  RECT r{};
  GetWindowRect(w, &r);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  return std::string(name) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + (IsWindowVisible(w) ? "" : " hidden") +
         " of process " + std::to_string(pid);
}

// The screen shows the page over the whole monitor: the bottom corners, which the main window
// (in the monitor's middle) does not reach, are the page's desk, not the screen's black, and
// the middle is mostly the page, not black.
bool PageOverTheMonitor(const testshot::Picture& shot) {
  if (shot.width < 400 || shot.height < 100) return false;
  const RECT corners[] = {{0, shot.height - 40, 200, shot.height - 10},
                          {shot.width - 200, shot.height - 40, shot.width - 40, shot.height - 10}};
  for (const RECT& corner : corners)
    for (LONG y = corner.top; y < corner.bottom; ++y)
      for (LONG x = corner.left; x < corner.right; ++x)
        if ((shot.At(x, y) & 0xFFFFFF) == 0) return false;
  // The page itself, in the middle, is drawn: not the black of the window before the view paints.
  size_t black = 0, all = 0;
  for (int y = shot.height / 4; y < shot.height * 3 / 4; y += 2)
    for (int x = shot.width / 4; x < shot.width * 3 / 4; x += 2, ++all)
      if ((shot.At(x, y) & 0xFFFFFF) == 0) ++black;
  return black * 2 < all;
}

class ReaderAcceptance : public CReaderLogFixture {
 protected:
  void SetUp() override {
    CReaderLogFixture::SetUp();
    if (HasFatalFailure()) return;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    m_second = std::wstring(temp) + L"acceptance-second.txt";
    ASSERT_TRUE(WriteFile(m_second,
                          "\xEF\xBB\xBF\xE7\xAC\xAC\xE4\xB8\x80\xE7\xAB\xA0\r\n"
                          "A short second book, handed over by a second start.\r\n"));
  }
  void TearDown() override {
    DeleteFileW(m_second.c_str());
    CReaderLogFixture::TearDown();
  }

  std::wstring m_second;
};

TEST_F(ReaderAcceptance, TheSampleBookIsReadAsTheReadmeStartsIt) {
  const std::wstring book = ProgramFolder() + L"\\data\\sample-book.txt";
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(book.c_str())) << "the sample book ships";
  kit::CHandle reader = Start(L"\"" + book + L"\"");
  ASSERT_TRUE(reader.Valid());
  const DWORD pid = GetProcessId(reader.Get());

  // The main window, titled by the book, with its first page painted.
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid))
          if (TitleOf(w).find(L"sample-book") == 0) main = w;
        return main != nullptr;
      },
      60000))
      << "a main window titled by the sample book";
  ASSERT_TRUE(Logged(L"#End:TraceOpenBook_UI_After_Open", 30000));
  Front(main);
  testshot::Picture first;
  const bool shown = WaitFor(
      [&] {
        first = testshot::CaptureScreenOf(main);
        return ColoursInMiddle(first) > 8;
      },
      20000);
  testshot::SaveBmp(first, testshot::TestsFolderFile(L"acceptance-first-page.bmp"));
  ASSERT_TRUE(shown) << "the first page shows text";

  // Pages turn by keys (once the layout has settled, so that only the key changes the page).
  // Typed keys go to the foreground window: brought to the front again, as a loaded machine's
  // other windows may have taken it meanwhile.
  Pump(2000);
  Front(main);
  first = testshot::CaptureScreenOf(main);
  Key(VK_NEXT);
  Key(VK_NEXT);
  testshot::Picture turned;
  EXPECT_TRUE(WaitFor(
      [&] {
        turned = testshot::CaptureScreenOf(main);
        return !SameMiddle(first, turned);
      },
      10000))
      << "Page Down shows other pages";
  testshot::SaveBmp(turned, testshot::TestsFolderFile(L"acceptance-turned.bmp"));

  // A right click on the page opens the page's menu (a window of the reader's own), which goes
  // again when the main window takes the focus back.
  {
    const std::vector<HWND> before = WindowsOf(pid);
    RECT client{};
    GetClientRect(main, &client);
    Front(main);
    Click(ScreenPoint(main, POINT{client.right / 3, client.bottom / 2}), true);
    HWND menu = NewWindow(pid, main, before);
    EXPECT_NE(nullptr, menu) << "a right click on the page shows its menu";
    if (menu) {
      testshot::SaveBmp(testshot::CaptureScreenOf(main), testshot::TestsFolderFile(L"acceptance-page-menu.bmp"));
      Front(main);
      EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 10000)) << "the menu goes with the focus";
    }
  }

  // The pointer rests on the reading-background arrow until its tip shows; a click opens the
  // arrow's menu under it, and while the menu is open no tip shows over it, however long the
  // pointer stays on the arrow.
  {
    Front(main);
    const POINT arrow = ScreenPoint(main, POINT{kBackgroundArrowX, kBackgroundArrowY});
    const auto wiggle = [&](int i) { MoveMouse(POINT{arrow.x + (i % 2), arrow.y}); };
    // A tip waits for the pointer to rest: one move, then a wait, a few times.
    bool tipShown = false;
    for (int i = 0; i < 4 && !tipShown; ++i) {
      wiggle(i);
      tipShown = WaitFor([&] { return ToolTipShown(pid); }, 2000);
    }
    EXPECT_TRUE(tipShown) << "the arrow's tip shows";
    const std::vector<HWND> before = WindowsOf(pid);
    Click(arrow);
    HWND menu = NewWindow(pid, main, before);
    EXPECT_NE(nullptr, menu) << "the arrow opens its menu";
    bool tipOverMenu = false;
    for (int i = 0; i < 3 && menu && !tipOverMenu; ++i) {
      wiggle(i);
      tipOverMenu = WaitFor([&] { return ToolTipShown(pid); }, 1500);
    }
    EXPECT_FALSE(tipOverMenu) << "a tip over the open menu";
    testshot::SaveBmp(testshot::CaptureScreenOf(main), testshot::TestsFolderFile(L"acceptance-menu-without-tip.bmp"));
    Front(main);
    if (menu) {
      EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, 10000)) << "the menu goes with the focus";
    }
  }

  // A second start hands its document over and ends; the first shows it in a tab.
  kit::CHandle second = Start(L"\"" + m_second + L"\"");
  ASSERT_TRUE(second.Valid());
  EXPECT_EQ(0u, WaitExit(second, 30000)) << "the second start ends at once";
  EXPECT_TRUE(WaitFor([&] { return TitleOf(main).find(L"acceptance-second") == 0; }, 20000))
      << "the first reader shows the handed-over book";
  // Its tab shows its own short page, not the sample book's left behind.
  EXPECT_TRUE(WaitFor([&] { return InkInMiddle(testshot::CaptureScreenOf(main)) * 4 < InkInMiddle(turned); },
                      10000))
      << "the page of the tab left is hidden";
  testshot::SaveBmp(testshot::CaptureScreenOf(main),
                    testshot::TestsFolderFile(L"acceptance-second-book.bmp"));

  // The first book picked again from the more-documents list (button 1034 right of the two
  // tabs) by real clicks: its page shows and takes the keys at once, with no click on it.
  {
    const std::vector<HWND> before = WindowsOf(pid);
    EXPECT_TRUE(Front(main)) << "in front: " << Describe(GetForegroundWindow());
    Click(ScreenPoint(main, POINT{kMoreDocumentsX, kMoreDocumentsY}));
    HWND list = NewWindow(pid, main, before, 10000, kMoreDocumentsWidth);
    EXPECT_NE(nullptr, list) << "the more-documents list shows";
    if (list) {
      // A user clicks a row once it shows: the window may be on the screen a moment before its
      // rows are drawn on it.
      const auto rowInk = [&] {
        const testshot::Picture shot = testshot::CaptureScreenOf(list);
        int ink = 0;
        for (int y = 4; y < 4 + 28; ++y)
          for (int x = 12; x < 200; ++x) {
            const DWORD c = shot.At(x, y);
            if (((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF)) < 3 * 110) ++ink;
          }
        return ink;
      };
      EXPECT_TRUE(WaitFor([&] { return rowInk() > 20; }, 10000)) << "the list shows its first row's title";
      testshot::SaveBmp(testshot::CaptureScreenOf(main), testshot::TestsFolderFile(L"acceptance-more-documents.bmp"));
      const POINT row = ScreenPoint(list, POINT{120, 4 + 14});  // the first row: the sample book
      Click(row);
      EXPECT_TRUE(WaitFor([&] { return TitleOf(main).find(L"sample-book") == 0; }, 10000))
          << "the picked book is shown; the list: " << Describe(list) << "; under the click: "
          << Describe(WindowFromPoint(row)) << "; in front: " << Describe(GetForegroundWindow())
          << "; the reader is process " << pid << "; its windows shown since the click: " << [&] {
               std::string shown;
               for (HWND w : WindowsOf(pid))
                 if (std::find(before.begin(), before.end(), w) == before.end()) shown += Describe(w) + "; ";
               return shown;
             }();
      EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(list); }, 5000));
      Pump(500);
      const testshot::Picture picked = testshot::CaptureScreenOf(main);
      Key(VK_NEXT);
      EXPECT_TRUE(WaitFor([&] { return !SameMiddle(picked, testshot::CaptureScreenOf(main)); }, 10000))
          << "Page Down turns the picked book's pages without a click on them";
      Key(VK_PRIOR);
    }
  }

  // Full screen by its key (posted: the command routing of the reader's own loop is under test,
  // and typed keys reach another process unreliably under Xvfb), and back with Esc.
  PostMessageW(main, WM_KEYDOWN, VK_F11, 0);
  PostMessageW(main, WM_KEYUP, VK_F11, 0);
  HWND full = nullptr;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_TRUE(WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid)) {
          RECT r{};
          GetWindowRect(w, &r);
          if (w != main && r.right - r.left >= screenW && r.bottom - r.top >= screenH) full = w;
        }
        return full != nullptr;
      },
      10000))
      << "F11: the full-screen window covers the monitor";
  if (full) {
    // The window shows black until the page's view painted over it (and the main window lies
    // under it until then): the picture is kept once the page shows.
    testshot::Picture page;
    EXPECT_TRUE(WaitFor(
        [&] {
          page = testshot::CaptureScreenOf(full);
          return PageOverTheMonitor(page);
        },
        10000))
        << "the full-screen window shows the page";
    testshot::SaveBmp(page, testshot::TestsFolderFile(L"acceptance-full-screen.bmp"));
    PostMessageW(full, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(full, WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(full); }, 10000)) << "Esc leaves it";
  }

  // The sample book is left at its start for the next reader: the other acceptance tests open
  // it where the history says, and read the chapter list of a book at its start.
  EXPECT_EQ(0u, TitleOf(main).find(L"sample-book")) << "the sample book's tab is the current one";
  PostMessageW(main, WM_KEYDOWN, VK_HOME, 0);
  PostMessageW(main, WM_KEYUP, VK_HOME, 0);
  EXPECT_TRUE(WaitFor([&] { return TextOf(ChildById(main, 3032)) == L"1"; }, 10000)) << "back at page 1";

  // The tray's Exit ends the reader.
  if (HWND tray = FindWindowW(nullptr, L"FolianVespTray")) PostMessageW(tray, WM_COMMAND, 3602, 0);
  EXPECT_EQ(0u, WaitExit(reader, 30000));
}

}  // namespace
