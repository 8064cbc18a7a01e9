// The sample PDF in FolianVesp.exe, started as its README starts it on the sample book and
// handed the PDF by a second start, so that both kinds of document stand side by side in
// tabs: the text exported and searched with its count, a selection copied, the page turned and
// fitted to the width, the thumbnails and the outline moving the document, a page range
// printed to the file printer, the cover picture saved, and the reopen at the same page. What
// the reader did is read from outside: its windows and their texts, the screen under them, the
// clipboard, its log and the files it wrote. Screenshots of each step go to the tests folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "AcceptanceSupport.h"
#include "WindowShot.h"
#include "kit/Global.h"
#include "kit/Handles.h"
#include "zvtests/FilePrinter.h"

namespace {

using namespace acceptance;

// Places of the main window (main.xml, book_page.xml; client coordinates): the tool row at y 32
// with its 24-px buttons at y 8; the tabs below it from y 72, each page from y 96.
constexpr POINT kPrintButton = {1 + 52, 32 + 20};
constexpr POINT kTextTool = {1 + 121, 32 + 20};
constexpr POINT kPageEdit = {1 + 198, 32 + 20};
constexpr POINT kSearchButton = {1 + 548, 32 + 20};
constexpr int kMainMenuFromRight = 136;  // the caption's main-menu button
constexpr int kPageTop = 96;
// The tabs: the sample book's, then the PDF's (168 px each from 8 px in, 2 px apart).
constexpr POINT kBookTab = {1 + 8 + 60, 72 + 12};
constexpr POINT kPdfTab = {1 + 8 + 170 + 60, 72 + 12};
// The navigation tab bar of a PDF: thumbnails, chapters, bookmarks.
constexpr POINT kThumbnailTab = {1 + 20, kPageTop + 20};
constexpr POINT kChapterTab = {1 + 20, kPageTop + 52};
// The thumbnail cells (book_page.xml: 104 x 150 items, two to a row, from 12 and 8 px in).
constexpr POINT kThumbnailCell[] = {{1 + 41 + 12 + 52, kPageTop + 37 + 8 + 60},
                                    {1 + 41 + 12 + 104 + 52, kPageTop + 37 + 8 + 60},
                                    {1 + 41 + 12 + 52, kPageTop + 37 + 8 + 150 + 60}};
constexpr POINT kBookmarkTab = {1 + 20, kPageTop + 84};
// The panel's outline rows and the bookmark page's add button and first row.
POINT ChapterRow(int row) { return POINT{1 + 41 + 60, kPageTop + 37 + 14 + row * 28}; }
constexpr POINT kAddBookmark = {1 + 41 + 20, kPageTop + 37 + 18};
constexpr POINT kFirstBookmarkRow = {1 + 41 + 100, kPageTop + 37 + 36 + 14};
// The search box (book_search_win.xml) and its search button.
constexpr SIZE kSearchBoxSize = {336, 40};
constexpr POINT kSearchGo = {294, 20};
// The print dialog (printdlg.xml, 720 x 540): the typed-range radio, its edit, Print.
constexpr POINT kTypedRangeRadio = {16 + 30, 144 + 52 + 11};
constexpr POINT kRangeEdit = {218, 207};
constexpr POINT kPrintGo = {720 - 136, 540 - 30};

const wchar_t kPrintedFile[] = L"C:\\FolianVesp-printed.ps";

std::wstring SampleBook() { return ProgramFolder() + L"\\data\\sample-book.txt"; }
std::wstring SamplePdf() { return ProgramFolder() + L"\\data\\sample.pdf"; }

void Shot(HWND window, const wchar_t* name) {
  testshot::SaveBmp(testshot::CaptureScreenOf(window), testshot::TestsFolderFile(name));
}

void ClickAt(HWND window, POINT client, bool right = false) {
  // The main window is brought to the front when another test's window took it; the windows
  // it owns (menus, dialogs) are clicked as they are: a menu closes when it loses the focus.
  HWND root = GetAncestor(window, GA_ROOT);
  if (!GetWindow(root, GW_OWNER) && GetForegroundWindow() != root && IsWindowEnabled(root)) Front(root);
  MoveMouse(ScreenPoint(window, client));
  MouseEvent(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  MouseEvent(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  Pump(300);
}

// A drag by the real mouse with the left button held, in steps.
void DragAt(HWND window, POINT from, POINT to) {
  MoveMouse(ScreenPoint(window, from));
  MouseEvent(MOUSEEVENTF_LEFTDOWN);
  for (int i = 1; i <= 8; ++i)
    MoveMouse(ScreenPoint(window, POINT{from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8}));
  MouseEvent(MOUSEEVENTF_LEFTUP);
  Pump(300);
}

void Chord(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD k : keys) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k;
    inputs.push_back(in);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = *--it;
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(in);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Pump(400);
}

// A top-level window of the process that was not there before.
HWND NewWindow(DWORD pid, const std::vector<HWND>& before, DWORD ms = 10000) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid))
          if (std::find(before.begin(), before.end(), w) == before.end()) found = w;
        return found != nullptr;
      },
      ms);
  return found;
}

// The selection menu (menu_book_rightclick_selecttext.xml: a body 148 px wide in 4 px of air
// each side) once it shows.
HWND SelectionMenu(DWORD pid, const std::vector<HWND>& before) {
  HWND found = nullptr;
  WaitFor(
      [&] {
        for (HWND w : WindowsOf(pid)) {
          RECT r{};
          GetWindowRect(w, &r);
          if (r.right - r.left == 156 && std::find(before.begin(), before.end(), w) == before.end()) found = w;
        }
        return found != nullptr;
      },
      10000);
  return found;
}

std::wstring ClipboardText() {
  std::wstring text;
  kit::COpenClipboard clipboard(nullptr);
  if (!clipboard.Opened()) return text;
  kit::CGlobalLock locked(GetClipboardData(CF_UNICODETEXT));
  if (locked.Get()) text = static_cast<const wchar_t*>(locked.Get());
  return text;
}

std::string ReadBytes(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file.Valid()) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// The extent of the page (the paper's white) in the middle band of the reader's view.
RECT PaperIn(const testshot::Picture& shot, int top) {
  RECT r{LONG_MAX, LONG_MAX, -1, -1};
  for (int y = top; y < shot.height; y += 2)
    for (int x = 0; x < shot.width; x += 2)
      if ((shot.At(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x);
        r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

void EmptyTheClipboard() {
  kit::COpenClipboard clipboard(nullptr);
  if (clipboard.Opened()) EmptyClipboard();
}

// The save dialog's file name box: the edit of its file name combo box (control 0x47C).
BOOL CALLBACK FindNameEdit(HWND w, LPARAM p) {
  wchar_t name[16] = {};
  GetClassNameW(w, name, 16);
  if (wcscmp(name, L"Edit") == 0 && GetDlgCtrlID(w) == 0x47C) {
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
  }
  return TRUE;
}

// Dark pixels around a point of the main window's client area.
size_t InkIn(const testshot::Picture& shot, POINT at) {
  size_t n = 0;
  for (int y = at.y - 40; y < at.y + 40; ++y)
    for (int x = at.x - 40; x < at.x + 40; ++x) {
      const DWORD c = shot.At(x, y);
      if ((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 690) ++n;
    }
  return n;
}

// The Wine save dialog of the reader: the file name typed into its name box, then Save.
bool SaveAs(DWORD pid, const std::vector<HWND>& before, const std::wstring& path) {
  HWND dialog = nullptr;
  if (!WaitFor([&] {
        for (HWND w : WindowsOf(pid)) {
          wchar_t name[64] = {};
          GetClassNameW(w, name, 64);
          if (wcscmp(name, L"#32770") == 0 && std::find(before.begin(), before.end(), w) == before.end())
            dialog = w;
        }
        return dialog != nullptr;
      }, 10000))
    return false;
  Pump(500);
  HWND edit = nullptr;
  EnumChildWindows(dialog, &FindNameEdit, reinterpret_cast<LPARAM>(&edit));
  if (!edit) return false;
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  return WaitFor([&] { return !IsWindow(dialog); }, 10000);
}

struct Largest {
  HWND window = nullptr;
  LONG area = 0;
};

BOOL CALLBACK FindLargest(HWND w, LPARAM p) {
  auto* l = reinterpret_cast<Largest*>(p);
  RECT r{};
  GetWindowRect(w, &r);
  const LONG area = (r.right - r.left) * (r.bottom - r.top);
  if (IsWindowVisible(w) && area > l->area) {
    l->area = area;
    l->window = w;
  }
  return TRUE;
}

class PdfCommandsAcceptance : public CReaderLogFixture {
 protected:
  void TearDown() override {
    if (m_reader.Process().Valid() && WaitExit(m_reader.Process(), 0) == STILL_ACTIVE) {
      m_reader.Exit();
      if (WaitExit(m_reader.Process(), 0) == STILL_ACTIVE) TerminateProcess(m_reader.Process().Get(), 1);
    }
    CReaderLogFixture::TearDown();
  }
  // The sample book first, then the sample PDF handed over by a second start: its tab is the
  // current one once its six pages show.
  void OpenBoth() {
    const size_t mark = LogMark();
    ASSERT_TRUE(m_reader.Start(SampleBook(), L"sample-book"));
    ASSERT_TRUE(LoggedAfter(mark, L"#End:TraceOpenBook_UI_After_Open", 30000));
    const size_t second = LogMark();
    kit::CHandle handOver = Start(L"\"" + SamplePdf() + L"\"");
    ASSERT_TRUE(handOver.Valid());
    EXPECT_EQ(0u, WaitExit(handOver, 30000)) << "the second start hands the PDF over";
    ASSERT_TRUE(LoggedAfter(second, L"#End:TraceOpenBook_UI_After_Open", 30000));
    Front(Main());
    ASSERT_TRUE(WaitFor([&] { return PdfIsCurrent() && Page() > 0; }, 20000))
        << "the PDF's tab is the current one";
    // An earlier run may have left it elsewhere: the steps begin at its first page.
    PostMessageW(Main(), WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(WaitFor([&] { return Page() == 1; }, 10000));
    ASSERT_TRUE(WaitFor([&] { return ColoursInMiddle(m_reader.Capture()) > 8; }, 20000));
    Pump(1000);
  }
  HWND Main() const { return m_reader.Main(); }
  // The main window is titled by the current document.
  bool PdfIsCurrent() const {
    const std::wstring title = TitleOf(Main());
    return title.find(L"sample") == 0 && title.find(L"sample-book") != 0;
  }
  int Page() const { return m_reader.Page(); }
  int PageAfterChange(int from, DWORD ms = 10000) {
    WaitFor([&] { return Page() != from && Page() > 0; }, ms);
    Pump(300);
    return Page();
  }
  void GoToPage(int page) {
    HWND edit = EditAt(Main(), kPageEdit);
    ASSERT_NE(nullptr, edit);
    ClickAt(Main(), kPageEdit);
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostText(edit, std::to_wstring(page));
    PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(edit, WM_CHAR, VK_RETURN, 0);
    ASSERT_TRUE(WaitFor([&] { return Page() == page; }, 10000));
    Pump(500);
  }
  // The engine's window inside the current tab: the largest visible child window.
  HWND View() {
    Largest largest;
    EnumChildWindows(Main(), &FindLargest, reinterpret_cast<LPARAM>(&largest));
    return largest.window;
  }

  CRunningReader m_reader;
};

TEST_F(PdfCommandsAcceptance, SearchCopyTurnFitAndTheNavigationPanelOnTheSamplePdf) {
  ASSERT_NO_FATAL_FAILURE(OpenBoth());
  Shot(Main(), L"acceptance-pdf-commands-open.bmp");

  // PDF to text from the main menu, into the file the save dialog names.
  const std::wstring exported = testshot::TestsFolderFile(L"acceptance-pdf-export.txt");
  DeleteFileW(exported.c_str());
  std::vector<HWND> before = WindowsOf(m_reader.Pid());
  RECT client{};
  GetClientRect(Main(), &client);
  ClickAt(Main(), POINT{client.right - kMainMenuFromRight, 14});
  HWND menu = NewWindow(m_reader.Pid(), before);
  ASSERT_NE(nullptr, menu) << "the main menu opens";
  Shot(menu, L"acceptance-pdf-commands-main-menu.bmp");
  before = WindowsOf(m_reader.Pid());
  ClickAt(menu, POINT{60, 4 + 28 + 28 + 9 + 28 + 14});
  ASSERT_TRUE(SaveAs(m_reader.Pid(), before, exported)) << "PDF to text asks where to";
  std::string bytes;
  ASSERT_TRUE(WaitFor([&] { return (bytes = ReadBytes(exported)).size() > 1000; }, 20000));
  ASSERT_EQ("\xFF\xFE", bytes.substr(0, 2)) << "UTF-16 with its byte-order mark";
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_NE(std::wstring::npos, text.find(L"山中一年（节选）"));
  EXPECT_NE(std::wstring::npos, text.find(L"About this sample"));
  int hills = 0;
  for (size_t at = text.find(L'山'); at != std::wstring::npos; at = text.find(L'山', at + 1)) ++hills;
  ASSERT_GT(hills, 3);

  // The search box counts the same hits as the exported text holds.
  ClickAt(Main(), kSearchButton);
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = WindowOfSize(m_reader.Pid(), kSearchBoxSize)) != nullptr; }, 10000));
  HWND edit = EditAt(box, POINT{100, 20});
  ASSERT_NE(nullptr, edit);
  PostText(edit, L"山");
  ClickAt(box, kSearchGo);
  EXPECT_TRUE(Logged(L"hit 1 of " + std::to_wstring(hills), 20000)) << hills << " hits";
  Pump(500);
  Shot(Main(), L"acceptance-pdf-commands-search.bmp");
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  Pump(500);

  // The text tool selects the title by a drag; Ctrl+C copies it.
  ClickAt(Main(), kTextTool);
  const testshot::Picture page = m_reader.Capture();
  const RECT paper = PaperIn(page, kPageTop + 10);
  DragAt(Main(), POINT{paper.left + 200, 375}, POINT{paper.right - 200, 380});
  Shot(Main(), L"acceptance-pdf-commands-selection.bmp");
  Key('C', true);
  EXPECT_TRUE(WaitFor([&] { return ClipboardText().find(L"山中一年") != std::wstring::npos; }, 5000))
      << "the clipboard holds the title";

  // Fit the page, turn it a quarter, then fit the width.
  Chord({VK_CONTROL, '0'});
  Pump(1000);
  RECT fit = PaperIn(m_reader.Capture(), kPageTop + 10);
  Shot(Main(), L"acceptance-pdf-commands-fit-page.bmp");
  EXPECT_LT(fit.right - fit.left, fit.bottom - fit.top) << "an upright page";
  Chord({VK_CONTROL, VK_SHIFT, VK_OEM_PLUS});
  Pump(1000);
  RECT turned = PaperIn(m_reader.Capture(), kPageTop + 10);
  Shot(Main(), L"acceptance-pdf-commands-turned.bmp");
  EXPECT_GT(turned.right - turned.left, turned.bottom - turned.top) << "the page lies on its side";
  Chord({VK_CONTROL, '2'});
  Pump(1000);
  RECT wide = PaperIn(m_reader.Capture(), kPageTop + 10);
  Shot(Main(), L"acceptance-pdf-commands-fit-width.bmp");
  EXPECT_GT(wide.right - wide.left, turned.right - turned.left + 100) << "the width fills the view";
  Chord({VK_CONTROL, VK_SHIFT, VK_OEM_MINUS});
  Pump(1000);

  // The thumbnails and the outline move the document.
  PostMessageW(Main(), WM_KEYDOWN, VK_F4, 0);
  ASSERT_TRUE(WaitFor([&] { return InkIn(m_reader.Capture(), kThumbnailCell[2]) > 30; }, 10000))
      << "F4 shows the thumbnails";
  Shot(Main(), L"acceptance-pdf-commands-thumbnails.bmp");
  ClickAt(Main(), kThumbnailCell[2]);
  EXPECT_EQ(3, PageAfterChange(1)) << "the third thumbnail shows page 3";
  ClickAt(Main(), kChapterTab);
  ASSERT_TRUE(WaitFor([&] { return InkIn(m_reader.Capture(), ChapterRow(5)) > 30; }, 10000))
      << "the chapter tab shows the outline";
  Shot(Main(), L"acceptance-pdf-commands-outline.bmp");
  ClickAt(Main(), ChapterRow(5));
  EXPECT_EQ(6, PageAfterChange(3)) << "the last month's heading is on the last page";
  ClickAt(Main(), ChapterRow(1));
  EXPECT_EQ(2, PageAfterChange(6)) << "the note is on page 2";
  Shot(Main(), L"acceptance-pdf-commands-outline-moved.bmp");

  // A bookmark here is named after the first line in view, the page's own text.
  ClickAt(Main(), kBookmarkTab);
  Pump(800);
  ClickAt(Main(), kAddBookmark);
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (editor = EditAt(Main(), kFirstBookmarkRow)) != nullptr; }, 5000));
  EXPECT_EQ(L"About this sample", TextOf(editor)) << "the excerpt of the place, its words apart";
  Shot(Main(), L"acceptance-pdf-commands-bookmark.bmp");
  SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);  // an empty name takes the new row back
  Pump(500);
  EXPECT_TRUE(m_reader.Exit());
}

TEST_F(PdfCommandsAcceptance, PrintSavePictureTabsFullScreenAndTheReopenOnTheSamplePdf) {
  wchar_t printer[256] = {};
  DWORD length = 256;
  ASSERT_TRUE(GetDefaultPrinterW(printer, &length));
  DeleteFileW(kPrintedFile);
  ASSERT_NO_FATAL_FAILURE(OpenBoth());

  // Pages 2 and 3 to the file printer, their text as text.
  ClickAt(Main(), kPrintButton);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = WindowOfSize(m_reader.Pid(), SIZE{720, 540})) != nullptr; }, 10000))
      << "the print button opens the print dialog";
  Pump(1500);  // the preview comes back from the engine
  Shot(dialog, L"acceptance-pdf-commands-print-dialog.bmp");
  ClickAt(dialog, kTypedRangeRadio);
  HWND range = EditAt(dialog, kRangeEdit);
  ASSERT_NE(nullptr, range);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(range) != FALSE; }, 3000));
  ClickAt(dialog, kRangeEdit);
  PostMessageW(range, EM_SETSEL, 0, -1);
  PostText(range, L"2-3");
  Shot(dialog, L"acceptance-pdf-commands-print-range.bmp");
  ClickAt(dialog, kPrintGo);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000));
  PostScriptSummary printed;
  EXPECT_TRUE(WaitFor([&] { return (printed = ReadPostScript(kPrintedFile)).pages >= 2; }, 30000));
  Pump(1000);
  printed = ReadPostScript(kPrintedFile);
  EXPECT_EQ(2, printed.pages) << "pages 2 and 3";
  if (printed.pages == 2) {
    EXPECT_NE(std::wstring::npos, printed.pageText[0].find(L"About")) << "page 2's text";
    EXPECT_NE(printed.pageText[0], printed.pageText[1]);
  }

  // The cover's picture: saved from its menu at its own size (480 x 300), and copied.
  ClickAt(Main(), kPageEdit);
  PostMessageW(Main(), WM_KEYDOWN, VK_HOME, 0);
  WaitFor([&] { return Page() == 1; }, 5000);
  Pump(800);
  const RECT paper = PaperIn(m_reader.Capture(), kPageTop + 10);
  const POINT picture = {(paper.left + paper.right) / 2, 600};
  const std::wstring saved = testshot::TestsFolderFile(L"acceptance-pdf-picture.png");
  DeleteFileW(saved.c_str());
  std::vector<HWND> before = WindowsOf(m_reader.Pid());
  ClickAt(Main(), picture, true);
  HWND menu = SelectionMenu(m_reader.Pid(), before);
  ASSERT_NE(nullptr, menu) << "a right click on the picture opens the picture's menu";
  Shot(menu, L"acceptance-pdf-commands-picture-menu.bmp");
  Shot(Main(), L"acceptance-pdf-commands-picture-picked.bmp");
  // The menu opens under the pointer, and its first item keeps the pointer until it leaves it.
  MoveMouse(ScreenPoint(menu, POINT{60, 4 + 14}));
  MoveMouse(ScreenPoint(menu, POINT{60, 4 + 28 + 8}));
  before = WindowsOf(m_reader.Pid());
  ClickAt(menu, POINT{60, 4 + 28 + 14});  // save the picture as
  ASSERT_TRUE(SaveAs(m_reader.Pid(), before, saved)) << "the picture's save asks where to";
  ASSERT_TRUE(WaitFor([&] { return GetFileAttributesW(saved.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000));
  // With the text tool, Ctrl+C copies the picture that is picked. The bitmap is the reader
  // process's own (Wine renders no other form of it for another process): its place on the
  // clipboard is what shows here.
  EmptyTheClipboard();
  ClickAt(Main(), kTextTool);
  ClickAt(Main(), picture, true);
  Key(VK_ESCAPE);
  Key('C', true);
  EXPECT_TRUE(WaitFor([&] { return IsClipboardFormatAvailable(CF_BITMAP) != FALSE; }, 5000))
      << "the clipboard holds the picture";
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::Ok, Gdiplus::GdiplusStartup(&token, &input, nullptr));
  {
    Gdiplus::Bitmap again(saved.c_str());
    EXPECT_EQ(480u, again.GetWidth());
    EXPECT_EQ(300u, again.GetHeight());
  }
  Gdiplus::GdiplusShutdown(token);

  // The book's tab and back; full screen and back; the boss key hides the reader and a second
  // start brings it back.
  ClickAt(Main(), kBookTab);
  EXPECT_TRUE(WaitFor([&] { return TitleOf(Main()).find(L"sample-book") == 0; }, 5000));
  Shot(Main(), L"acceptance-pdf-commands-book-tab.bmp");
  ClickAt(Main(), kPdfTab);
  EXPECT_TRUE(WaitFor([&] { return PdfIsCurrent(); }, 5000));
  Chord({VK_F11});
  HWND full = nullptr;
  EXPECT_TRUE(WaitFor([&] {
    for (HWND w : WindowsOf(m_reader.Pid())) {
      RECT r{};
      GetWindowRect(w, &r);
      if (r.right - r.left >= GetSystemMetrics(SM_CXSCREEN)) full = w;
    }
    return full != nullptr;
  }, 10000)) << "F11 shows the PDF full screen";
  Pump(1500);
  if (full) Shot(full, L"acceptance-pdf-commands-full-screen.bmp");
  Chord({VK_ESCAPE});
  EXPECT_TRUE(WaitFor([&] { return !full || !IsWindowVisible(full); }, 10000));
  Chord({VK_MENU, 'B'});
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(Main()); }, 10000)) << "the boss key hides the reader";

  // At page 4 the tab closes; the PDF handed over again opens there.
  kit::CHandle again = Start(L"\"" + SamplePdf() + L"\"");
  EXPECT_EQ(0u, WaitExit(again, 30000));
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(Main()) && PdfIsCurrent(); }, 10000));
  Front(Main());
  ASSERT_NO_FATAL_FAILURE(GoToPage(4));
  const testshot::Picture left = m_reader.Capture();
  Shot(Main(), L"acceptance-pdf-commands-before-close.bmp");
  Front(Main());
  Chord({VK_CONTROL, 'W'});
  ASSERT_TRUE(WaitFor([&] { return TitleOf(Main()).find(L"sample-book") == 0; }, 10000)) << "Ctrl+W closes the tab";
  const size_t mark = LogMark();
  kit::CHandle reopen = Start(L"\"" + SamplePdf() + L"\"");
  EXPECT_EQ(0u, WaitExit(reopen, 30000));
  ASSERT_TRUE(LoggedAfter(mark, L"#End:TraceOpenBook_UI_After_Open", 30000));
  EXPECT_TRUE(WaitFor([&] { return PdfIsCurrent() && Page() == 4; }, 10000)) << "the PDF reopens at page 4";
  Pump(1500);
  Shot(Main(), L"acceptance-pdf-commands-reopened.bmp");
  EXPECT_TRUE(SameMiddle(left, m_reader.Capture())) << "the same place shows";
  EXPECT_TRUE(m_reader.Exit());
}

}  // namespace
