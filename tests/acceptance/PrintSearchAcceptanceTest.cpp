// The reader's roads past the first page, in FolianVesp.exe started as its README starts it on
// the sample book: search counts a word's hits, a typed page range prints to the file printer,
// and pages turn by wheel, arrows and tool bar in both page modes. The real mouse clicks where
// the theme's layouts place the controls; every step is judged from outside (the reader's
// windows, its edits' texts, the screen, its log, the printed file).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "AcceptanceSupport.h"
#include "WindowShot.h"
#include "kit/Handles.h"
#include "zvtests/FilePrinter.h"

namespace {

using namespace acceptance;

// Places of the main window's controls (main.xml, client coordinates): the tool row starts at
// y 32, one pixel in; its buttons are 24 px squares at y 8.
constexpr POINT kPrintButton = {1 + 52, 32 + 20};
constexpr POINT kPrevButton = {1 + 162, 32 + 20};
constexpr POINT kPageEdit = {1 + 198, 32 + 20};
constexpr POINT kNextButton = {1 + 274, 32 + 20};
constexpr POINT kSearchButton = {1 + 548, 32 + 20};
// The page-mode button sits in the right-aligned tool bar: its 76-px item ends 12 px before the
// tool row's right edge, the button in the item's first 24 px.
constexpr int kPageModeFromRight = 1 + 12 + 76 - 12;
// The search box (book_search_win.xml) and its search button.
constexpr SIZE kSearchBoxSize = {336, 40};
constexpr POINT kSearchGo = {294, 20};
// The print dialog (printdlg.xml, 720 x 540): the typed-range radio, its edit, Print.
constexpr POINT kTypedRangeRadio = {16 + 30, 144 + 52 + 11};
constexpr POINT kRangeEdit = {218, 207};
constexpr POINT kPrintGo = {720 - 136, 540 - 30};

const wchar_t kFilePrinter[] = L"FolianVesp Printer to File";
const wchar_t kPrintedFile[] = L"C:\\FolianVesp-printed.ps";

// Whether the screen shows a window of that window's process at the point (another test's
// window may lie over it for a moment).
bool ShownAt(HWND window, POINT screen) {
  DWORD shown = 0, wanted = 0;
  GetWindowThreadProcessId(WindowFromPoint(screen), &shown);
  GetWindowThreadProcessId(window, &wanted);
  return shown == wanted;
}

// Brings the window's owner to the front again when another test's window took it (the wheel
// goes to the window with the focus), and waits until the point shows the window.
void Reach(HWND window, POINT screen) {
  HWND root = GetAncestor(window, GA_ROOTOWNER);
  if (GetForegroundWindow() != root && IsWindowEnabled(root)) Front(root);
  WaitFor([&] { return ShownAt(window, screen); }, 5000);
}

// A left click at a point of the window's client area, by the real mouse.
void Click(HWND window, POINT client) {
  const POINT screen = ScreenPoint(window, client);
  Reach(window, screen);
  MoveMouse(screen);
  MouseEvent(MOUSEEVENTF_LEFTDOWN);
  MouseEvent(MOUSEEVENTF_LEFTUP);
  Pump(200);
}

// Wheel notches over the middle of the window (negative: towards the end).
void Wheel(HWND window, int notches) {
  RECT r{};
  GetClientRect(window, &r);
  const POINT screen = ScreenPoint(window, POINT{r.right / 2, r.bottom / 2 + 40});
  Reach(window, screen);
  MoveMouse(screen);
  MouseEvent(MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
  Pump(200);
}

// The page-turn arrows shown over the view: narrow top-level windows along its edges, as high
// as the page, the left one first.
std::vector<HWND> ArrowsOf(DWORD pid) {
  HWND left = nullptr, right = nullptr;
  LONG leftX = LONG_MAX, rightX = LONG_MIN;
  for (HWND w : WindowsOf(pid)) {
    RECT r{};
    GetWindowRect(w, &r);
    if (r.right - r.left > 48) continue;
    if (r.left < leftX) leftX = r.left, left = w;
    if (r.left > rightX) rightX = r.left, right = w;
  }
  std::vector<HWND> arrows;
  if (left) arrows.push_back(left);
  if (right && right != left) arrows.push_back(right);
  return arrows;
}

// A click on an arrow's button by the real mouse. The button sits in the middle of its
// page-high window, which shows and takes the pointer only there: the point must be the
// arrow's own on the screen, not merely the reader's.
void ClickArrow(HWND arrow) {
  RECT r{};
  GetClientRect(arrow, &r);
  const POINT screen = ScreenPoint(arrow, POINT{r.right / 2, r.bottom / 2});
  Reach(arrow, screen);
  EXPECT_TRUE(WaitFor([&] { return WindowFromPoint(screen) == arrow; }, 5000))
      << "the arrow's button takes the pointer at its middle";
  MoveMouse(screen);
  MouseEvent(MOUSEEVENTF_LEFTDOWN);
  MouseEvent(MOUSEEVENTF_LEFTUP);
  Pump(200);
}

void Shot(HWND window, const wchar_t* name) {
  testshot::SaveBmp(testshot::CaptureScreenOf(window), testshot::TestsFolderFile(name));
}

std::string ReadBytes(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file.Valid()) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  return bytes;
}

// Non-overlapping occurrences of a word in a UTF-8 file.
int CountInUtf8File(const std::wstring& path, const std::wstring& word) {
  std::string bytes = ReadBytes(path);
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()),
                                    nullptr, 0);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
  int count = 0;
  for (size_t at = text.find(word); at != std::wstring::npos; at = text.find(word, at + word.size()))
    ++count;
  return count;
}

class ReaderRoads : public CReaderLogFixture {
 protected:
  // FolianVesp.exe on the sample book, its main window in front with the first page shown.
  void OpenSampleBook() {
    m_book = ProgramFolder() + L"\\data\\sample-book.txt";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(m_book.c_str())) << "the sample book ships";
    m_reader = Start(L"\"" + m_book + L"\"");
    ASSERT_TRUE(m_reader.Valid());
    m_pid = GetProcessId(m_reader.Get());
    ASSERT_TRUE(WaitFor(
        [&] {
          for (HWND w : WindowsOf(m_pid))
            if (TitleOf(w).find(L"sample-book") == 0) m_main = w;
          return m_main != nullptr;
        },
        60000))
        << "a main window titled by the sample book";
    ASSERT_TRUE(Logged(L"#End:TraceOpenBook_UI_After_Open", 30000));
    Front(m_main);
    ASSERT_TRUE(WaitFor([&] { return ColoursInMiddle(testshot::CaptureScreenOf(m_main)) > 8; }, 20000))
        << "the first page shows text";
    ASSERT_TRUE(WaitFor([&] { return Page() > 0; }, 10000)) << "the tool bar shows the page";
    Pump(1000);  // the layout settles, so that only the test's steps change the page
  }

  // The tray's Exit ends the reader.
  void ExitReader() {
    if (!m_reader.Valid()) return;
    if (HWND tray = FindWindowW(nullptr, L"FolianVespTray")) PostMessageW(tray, WM_COMMAND, 3602, 0);
    EXPECT_EQ(0u, WaitExit(m_reader, 30000)) << "the reader ends on its tray's Exit";
    m_reader = kit::CHandle();
  }

  void TearDown() override {
    if (m_reader.Valid()) {
      ExitReader();
      if (WaitExit(m_reader, 0) == STILL_ACTIVE) TerminateProcess(m_reader.Get(), 1);
    }
    CReaderLogFixture::TearDown();
  }

  // The page the tool bar's page edit shows (0 when it shows none).
  int Page() { return _wtoi(TextOf(EditAt(m_main, kPageEdit)).c_str()); }

  bool TwoPageMode() { return !ArrowsOf(m_pid).empty(); }

  // Clicks the tool bar's page-mode button and waits for the arrows to follow the mode.
  bool SwitchPageMode(bool twoPages) {
    if (TwoPageMode() == twoPages) return true;
    RECT r{};
    GetClientRect(m_main, &r);
    Click(m_main, POINT{r.right - kPageModeFromRight, kPageEdit.y});
    const bool switched = WaitFor([&] { return TwoPageMode() == twoPages; }, 10000);
    SettledPage();
    return switched;
  }

  // The page the tool bar settles on: the same number for half a second (the edit is briefly
  // empty while it changes, and a new layout counts its pages up).
  int SettledPage(DWORD ms = 10000) {
    int last = -1;
    DWORD since = GetTickCount();
    WaitFor(
        [&] {
          const int now = Page();
          if (now != last || now <= 0) last = now, since = GetTickCount();
          return now > 0 && GetTickCount() - since >= 500;
        },
        ms);
    return last;
  }

  // The page after a step, once it differs from `before` and has settled.
  int PageAfter(int before, DWORD ms = 5000) {
    WaitFor([&] { const int now = Page(); return now > 0 && now != before; }, ms);
    return SettledPage();
  }

  std::wstring m_book;
  kit::CHandle m_reader;
  DWORD m_pid = 0;
  HWND m_main = nullptr;
};

TEST_F(ReaderRoads, SearchFindsAWordAndCountsItsHitsInTheBook) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleBook());
  const std::wstring word = L"\x6708\x5149";  // "月光"
  const int expected = CountInUtf8File(m_book, word);
  ASSERT_GT(expected, 1);

  Click(m_main, kSearchButton);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = WindowOfSize(m_pid, kSearchBoxSize)) != nullptr; }, 10000))
      << "the tool bar's search button shows the search box";
  HWND edit = EditAt(box, POINT{100, 20});
  ASSERT_NE(nullptr, edit);
  PostText(edit, word);
  EXPECT_EQ(word, TextOf(edit));
  Click(box, kSearchGo);
  const std::wstring counted = L"hit 1 of " + std::to_wstring(expected);
  EXPECT_TRUE(Logged(counted, 20000)) << "the box counts every " << expected << " hits";
  Pump(500);
  Shot(box, L"acceptance-search-box.bmp");
  Shot(m_main, L"acceptance-search-hit.bmp");
  ExitReader();
}

TEST_F(ReaderRoads, PagesTurnByWheelArrowsAndToolBarInBothPageModes) {
  ASSERT_NO_FATAL_FAILURE(OpenSampleBook());

  // Single page: the tool bar's buttons turn a page, the wheel scrolls on into the next; the
  // arrows belong to two-page mode only.
  ASSERT_TRUE(SwitchPageMode(false)) << "the page-mode button gives single pages";
  EXPECT_TRUE(ArrowsOf(m_pid).empty());
  Shot(m_main, L"acceptance-single-page.bmp");
  int page = Page();
  Click(m_main, kNextButton);
  EXPECT_EQ(page + 1, PageAfter(page)) << "the tool bar's next button";
  page = Page();
  Click(m_main, kPrevButton);
  EXPECT_EQ(page - 1, PageAfter(page)) << "the tool bar's previous button";
  page = Page();
  const testshot::Picture before = testshot::CaptureScreenOf(m_main);
  int scrolled = page;
  for (int notch = 0; notch < 40 && scrolled == page; ++notch) {
    Wheel(m_main, -1);
    scrolled = Page();
  }
  EXPECT_EQ(page + 1, scrolled) << "the wheel scrolls into the next page";
  EXPECT_FALSE(SameMiddle(before, testshot::CaptureScreenOf(m_main)));
  Shot(m_main, L"acceptance-single-page-wheel.bmp");
  page = Page();
  for (int notch = 0; notch < 40 && scrolled == page; ++notch) {
    Wheel(m_main, 1);
    scrolled = Page();
  }
  EXPECT_EQ(page - 1, scrolled) << "the wheel scrolls back";

  // Two pages: the arrows, the tool bar's buttons and the wheel turn whole spreads.
  ASSERT_TRUE(SwitchPageMode(true)) << "the page-mode button gives spreads";
  Shot(m_main, L"acceptance-two-pages.bmp");
  page = Page();
  Click(m_main, kNextButton);
  const int spread = PageAfter(page);
  EXPECT_GT(spread, page) << "the tool bar's next button";
  Click(m_main, kPrevButton);
  EXPECT_EQ(page, PageAfter(spread)) << "the tool bar's previous button";
  std::vector<HWND> arrows = ArrowsOf(m_pid);
  ASSERT_FALSE(arrows.empty());
  ClickArrow(arrows.back());
  EXPECT_EQ(spread, PageAfter(page)) << "the right arrow";
  Shot(m_main, L"acceptance-two-pages-arrow.bmp");
  arrows = ArrowsOf(m_pid);
  ASSERT_EQ(2u, arrows.size()) << "past the first spread both arrows show";
  ClickArrow(arrows.front());
  EXPECT_EQ(page, PageAfter(spread)) << "the left arrow";
  Wheel(m_main, -1);
  EXPECT_EQ(spread, PageAfter(page)) << "a wheel notch towards the end";
  Wheel(m_main, 1);
  EXPECT_EQ(page, PageAfter(spread)) << "a wheel notch back";

  ASSERT_TRUE(SwitchPageMode(false)) << "and back to single pages";
  ExitReader();
}

TEST_F(ReaderRoads, ATypedPageRangePrintsExactlyThosePagesToTheFilePrinter) {
  wchar_t printer[256] = {};
  DWORD length = 256;
  ASSERT_TRUE(GetDefaultPrinterW(printer, &length));
  ASSERT_STREQ(kFilePrinter, printer) << "the test prefix prints to a file by default";
  DeleteFileW(kPrintedFile);
  ASSERT_NO_FATAL_FAILURE(OpenSampleBook());
  // Only single pages print.
  ASSERT_TRUE(SwitchPageMode(false));

  Click(m_main, kPrintButton);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = WindowOfSize(m_pid, SIZE{720, 540})) != nullptr; }, 10000))
      << "the tool bar's print button opens the print dialog";
  Pump(1500);  // the preview comes back from the engine
  Shot(dialog, L"acceptance-print-dialog.bmp");
  Click(dialog, kTypedRangeRadio);
  HWND range = EditAt(dialog, kRangeEdit);
  ASSERT_NE(nullptr, range);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(range) != FALSE; }, 3000))
      << "the typed-range radio opens the range edit";
  Click(dialog, kRangeEdit);
  PostMessageW(range, EM_SETSEL, 0, -1);
  PostText(range, L"2-3,5");
  EXPECT_EQ(L"2-3,5", TextOf(range));
  Shot(dialog, L"acceptance-print-range.bmp");
  Click(dialog, kPrintGo);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000))
      << "Print ends the dialog";

  PostScriptSummary printed;
  EXPECT_TRUE(WaitFor([&] { return (printed = ReadPostScript(kPrintedFile)).pages >= 3; }, 30000));
  Pump(1000);  // a job that went on would show more pages now
  printed = ReadPostScript(kPrintedFile);
  EXPECT_TRUE(printed.isPostScript);
  EXPECT_EQ(3, printed.pages) << "pages 2, 3 and 5";
  if (printed.pages == 3) {
    EXPECT_NE(printed.pageText[0], printed.pageText[1]);
    EXPECT_NE(printed.pageText[1], printed.pageText[2]);
  }
  Shot(m_main, L"acceptance-printed.bmp");
  ExitReader();
}

}  // namespace
