// One generated book read end to end in the stand-in main window with the real view, frame and
// engine, driven by real input: opened through the list of open books, its first page painted
// into the view, pages turned by keys, the wheel, the page arrows and both scroll bars, the page
// dragged with the hand tool, a word searched and its hits counted and stepped through, full
// screen entered and left, the text selected and copied, and exported; pictures of the view in
// both page modes with every reading background, of the arrows, the search box with its hits
// and full screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookSearchWin.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/FullScreenReadUI.h"
#include "HistoryStore.h"
#include "WindowShot.h"
#include "apptest/ReaderTestHost.h"
#include "bk/BkWnd.h"
#include "ctl/BkScroll.h"
#include "ctl/BkTabControl.h"
#include "kit/Handles.h"

namespace {

using apptest::ReaderTestHost;

// How many colours a rectangle of the picture holds (a page of text gives many).
size_t Colours(const ReaderTestHost::Picture& shot, const RECT& r) {
  std::set<DWORD> seen;
  for (int y = r.top; y < r.bottom; y += 2)
    for (int x = r.left; x < r.right; x += 2) seen.insert(shot.At(x, y));
  return seen.size();
}

// Pixels that differ between two pictures of the same size.
size_t Differences(const ReaderTestHost::Picture& a, const ReaderTestHost::Picture& b) {
  if (a.width != b.width || a.height != b.height) return static_cast<size_t>(-1);
  size_t n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

POINT ScreenOf(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}

// The middle of a window on the screen.
POINT CentreOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The middle of a control of a floating window on the screen.
POINT CentreOf(CBkFloatingWindow* window, int id) {
  CBkWnd* control = window->FindChildById(id);
  if (!control) return POINT{-1, -1};
  const RECT& r = control->Rect();
  return ScreenOf(window->m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A press and release at a point of a window's client area, as the window gets them (real
// input does not reach the arrows' windows reliably once test windows are unmanaged).
void ClickAtClient(HWND window, LPARAM at) {
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
  apptest::Pump();
}

// The same on the middle of a floating window's client area.
void ClickInside(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  ClickAtClient(window, MAKELPARAM(r.right / 2, r.bottom / 2));
}

// A click on a control of a floating window, given to the window as ClickInside gives it: real
// input there lost a press now and then under load (the box repaints as the pointer comes onto
// the control, and for that moment the point fell through it to the page below).
void ClickOn(CBkFloatingWindow* window, int id) {
  CBkWnd* control = window->FindChildById(id);
  ASSERT_NE(nullptr, control) << id;
  const RECT& r = control->Rect();
  apptest::MoveMouse(CentreOf(window, id));
  ClickAtClient(window->m_hWnd, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

bool Shown(CBkFloatingWindow* window) {
  return window && window->m_hWnd && IsWindow(window->m_hWnd) && IsWindowVisible(window->m_hWnd);
}

// Occurrences of `word` in `text`, none overlapping.
int CountOf(const std::wstring& text, const std::wstring& word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::wstring::npos; at = text.find(word, at + word.size()))
    ++n;
  return n;
}

// The text of a hosted edit (its native window holds it).
std::wstring EditText(CBkWnd* edit) {
  wchar_t text[64] = {};
  if (edit && edit->GetRealHwnd()) GetWindowTextW(edit->GetRealHwnd(), text, 64);
  return text;
}

class ReaderEndToEnd : public ::testing::Test {
 protected:
  // The reading history is the prefix's (LOCK appdata): emptied before and after, so no
  // position of another test's book or of an earlier run moves where this one opens.
  static void ClearHistory() {
    if (CZVPtr<IZQCommonDAO> store = GetHistoryStore()) store->DeleteAll();
  }
  static void SetUpTestSuite() {
    ClearHistory();
    s_path = new std::wstring(apptest::WriteNovel(L"reader-e2e-book.txt", 400000,
                                                  apptest::BookEncoding::Utf8, 11, &s_text));
  }
  static void TearDownTestSuite() {
    ClearHistory();
    DeleteFileW(s_path->c_str());
    delete s_path;
    s_path = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(L"", apptest::ReaderTestSession::Instance()->Problem());
    ASSERT_FALSE(s_path->empty());
    // Away from the screen's top-left corner, where most test windows appear.
    ASSERT_NE(nullptr, m_host.Create(1000, 660, false, 560, 500));
  }
  // Opens the book, waits for its first page and makes the window the one that takes input.
  BookBiz* OpenAndShow() {
    int result = 0;
    BookBiz* book = m_host.Open(*s_path, &result);
    EXPECT_EQ(ZQ_OPEN_OK, result);
    if (!book) return nullptr;
    EXPECT_TRUE(m_host.WaitForFirstPage());
    // The spread of pages 1 and 2 and the layout's first batches.
    EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetPageCount() > 12; }));
    EXPECT_TRUE(apptest::Activate(m_host.Window()));
    apptest::PumpFor(100);
    return book;
  }
  // A key typed into the window, which takes the input back first if a window of another
  // program took it meanwhile (as the user's click would).
  void Key(UINT vk, bool ctrl = false, bool shift = false, bool alt = false) {
    if (GetForegroundWindow() != m_host.Window()) apptest::Activate(m_host.Window());
    apptest::PressKey(vk, ctrl, shift, alt);
  }
  // Waits for the page to become `page`.
  bool ReachesPage(BookBiz* book, int page) {
    return apptest::PumpUntil([&] { return book->GetCurrentPage() == page; }, 5000);
  }
  int ScrollY(BookBiz* book) {
    int pos[2] = {0, 0};
    book->GetFrame()->GetScrollPos(pos);
    return pos[1];
  }
  int ScrollX(BookBiz* book) {
    int pos[2] = {0, 0};
    book->GetFrame()->GetScrollPos(pos);
    return pos[0];
  }
  // Single pages, laid out again, at the top of the first page.
  void ToSinglePage(BookBiz* book) {
    Key(VK_F5);
    ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetPageMode() == 1; }));
    ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetPageCount() > 6 && book->GetCurrentPage() >= 1; }));
    apptest::PumpFor(200);
  }
  CBkScroll* Bar(int id) { return dynamic_cast<CBkScroll*>(m_host.PagePanel()->FindChildById(id)); }

  static std::wstring* s_path;
  static std::wstring s_text;
  ReaderTestHost m_host;
};

std::wstring* ReaderEndToEnd::s_path = nullptr;
std::wstring ReaderEndToEnd::s_text;

TEST_F(ReaderEndToEnd, TheFirstSpreadIsPaintedAndKeysAndTheWheelTurnIt) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  EXPECT_EQ(ZQ_PAGEMODE_DOUBLE, book->GetPageMode());
  EXPECT_EQ(1, book->GetCurrentPage());
  const RECT view = m_host.ViewRect();
  EXPECT_GT(view.right - view.left, 600);
  EXPECT_GT(view.bottom - view.top, 400);
  const ReaderTestHost::Picture first = m_host.CaptureView();
  ASSERT_GT(first.width, 0);
  EXPECT_GT(Colours(first, RECT{0, 0, first.width / 2, first.height}), 8u);
  EXPECT_GT(Colours(first, RECT{first.width / 2, 0, first.width, first.height}), 8u);
  // The tool bar shows the page.
  EXPECT_EQ(L"1", EditText(m_host.Control(3032)));

  // Keys of the hot-key table, as typed: each turns the spread (two pages) or goes to an end.
  struct Step {
    UINT key;
    int page;  // 0: the last spread
  } steps[] = {{VK_RIGHT, 3}, {VK_NEXT, 5}, {VK_SPACE, 7}, {VK_LEFT, 5},
               {VK_PRIOR, 3}, {VK_HOME, 1}, {VK_END, 0},  {VK_HOME, 1}};
  for (const Step& s : steps) {
    Key(s.key);
    if (s.page) {
      EXPECT_TRUE(ReachesPage(book, s.page)) << "key " << s.key << " page " << book->GetCurrentPage();
    } else {
      EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetCurrentPage() > 7; })) << s.key;
      EXPECT_FALSE(book->CanTurn(true));
    }
  }
  // The picture follows the spread.
  Key(VK_RIGHT);
  ASSERT_TRUE(ReachesPage(book, 3));
  apptest::PumpFor(100);
  EXPECT_GT(Differences(first, m_host.CaptureView()), 1000u);
  EXPECT_EQ(L"3", EditText(m_host.Control(3032)));

  // The wheel over the page: towards the user the next spread, away the previous.
  apptest::MoveMouse(ScreenOf(m_host.Window(), (view.left + view.right) / 2, (view.top + view.bottom) / 2));
  apptest::TurnWheel(-120);
  EXPECT_TRUE(ReachesPage(book, 5)) << book->GetCurrentPage();
  apptest::TurnWheel(120);
  EXPECT_TRUE(ReachesPage(book, 3)) << book->GetCurrentPage();
  EXPECT_TRUE(m_host.unclaimedKeys.empty() || m_host.unclaimedKeys[0] != VK_RIGHT);
}

TEST_F(ReaderEndToEnd, SinglePagesScrollByBarsWheelAndTheHandTool) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  ToSinglePage(book);
  HWND host = m_host.Window();
  CBkScroll* vbar = Bar(kPageVScroll);
  ASSERT_NE(nullptr, vbar);
  ASSERT_TRUE(vbar->IsVisible());
  EXPECT_EQ(1, book->GetCurrentPage());

  // A press on the bar's track below the thumb turns to the next page.
  const RECT thumb = vbar->ThumbRect();
  const RECT& track = vbar->Rect();
  apptest::ClickAt(ScreenOf(host, (track.left + track.right) / 2, (thumb.bottom + track.bottom) / 2));
  EXPECT_TRUE(ReachesPage(book, 2)) << book->GetCurrentPage();
  apptest::PumpFor(100);
  const int atPage2 = ScrollY(book);
  EXPECT_GT(atPage2, 0);
  EXPECT_EQ(atPage2, vbar->m_position);  // the bar follows the document

  // The thumb dragged down a little scrolls the document by the bar's scale.
  const RECT t = vbar->ThumbRect();
  const POINT grip = ScreenOf(host, (t.left + t.right) / 2, (t.top + t.bottom) / 2);
  apptest::MoveMouse(grip);
  apptest::MouseButton(apptest::Button::Left, true);
  for (int dy = 4; dy <= 40; dy += 4) apptest::MoveMouse(POINT{grip.x, grip.y + dy});
  apptest::MouseButton(apptest::Button::Left, false);
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollY(book) > atPage2; })) << ScrollY(book);
  apptest::PumpFor(100);
  const int afterThumb = ScrollY(book);

  // The wheel scrolls by lines.
  const RECT view = m_host.ViewRect();
  const POINT middle = ScreenOf(host, (view.left + view.right) / 2, (view.top + view.bottom) / 2);
  apptest::MoveMouse(middle);
  apptest::TurnWheel(-120);
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollY(book) > afterThumb; })) << ScrollY(book);
  const int afterWheel = ScrollY(book);
  apptest::TurnWheel(120);
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollY(book) < afterWheel; })) << ScrollY(book);
  const int beforeDrag = ScrollY(book);

  // The hand tool: a press and a move up by 120 pixels drags the page by as much.
  ASSERT_EQ(kMouseHand, m_host.List().GetMouseMode());
  BookUI* ui = m_host.CurrentView();
  apptest::MoveMouse(middle);
  apptest::MouseButton(apptest::Button::Left, true);
  for (int dy = 10; dy <= 120; dy += 10) apptest::MoveMouse(POINT{middle.x, middle.y - dy});
  EXPECT_EQ(2, ui->Routing().DragState());
  apptest::MouseButton(apptest::Button::Left, false);
  EXPECT_EQ(0, ui->Routing().DragState());
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollY(book) != beforeDrag; }));
  EXPECT_NEAR(beforeDrag + 120, ScrollY(book), 12);

  // Zoomed in past the view's width the horizontal bar shows; its track scrolls sideways.
  for (int i = 0; i < 3; ++i) Key(VK_OEM_PLUS, true);
  CBkScroll* hbar = Bar(kPageHScroll);
  ASSERT_NE(nullptr, hbar);
  ASSERT_TRUE(apptest::PumpUntil([&] { return hbar->IsVisible() != FALSE; })) << book->GetFrame();
  apptest::PumpFor(100);
  const int x0 = ScrollX(book);
  const RECT ht = hbar->ThumbRect();
  const RECT& hr = hbar->Rect();
  apptest::ClickAt(ScreenOf(host, (ht.right + hr.right) / 2, (hr.top + hr.bottom) / 2));
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollX(book) > x0; })) << ScrollX(book);
  // Right and Left now scroll sideways rather than turn.
  const int page = book->GetCurrentPage();
  const int x1 = ScrollX(book);
  Key(VK_LEFT);
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollX(book) < x1; })) << ScrollX(book);
  EXPECT_EQ(page, book->GetCurrentPage());
}

// The innermost shown window under a screen point, from `top` down.
HWND DeepestAt(HWND top, POINT screen) {
  HWND w = top;
  for (;;) {
    POINT p = screen;
    ScreenToClient(w, &p);
    HWND child = ChildWindowFromPointEx(w, p, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!child || child == w) return w;
    w = child;
  }
}

TEST_F(ReaderEndToEnd, ARightClickOnThePageOpensThePagesMenuInBothModes) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  BookUI* ui = m_host.CurrentView();
  const RECT view = m_host.ViewRect();
  const POINT middle = ScreenOf(m_host.Window(), (view.left + view.right) / 2, (view.top + view.bottom) / 2);
  for (int mode : {ZQ_PAGEMODE_DOUBLE, ZQ_PAGEMODE_SINGLE}) {
    if (mode == ZQ_PAGEMODE_SINGLE) ToSinglePage(book);
    ASSERT_EQ(mode, book->GetPageMode());
    // The pair as the platform queues it, to the page's own window under the pointer: the
    // release is what asks for the menu.
    apptest::MoveMouse(middle);
    HWND page = DeepestAt(ui->GetViewWindow(), middle);
    ASSERT_NE(ui->GetViewWindow(), page) << "the engine's page lies under the pointer";
    POINT client = middle;
    ScreenToClient(page, &client);
    PostMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    PostMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    EXPECT_TRUE(apptest::PumpUntil([&] { return ui->Menus().IsShowing(); }, 5000)) << "mode " << mode;
    if (mode == ZQ_PAGEMODE_SINGLE) {
      const ReaderTestHost::Picture shot = m_host.CaptureScreen();
      ReaderTestHost::Save(shot, L"reader-page-menu.bmp");
    }
    ui->Menus().CloseRightClickMenu();
    apptest::Pump();
  }
}

// The page keys read on where the screen cannot move, in both engines: PgDn and Space turn to
// the next page's top, PgUp to the previous page's bottom, in a fitted PDF page (one page
// tall) and at the ends of a PDF page fitted to the width; text pages scroll as one strip and
// spreads turn.
TEST_F(ReaderEndToEnd, PageKeysReadOnWhereTheScreenCannotMoveInBothEnginesAndModes) {
  int result = 0;
  BookBiz* book = m_host.Open(apptest::ProgramFolder() + L"\\data\\sample.pdf", &result);
  ASSERT_EQ(ZQ_OPEN_OK, result);
  ASSERT_NE(nullptr, book);
  ASSERT_TRUE(m_host.WaitForFirstPage());
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetPageCount() >= 4; }));
  ASSERT_TRUE(apptest::Activate(m_host.Window()));
  ASSERT_EQ(ZQ_PAGEMODE_SINGLE, book->GetPageMode());
  auto bottom = [&] {
    int extent[2] = {0, 0};
    book->GetFrame()->GetDocumentExtent(extent);
    RECT client = {};
    GetClientRect(m_host.CurrentView()->GetViewWindow(), &client);
    return std::max(0, static_cast<int>(extent[1] - client.bottom));
  };

  // Fit page: the document is the page, and every page key turns.
  Key('0', true);
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetFitType() == kFitPage && bottom() == 0; }));
  struct Step {
    UINT key;
    int page;
  } fitted[] = {{VK_NEXT, 2}, {VK_SPACE, 3}, {VK_PRIOR, 2}, {VK_PRIOR, 1}};
  for (const Step& s : fitted) {
    Key(s.key);
    EXPECT_TRUE(ReachesPage(book, s.page)) << "fit page, key " << s.key << ": page " << book->GetCurrentPage();
  }

  // Fit width: the page is taller than the screen. PgDn scrolls to its bottom, then turns to
  // the next page's top; PgUp from there shows the page before from its bottom.
  Key('2', true);
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetFitType() == kFitWidth && bottom() > 0; }));
  Key(VK_HOME);
  ASSERT_TRUE(ReachesPage(book, 1));
  int steps = 0;
  while (book->GetCurrentPage() == 1 && steps < 20) {
    const int before = ScrollY(book);
    Key(VK_NEXT);
    ++steps;
    apptest::PumpUntil([&] { return ScrollY(book) != before || book->GetCurrentPage() != 1; }, 3000);
  }
  EXPECT_EQ(2, book->GetCurrentPage()) << "after " << steps << " steps";
  EXPECT_GT(steps, 1) << "the first steps scroll within the page";
  EXPECT_EQ(0, ScrollY(book)) << "the next page from its top";
  Key(VK_PRIOR);
  EXPECT_TRUE(ReachesPage(book, 1));
  EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollY(book) == bottom(); }, 3000))
      << ScrollY(book) << " of " << bottom();
  apptest::PumpFor(500);
  ReaderTestHost::Save(m_host.CaptureScreen(), L"reader-pdf-page-up-to-bottom.bmp");
  Key(VK_SPACE);
  EXPECT_TRUE(ReachesPage(book, 2)) << "Space at a page's bottom";
  EXPECT_EQ(0, ScrollY(book));
  // At the end of the last page nothing turns.
  Key(VK_END);
  ASSERT_TRUE(ReachesPage(book, book->GetPageCount()));
  const int last = book->GetCurrentPage();
  for (int i = 0; i < 8; ++i) Key(VK_NEXT);
  apptest::PumpFor(200);
  EXPECT_EQ(last, book->GetCurrentPage());
  EXPECT_EQ(bottom(), ScrollY(book));
  ASSERT_TRUE(m_host.CloseCurrent());

  // The text engine: spreads turn by each key; single pages scroll on as one strip.
  book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  for (const Step& s : {Step{VK_NEXT, 3}, Step{VK_SPACE, 5}, Step{VK_PRIOR, 3}}) {
    Key(s.key);
    EXPECT_TRUE(ReachesPage(book, s.page)) << "spreads, key " << s.key;
  }
  ToSinglePage(book);
  Key(VK_HOME);
  ASSERT_TRUE(ReachesPage(book, 1));
  for (int i = 0; i < 6 && book->GetCurrentPage() < 2; ++i) {
    const int before = ScrollY(book);
    Key(VK_NEXT);
    EXPECT_TRUE(apptest::PumpUntil([&] { return ScrollY(book) > before; }, 3000)) << i;
  }
  EXPECT_EQ(2, book->GetCurrentPage()) << "the strip scrolls on into the next page";
}

TEST_F(ReaderEndToEnd, SelectedTextIsCopiedToTheClipboard) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  ToSinglePage(book);
  // The text tool by its hot key, then all selected and copied by keys.
  Key('6', false, false, true);
  ASSERT_TRUE(apptest::PumpUntil([&] { return m_host.List().GetMouseMode() == kMouseTextSelect; }));
  const RECT view = m_host.ViewRect();
  apptest::ClickAt(ScreenOf(m_host.Window(), (view.left + view.right) / 2, view.top + 40));
  if (OpenClipboard(m_host.Window())) {
    EmptyClipboard();
    CloseClipboard();
  }
  Key('A', true);
  EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetSelectionKind() == 1; }));
  Key('C', true);
  std::wstring copied;
  apptest::PumpUntil([&] {
    if (!OpenClipboard(nullptr)) return false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(data))) copied = text;
      GlobalUnlock(data);
    }
    CloseClipboard();
    return !copied.empty();
  });
  EXPECT_GT(copied.size(), 1000u);
  EXPECT_NE(std::wstring::npos, copied.find(s_text.substr(0, 6))) << copied.substr(0, 20);
}

// Pictures of the view in both page modes with each of the five reading backgrounds:
// "reader-view-<two|one>-<scheme>.bmp"; each background colours the page differently.
// Pixels where the screen differs from a fresh paint of the window, away from its child windows
// and from the floating arrows, which only the screen shows.
size_t StalePixels(ReaderTestHost& host) {
  const ReaderTestHost::Picture screen = host.CaptureScreen();
  const ReaderTestHost::Picture fresh = host.Capture();
  if (screen.width != fresh.width || screen.height != fresh.height) return static_cast<size_t>(-1);
  std::vector<RECT> skipped;
  // Child windows paint themselves, a little otherwise for PrintWindow (the engine's without
  // their desk texture, the edits' text a pixel higher): the window's own pixels are compared.
  for (HWND child = GetWindow(host.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, host.Window(), reinterpret_cast<POINT*>(&r), 2);
    skipped.push_back(r);
  }
  BookUI* view = host.CurrentView();
  for (HWND arrow : {view && view->Aids().LeftArrow() ? view->Aids().LeftArrow()->m_hWnd : nullptr,
                     view && view->Aids().RightArrow() ? view->Aids().RightArrow()->m_hWnd : nullptr}) {
    if (!arrow || !IsWindowVisible(arrow)) continue;
    RECT r;
    GetWindowRect(arrow, &r);
    MapWindowPoints(nullptr, host.Window(), reinterpret_cast<POINT*>(&r), 2);
    skipped.push_back(r);
  }
  size_t n = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (screen.At(x, y) == fresh.At(x, y)) continue;
      bool skip = false;
      for (const RECT& r : skipped) skip = skip || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      n += skip ? 0 : 1;
    }
  }
  return n;
}

TEST_F(ReaderEndToEnd, TheScreenShowsTheWindowAsItIsNowAfterTheViewMovesAndGoes) {
  // The main window leaves what the view's window covers to it: where the view uncovers the
  // window (a narrower view in single pages, the view gone), the window's own picture shows.
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  // Stale parts of the window would be thousands of pixels.
  const size_t kFew = 50;
  EXPECT_LT(StalePixels(m_host), kFew) << "open";
  ToSinglePage(book);
  EXPECT_LT(StalePixels(m_host), kFew) << "single pages";
  m_host.CloseCurrent();
  apptest::PumpFor(200);
  EXPECT_LT(StalePixels(m_host), kFew) << "closed";
}

TEST_F(ReaderEndToEnd, PicturesOfBothModesWithEveryBackground) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  for (int mode = 0; mode < 2; ++mode) {
    if (mode == 1) ToSinglePage(book);
    std::set<DWORD> pages;
    for (int scheme = 1; scheme <= 5; ++scheme) {
      m_host.List().SetReadingColour(scheme);
      apptest::PumpFor(250);
      const ReaderTestHost::Picture shot = m_host.Capture();
      const std::wstring name = std::wstring(L"reader-view-") + (mode ? L"one-" : L"two-") +
                                std::to_wstring(scheme) + L".bmp";
      EXPECT_TRUE(ReaderTestHost::Save(shot, name.c_str()));
      const RECT view = m_host.ViewRect();
      EXPECT_GT(Colours(shot, view), 8u) << scheme;
      // The page colour: the commonest colour of the view's middle band.
      std::map<DWORD, int> count;
      const int cx = (view.left + view.right) / 2;
      for (int y = view.top + 20; y < view.bottom - 20; y += 3)
        for (int x = cx - 200; x < cx + 200; x += 3) ++count[shot.At(x, y)];
      DWORD commonest = 0;
      int best = 0;
      for (const auto& c : count)
        if (c.second > best) best = c.second, commonest = c.first;
      pages.insert(commonest);
    }
    EXPECT_GE(pages.size(), 4u) << "mode " << mode;
  }
}

// The page arrows float over the spread, under the window that holds the page; a click on
// each turns the spread. Each shows only where the spread can turn, and neither in single pages.
TEST_F(ReaderEndToEnd, ArrowsOverTheSpreadTurnItByClicks) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  BookUI* ui = m_host.CurrentView();
  BookArrow* left = ui->Aids().LeftArrow();
  BookArrow* right = ui->Aids().RightArrow();
  ASSERT_TRUE(left && left->m_hWnd && right && right->m_hWnd);
  EXPECT_EQ(m_host.Window(), GetWindow(left->m_hWnd, GW_OWNER));
  EXPECT_EQ(m_host.Window(), GetWindow(right->m_hWnd, GW_OWNER));
  // On the first spread only the forward arrow shows.
  EXPECT_TRUE(apptest::PumpUntil([&] { return Shown(right) && !Shown(left); }, 5000));
  // Both lie over the view, at its left and right.
  RECT view = m_host.ViewRect();
  MapWindowPoints(m_host.Window(), nullptr, reinterpret_cast<POINT*>(&view), 2);
  const POINT l = CentreOf(left->m_hWnd), r = CentreOf(right->m_hWnd);
  EXPECT_TRUE(PtInRect(&view, l) && PtInRect(&view, r)) << l.x << "," << l.y << " " << r.x << "," << r.y;
  EXPECT_LT(l.x, (view.left + view.right) / 2);
  EXPECT_GT(r.x, (view.left + view.right) / 2);

  struct Click {
    BookArrow* arrow;
    int page;  // the spread it leads to
    bool leftShown, rightShown;
  } clicks[] = {{right, 3, true, true}, {right, 5, true, true}, {left, 3, true, true},
                {left, 1, false, true}};
  for (const Click& c : clicks) {
    ASSERT_TRUE(Shown(c.arrow)) << c.page;
    ClickInside(c.arrow->m_hWnd);
    EXPECT_TRUE(ReachesPage(book, c.page)) << "to " << c.page << " at " << book->GetCurrentPage();
    EXPECT_TRUE(apptest::PumpUntil([&] { return Shown(left) == c.leftShown && Shown(right) == c.rightShown; }, 3000))
        << c.page;
    // The click leaves the keyboard with the reader's window (another test program may take
    // the foreground meanwhile, the arrow never).
    EXPECT_NE(c.arrow->m_hWnd, GetForegroundWindow()) << c.page;
    EXPECT_NE(c.arrow->m_hWnd, GetActiveWindow()) << c.page;
    if (c.page == 3 && c.arrow == right) {
      apptest::PumpFor(100);
      EXPECT_TRUE(ReaderTestHost::Save(m_host.CaptureScreen(), L"reader-arrows.bmp"));
    }
  }
  // At the last spread only the backward arrow shows, and it turns back.
  Key(VK_END);
  ASSERT_TRUE(apptest::PumpUntil([&] { return !book->CanTurn(true); }));
  EXPECT_TRUE(apptest::PumpUntil([&] { return Shown(left) && !Shown(right); }, 3000));
  const int last = book->GetCurrentPage();
  ClickInside(left->m_hWnd);
  EXPECT_TRUE(ReachesPage(book, last - 2)) << book->GetCurrentPage();
  // Single pages have no arrows; the spread brings them back.
  ToSinglePage(book);
  EXPECT_FALSE(Shown(left));
  EXPECT_FALSE(Shown(right));
  Key(VK_F5);
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetPageMode() == ZQ_PAGEMODE_DOUBLE; }));
  EXPECT_TRUE(apptest::PumpUntil([&] { return Shown(right); }, 3000));
}

// Search on the real engine: Ctrl+F opens the box, a word typed and Enter give as many hits
// as the book's text holds, next and previous step through them and wrap, closing clears.
TEST_F(ReaderEndToEnd, SearchCountsTheHitsOfAWordOfTheBook) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  BookUI* ui = m_host.CurrentView();
  CBookSearchWin* box = ui->Aids().SearchBox();
  ASSERT_NE(nullptr, box);
  Key('F', true);
  ASSERT_TRUE(apptest::PumpUntil([&] { return Shown(box); }, 5000));
  CBkWnd* edit = box->FindChildById(CBookSearchWin::kEditId);
  ASSERT_TRUE(edit && edit->GetRealHwnd());
  EXPECT_TRUE(apptest::PumpUntil([&] { return GetFocus() == edit->GetRealHwnd(); }, 3000));
  CBkWnd* result = box->FindChildById(CBookSearchWin::kResultId);
  ASSERT_NE(nullptr, result);
  auto shown = [&] { return std::wstring(result->GetText() ? result->GetText() : L""); };

  const std::wstring word = L"江湖";
  const int expected = CountOf(s_text, word);
  ASSERT_GT(expected, 20);
  apptest::TypeText(word.c_str());
  EXPECT_TRUE(apptest::PumpUntil([&] { return EditText(edit) == word; }, 3000)) << EditText(edit).size();
  apptest::PressKey(VK_RETURN);
  const std::wstring all = L"/" + std::to_wstring(expected);
  EXPECT_TRUE(apptest::PumpUntil([&] { return box->HitCount() == expected && box->CurrentHit() == 1; }))
      << box->CurrentHit() << "/" << box->HitCount() << " of " << expected;
  apptest::PumpFor(300);
  EXPECT_EQ(expected, box->HitCount());
  EXPECT_EQ(L"1" + all, shown());
  EXPECT_TRUE(ReaderTestHost::Save(m_host.CaptureScreen(), L"reader-search-hits.bmp"));

  // Next, next, previous, previous, and once more back to the last hit.
  struct Step {
    int button;
    int current;
  } steps[] = {{CBookSearchWin::kNextId, 2}, {CBookSearchWin::kNextId, 3}, {CBookSearchWin::kPrevId, 2},
               {CBookSearchWin::kPrevId, 1}, {CBookSearchWin::kPrevId, expected}};
  for (const Step& s : steps) {
    ClickOn(box, s.button);
    EXPECT_TRUE(apptest::PumpUntil([&] { return box->CurrentHit() == s.current; }, 5000))
        << s.current << " at " << box->CurrentHit();
    EXPECT_EQ(std::to_wstring(s.current) + all, shown());
  }
  // The last hit lies near the end of the book.
  EXPECT_GT(book->GetCurrentPage(), book->GetPageCount() / 2);

  // Closed by its button: the search ends and the box comes back empty.
  ClickOn(box, CBookSearchWin::kCloseId);
  EXPECT_TRUE(apptest::PumpUntil([&] { return !Shown(box); }, 3000));
  EXPECT_EQ(0, box->HitCount());
  EXPECT_FALSE(box->SearchStarted());
  Key('F', true);
  ASSERT_TRUE(apptest::PumpUntil([&] { return Shown(box); }, 5000));
  edit = box->FindChildById(CBookSearchWin::kEditId);
  result = box->FindChildById(CBookSearchWin::kResultId);
  ASSERT_TRUE(edit && result);
  EXPECT_EQ(L"", EditText(edit));
  EXPECT_EQ(L"", shown());
}

// Full screen by the view's command in the stand-in main window: the page panel over the
// monitor, a turn by a typed key there, Esc back into the document's tab with the page kept.
TEST_F(ReaderEndToEnd, FullScreenComesAndGoesKeepingThePage) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  BookUI* ui = m_host.CurrentView();
  Key(VK_NEXT);
  ASSERT_TRUE(ReachesPage(book, 3));
  CBkWnd* panel = m_host.PagePanel();
  ASSERT_NE(nullptr, panel);
  const RECT windowed = m_host.ViewRect();

  ui->RunCommand(62);
  ASSERT_TRUE(ui->IsFullScreen());
  FullScreenReadUI* window = FullScreenReadUI::Instance();
  ASSERT_TRUE(window && window->m_hWnd);
  HWND full = window->m_hWnd;
  EXPECT_EQ(full, panel->GetHostHwnd());
  EXPECT_EQ(full, GetParent(ui->GetViewWindow()));
  EXPECT_EQ(full, GetWindow(ui->Aids().RightArrow()->m_hWnd, GW_OWNER));
  MONITORINFO monitor = {sizeof(monitor)};
  GetMonitorInfoW(MonitorFromWindow(full, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT placed = {};
  GetWindowRect(full, &placed);
  EXPECT_TRUE(EqualRect(&monitor.rcMonitor, &placed));
  RECT page = {};
  GetWindowRect(ui->GetViewWindow(), &page);
  EXPECT_GT(page.right - page.left, (monitor.rcMonitor.right - monitor.rcMonitor.left) * 3 / 4);

  // A key typed over the full-screen page turns the spread.
  ASSERT_TRUE(apptest::Activate(full));
  apptest::PressKey(VK_NEXT);
  EXPECT_TRUE(ReachesPage(book, 5)) << book->GetCurrentPage();
  apptest::PumpFor(300);
  EXPECT_TRUE(testshot::SaveBmp(testshot::CaptureScreenOf(full),
                                testshot::TestsFolderFile(L"reader-fullscreen.bmp")));

  apptest::PressKey(VK_ESCAPE);
  EXPECT_TRUE(apptest::PumpUntil([&] { return !ui->IsFullScreen(); }, 5000));
  EXPECT_FALSE(IsWindow(full));
  EXPECT_EQ(5, book->GetCurrentPage());
  EXPECT_EQ(panel, m_host.PagePanel());
  EXPECT_EQ(m_host.Window(), panel->GetHostHwnd());
  EXPECT_EQ(m_host.Window(), GetParent(ui->GetViewWindow()));
  EXPECT_EQ(m_host.Window(), GetWindow(ui->Aids().RightArrow()->m_hWnd, GW_OWNER));
  const RECT back = m_host.ViewRect();
  EXPECT_TRUE(EqualRect(&windowed, &back)) << back.left << "," << back.top << " " << back.right << "," << back.bottom;
  // Keys turn the spread in the window again.
  Key(VK_NEXT);
  EXPECT_TRUE(ReachesPage(book, 7)) << book->GetCurrentPage();
}

// The text exported by the view's command: the chooser asked for "<title>.txt" with the
// ending "txt" over the main window; the file holds the book's text in UTF-16.
std::wstring g_exportPath;
BookFileChoice g_exportChoice;
HWND g_exportOwner = nullptr;
bool ExportChooser(const BookFileChoice& choice, HWND owner, std::wstring* path) {
  g_exportChoice = choice;
  g_exportOwner = owner;
  *path = g_exportPath;
  return true;
}

TEST_F(ReaderEndToEnd, ExportedTextIsTheBooksText) {
  BookBiz* book = OpenAndShow();
  ASSERT_NE(nullptr, book);
  g_exportPath = apptest::ReaderTestSession::Instance()->ScratchFile(L"export\\reader-e2e.txt");
  BookUI::SetFileChooser(&ExportChooser);
  m_host.CurrentView()->ExportText();
  BookUI::SetFileChooser(nullptr);
  EXPECT_EQ(std::wstring(book->GetTitle().GetString()) + L".txt", g_exportChoice.fileName);
  EXPECT_EQ(L"txt", g_exportChoice.defaultExt);
  EXPECT_EQ(m_host.Window(), g_exportOwner);
  std::string bytes;
  {
    kit::CFileHandle file(CreateFileW(g_exportPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.Valid());
    bytes.resize(GetFileSize(file.Get(), nullptr));
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.Get(), &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr));
    bytes.resize(read);
  }
  DeleteFileW(g_exportPath.c_str());
  std::string expected = "\xFF\xFE";
  expected.append(reinterpret_cast<const char*>(s_text.data()), s_text.size() * sizeof(wchar_t));
  EXPECT_EQ(expected.size(), bytes.size());
  EXPECT_TRUE(expected == bytes) << "first difference at "
                                 << std::mismatch(expected.begin(), expected.end(), bytes.begin(), bytes.end()).first - expected.begin();
}

// The handles this process holds, found by asking each value whether it is one.
DWORD CountHandles() {
  DWORD n = 0, flags = 0;
  for (UINT_PTR h = 4; h < 0x10000; h += 4)
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) ++n;
  return n;
}

// Each open registered a drop target on the engine's window that closing the tab never gave
// back (a handle the platform keeps for the registration): ten opens and closes leave as many
// handles as one did.
TEST_F(ReaderEndToEnd, ClosingTheBookGivesBackWhatItsOpenTook) {
  DWORD first = 0;
  for (int round = 0; round <= 10; ++round) {
    int result = 0;
    ASSERT_NE(nullptr, m_host.Open(*s_path, &result));
    EXPECT_TRUE(m_host.WaitForFirstPage());
    ASSERT_TRUE(m_host.CloseCurrent());
    apptest::PumpFor(50);
    if (round == 0) first = CountHandles();
  }
  EXPECT_LT(CountHandles(), first + 5) << "ten rounds after the first";
}

}  // namespace
