// The reading view as a user meets it in the stand-in main window, with the real view, frame and
// engines, driven by real input: the two-page spread of a GBK novel shows whole at every window
// width with the navigation panel open or closed, before and after a chapter jump; a click on
// the margin beside a PDF page gives the keys back to the page; the pointer over a PDF page
// shows the cursor of the tool in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HistoryStore.h"
#include "app/BookBiz.h"
#include "app/BookList.h"
#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/VespCursor.h"
#include "apptest/ReaderTestHost.h"
#include "bk/BkWnd.h"

namespace {

using apptest::ReaderTestHost;

POINT ScreenOf(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}

// A pixel covered by another window.
const DWORD kHidden = 0xFF00FF;
// Print on the page: the text's black, well below the frame's shadows and the page labels.
bool IsInk(DWORD c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) < 240; }

// The columns of a picture that hold print, from the leftmost to the rightmost; {-1, -1} when
// none does.
struct InkSpan {
  int left = -1, right = -1;
};
InkSpan InkColumns(const ReaderTestHost::Picture& shot) {
  InkSpan span;
  for (int x = 0; x < shot.width; ++x) {
    for (int y = 0; y < shot.height; ++y) {
      if (!IsInk(shot.At(x, y))) continue;
      if (span.left < 0) span.left = x;
      span.right = x;
      break;
    }
  }
  return span;
}

// The thread's shown top-level windows other than the main one, on the screen.
struct FloatingWindows {
  HWND main;
  std::vector<RECT> rects;
  static BOOL CALLBACK Add(HWND w, LPARAM data) {
    auto* self = reinterpret_cast<FloatingWindows*>(data);
    RECT r = {};
    if (w != self->main && IsWindowVisible(w) && GetWindowRect(w, &r)) self->rects.push_back(r);
    return TRUE;
  }
};

void ClearHistory() {
  if (CZVPtr<IZQCommonDAO> store = GetHistoryStore()) store->DeleteAll();
}

void ExpectWholeSpread(const ReaderTestHost::Picture& shot, int charWidth, const std::string& what);

class ReadingView : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ClearHistory(); }
  static void TearDownTestSuite() { ClearHistory(); }
  void SetUp() override { ASSERT_EQ(L"", apptest::ReaderTestSession::Instance()->Problem()); }

  // A key typed into the window, which takes the input back first if a window of another
  // program took it meanwhile (as the user's click would).
  void Key(UINT vk, bool ctrl = false) {
    if (GetForegroundWindow() != m_host.Window()) apptest::Activate(m_host.Window());
    apptest::PressKey(vk, ctrl);
  }
  void ClickAt(POINT client) {
    if (GetForegroundWindow() != m_host.Window()) apptest::Activate(m_host.Window());
    apptest::MoveMouse(ScreenOf(m_host.Window(), client.x, client.y));
    apptest::PumpFor(50);
    apptest::ClickAt(ScreenOf(m_host.Window(), client.x, client.y));
    apptest::PumpFor(200);
  }
  bool NavigationShown() {
    CBkWnd* body = m_host.PagePanel() ? m_host.PagePanel()->FindChildById(10102) : nullptr;
    return body && body->IsVisibleEx(TRUE);
  }
  // The view's rectangle in the window once it stopped moving.
  RECT SettledViewRect() {
    RECT last = m_host.ViewRect();
    apptest::PumpUntil(
        [&] {
          apptest::PumpFor(150);
          const RECT now = m_host.ViewRect();
          const bool same = EqualRect(&now, &last) != FALSE;
          last = now;
          return same;
        },
        5000);
    return last;
  }
  // Pumps until the frame's page rectangle stays the same for a while (the engine placed it).
  void Settle(BookBiz* book) {
    RECT last = {};
    book->GetFrame()->GetPageRect(&last);
    apptest::PumpUntil(
        [&] {
          apptest::PumpFor(200);
          RECT now = {};
          book->GetFrame()->GetPageRect(&now);
          const bool same = EqualRect(&now, &last) != FALSE;
          last = now;
          return same;
        },
        8000);
    apptest::PumpFor(200);
  }

  // The view's part of what the screen shows (stale pixels of a window that did not paint
  // included), or of the picture its windows paint when asked now.
  ReaderTestHost::Picture ViewPicture(bool screen) {
    const ReaderTestHost::Picture all = screen ? m_host.CaptureScreen() : m_host.Capture();
    const RECT view = m_host.ViewRect();
    ReaderTestHost::Picture part;
    part.width = std::max(0L, std::min<LONG>(view.right, all.width) - view.left);
    part.height = std::max(0L, std::min<LONG>(view.bottom, all.height) - view.top);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x) part.pixels.push_back(all.At(view.left + x, view.top + y));
    // The page-turn arrows float over the view in windows of their own: what they cover is
    // marked as hidden.
    FloatingWindows others = {m_host.Window(), {}};
    EnumThreadWindows(GetCurrentThreadId(), &FloatingWindows::Add, reinterpret_cast<LPARAM>(&others));
    for (RECT r : others.rects) {
      MapWindowPoints(nullptr, m_host.Window(), reinterpret_cast<POINT*>(&r), 2);
      for (int y = std::max(0L, r.top - view.top); y < std::min<LONG>(part.height, r.bottom - view.top); ++y)
        for (int x = std::max(0L, r.left - view.left); x < std::min<LONG>(part.width, r.right - view.left); ++x)
          part.pixels[static_cast<size_t>(y) * part.width + x] = kHidden;
    }
    return part;
  }

  // The spread as the screen shows it; the book's characters are 14 px at zoom 100.
  void ExpectSpread(BookBiz* book, const std::string& what) {
    int zoom = 100;
    book->GetFrame()->GetZoom(&zoom);
    ExpectWholeSpread(ViewPicture(true), 14 * zoom / 100, what);
  }

  ReaderTestHost m_host;
};

// The whole spread is on the screen: the print of both pages lies inside the view with room to
// spare, and the right page's full lines end as far right of the view's middle as the left
// page's lines begin left of it (the spread is centred and its pages mirror each other). A
// window moved without painting leaves the old picture's edge: the lines cut mid-character,
// short of that place. `charWidth` is one character at the view's zoom.
void ExpectWholeSpread(const ReaderTestHost::Picture& shot, int charWidth, const std::string& what) {
  ASSERT_GT(shot.width, 0) << what;
  const InkSpan ink = InkColumns(shot);
  ASSERT_GE(ink.left, 0) << what << ": no print in the view";
  EXPECT_GT(ink.left, 8) << what << ": the left page's print touches the view's edge";
  EXPECT_LT(ink.right, shot.width - 8) << what << ": the right page's print reaches the view's edge";
  // Where each row of the right page ends; most rows are full lines. Not told where an arrow's
  // window covers the place where they should end.
  const int mirror = shot.width - ink.left;
  std::vector<int> ends;
  for (int y = 0; y < shot.height; ++y) {
    int end = -1;
    for (int x = shot.width / 2 + charWidth; x < shot.width; ++x) {
      if (shot.At(x, y) == kHidden) {
        if (x < mirror + 3) return;
        break;
      }
      if (IsInk(shot.At(x, y))) end = x;
    }
    if (end >= 0) ends.push_back(end);
  }
  ASSERT_GT(ends.size(), 50u) << what << ": the right page holds lines";
  std::sort(ends.begin(), ends.end());
  const int fullLineEnd = ends[ends.size() * 3 / 4];
  EXPECT_GE(fullLineEnd, mirror - charWidth * 3 / 2 - 3)
      << what << ": the right page's lines end at " << fullLineEnd << ", the left page's begin at "
      << ink.left << " in a view " << shot.width << " wide";
  EXPECT_LE(fullLineEnd, mirror + 3) << what;
}

TEST_F(ReadingView, TheTwoPageSpreadShowsWholeAtEveryWidthWithOrWithoutThePanel) {
  const std::wstring path = apptest::WriteNovel(L"reading-view-gbk.txt", 2 * 1024 * 1024,
                                                apptest::BookEncoding::Gbk, 48);
  ASSERT_FALSE(path.empty());
  // The window's narrowest width, the default, and wider than the spread needs.
  const int widths[] = {820, 1000, 1400};
  ASSERT_NE(nullptr, m_host.Create(1000, 660, false, 40, 40));
  for (const int& width : widths) {
    SCOPED_TRACE("window " + std::to_string(width) + " wide");
    // The window sized as the user's drag of its edge leaves it, then the book opened in it.
    SetWindowPos(m_host.Window(), nullptr, 0, 0, width, 660, SWP_NOMOVE | SWP_NOZORDER);
    apptest::PumpFor(100);
    int result = 0;
    BookBiz* book = m_host.Open(path, &result);
    ASSERT_EQ(ZQ_OPEN_OK, result);
    ASSERT_NE(nullptr, book);
    ASSERT_TRUE(m_host.WaitForFirstPage(30000));
    ASSERT_EQ(ZQ_PAGEMODE_DOUBLE, book->GetPageMode());
    ASSERT_TRUE(apptest::Activate(m_host.Window()));
    Settle(book);
    const std::wstring w = std::to_wstring(width);
    ExpectSpread(book, "opened");
    ReaderTestHost::Save(m_host.CaptureScreen(), (L"reading-view-spread-" + w + L".bmp").c_str());

    // F4 opens the panel: the view narrows, and the spread follows it at once.
    Key(VK_F4);
    ASSERT_TRUE(apptest::PumpUntil([&] { return NavigationShown(); }));
    SettledViewRect();
    Settle(book);
    ExpectSpread(book, "panel opened");
    ReaderTestHost::Save(m_host.CaptureScreen(), (L"reading-view-spread-panel-" + w + L".bmp").c_str());

    // A chapter further on chosen in the list moves the book; the spread stays whole.
    CBkWnd* tree = m_host.PagePanel()->FindChildById(10403);
    ASSERT_NE(nullptr, tree);
    const RECT rows = tree->Rect();
    const int before = book->GetCurrentPage();
    const int row = 5 + 4 * static_cast<int>(&width - widths);
    ClickAt(POINT{rows.left + 60, rows.top + 28 * row + 14});
    EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetCurrentPage() != before; }, 10000))
        << "the chapter jump moves the book";
    Settle(book);
    ExpectSpread(book, "after a chapter jump");

    // F4 again closes the panel: the spread takes the wider view.
    Key(VK_F4);
    ASSERT_TRUE(apptest::PumpUntil([&] { return !NavigationShown(); }));
    SettledViewRect();
    Settle(book);
    ExpectSpread(book, "panel closed after the jump");

    ASSERT_TRUE(m_host.CloseCurrent());
    apptest::PumpFor(100);
  }
  DeleteFileW(path.c_str());
}

class PdfReadingView : public ReadingView {
 protected:
  BookBiz* OpenSample() {
    EXPECT_NE(nullptr, m_host.Create(1000, 660, false, 40, 40));
    int result = 0;
    BookBiz* book = m_host.Open(apptest::ProgramFolder() + L"\\data\\sample.pdf", &result);
    EXPECT_EQ(ZQ_OPEN_OK, result);
    if (!book) return nullptr;
    EXPECT_TRUE(m_host.WaitForFirstPage());
    EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetPageCount() >= 4; }));
    EXPECT_TRUE(apptest::Activate(m_host.Window()));
    // Fit page: grey margins left and right of the page.
    Key('0', true);
    EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetFitType() == kFitPage; }));
    Settle(book);
    return book;
  }
  // The page's rectangle in the window's client coordinates.
  RECT PageRect(BookBiz* book) {
    RECT page = {};
    book->GetFrame()->GetPageRect(&page);
    const RECT view = m_host.ViewRect();
    OffsetRect(&page, view.left, view.top);
    return page;
  }
  // A point of the window over a character of the page, found by the engine's own hit test.
  bool PointOverText(BookBiz* book, POINT* out) {
    // The part of the page the view shows.
    RECT page = PageRect(book);
    const RECT view = m_host.ViewRect();
    IntersectRect(&page, &page, &view);
    return apptest::PumpUntil(
        [&] {
          for (int y = page.top + 20; y < page.bottom - 20; y += 3)
            for (int x = page.left + 20; x < page.right - 20; x += 3) {
              // Text all around the point, so that a pixel's difference in where the pointer
              // lands keeps it over the text.
              bool text = true;
              for (int dy = -2; dy <= 2 && text; dy += 2)
                for (int dx = -3; dx <= 3 && text; dx += 3) {
                  int code = 0;
                  text = SUCCEEDED(book->GetFrame()->HitTest(x + dx - view.left, y + dy - view.top, &code)) &&
                         code == 1;
                }
              if (text) {
                *out = POINT{x, y};
                return true;
              }
            }
          return false;
        },
        10000);
  }
};

TEST_F(PdfReadingView, AClickOnTheMarginBesideThePageGivesTheKeysBackToThePage) {
  BookBiz* book = OpenSample();
  ASSERT_NE(nullptr, book);
  ASSERT_EQ(1, book->GetCurrentPage());
  const RECT page = PageRect(book);
  const RECT view = m_host.ViewRect();
  ASSERT_GT(page.left - view.left, 40) << "a margin left of the fitted page";

  // The panel used: a click on the third thumbnail goes to page 3 and keeps the keys there.
  Key(VK_F4);
  ASSERT_TRUE(apptest::PumpUntil([&] { return NavigationShown(); }));
  SettledViewRect();
  Settle(book);
  CBkWnd* thumbnails = m_host.PagePanel()->FindChildById(10303);
  ASSERT_NE(nullptr, thumbnails);
  ClickAt(POINT{(thumbnails->Rect().left + thumbnails->Rect().right) / 2, thumbnails->Rect().top + 30});
  ASSERT_TRUE(apptest::PumpUntil([&] { return thumbnails->HasFocus(); }, 5000))
      << "the thumbnails have the keys";
  Settle(book);

  // A click on the grey margin left of the page, then End: the last page.
  const RECT placed = PageRect(book);
  const RECT now = m_host.ViewRect();
  ASSERT_GT(placed.left - now.left, 20) << "a margin beside the page with the panel open";
  ClickAt(POINT{(now.left + placed.left) / 2, (placed.top + placed.bottom) / 2});
  HWND viewWindow = m_host.CurrentView()->GetViewWindow();
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == viewWindow || IsChild(viewWindow, focus)) << "the view has the keys after the click";
  Key(VK_END);
  EXPECT_TRUE(apptest::PumpUntil([&] { return book->GetCurrentPage() == book->GetPageCount(); }, 5000))
      << "End after a click on the margin: page " << book->GetCurrentPage() << " of "
      << book->GetPageCount();
}

TEST_F(PdfReadingView, ThePointerOverThePageShowsTheCursorOfTheToolInUse) {
  BookBiz* book = OpenSample();
  ASSERT_NE(nullptr, book);
  m_host.List().SetMouseMode(2);  // the text tool
  POINT text = {};
  ASSERT_TRUE(PointOverText(book, &text)) << "the page has text the engine can point at";
  const RECT page = PageRect(book);
  const RECT view = m_host.ViewRect();
  const POINT margin = {(view.left + page.left) / 2, (page.top + page.bottom) / 2};

  // The cursor the pointer shows after a real move to a point of the window. The moves are
  // waited for until the pointer is there (a loaded machine delivers them late), and the cursor
  // until it is the one expected or a second has gone: a wrong cursor stays wrong.
  std::string under;  // the class of the window under the point at the last reading
  auto cursorAt = [&](POINT client, HCURSOR expected) {
    if (GetForegroundWindow() != m_host.Window()) apptest::Activate(m_host.Window());
    // Over every other test's windows on the shared screen: the cursor is the window's under it.
    SetWindowPos(m_host.Window(), HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    auto moveTo = [&](POINT screen) {
      apptest::MoveMouse(screen);
      apptest::PumpUntil([&] {
        POINT now = {};
        return GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
      }, 3000);
    };
    // Another test's window may pass over the point (a tip, a menu, a full screen) and show its
    // own cursor: the moves are made again once the window under the point is this one's.
    const POINT screen = ScreenOf(m_host.Window(), client.x, client.y);
    const auto ours = [&] { return GetAncestor(WindowFromPoint(screen), GA_ROOT) == m_host.Window(); };
    CURSORINFO info = {};
    info.cbSize = sizeof(info);
    for (int attempt = 0; attempt < 3; ++attempt) {
      apptest::PumpUntil(ours, 3000);
      // From a neighbour, so that the last step is a move onto the point.
      moveTo(ScreenOf(m_host.Window(), client.x + 2, client.y + 1));
      apptest::PumpFor(80);
      moveTo(screen);
      apptest::PumpUntil([&] {
        GetCursorInfo(&info);
        return info.hCursor == expected;
      }, 1000);
      if (info.hCursor == expected || ours()) break;
    }
    wchar_t name[64] = {};
    GetClassNameW(WindowFromPoint(screen), name, 64);
    under = std::string(name, name + wcslen(name));
    apptest::PumpFor(150);  // and it stays so
    GetCursorInfo(&info);
    return info.hCursor;
  };
  CVespCursor& cursors = CVespCursor::Instance();
  struct Case {
    const char* what;
    int mouseMode;
    POINT at;
    HCURSOR expected;
  } cases[] = {
      {"text tool over text", 2, text, LoadCursorW(nullptr, IDC_IBEAM)},
      {"text tool over the margin", 2, margin, LoadCursorW(nullptr, IDC_ARROW)},
      {"text tool over text again", 2, text, LoadCursorW(nullptr, IDC_IBEAM)},
      {"hand tool over text", 1, text, cursors.GetHandMoveCursor()},
  };
  for (const Case& c : cases) {
    m_host.List().SetMouseMode(c.mouseMode);
    apptest::PumpFor(100);
    ASSERT_NE(nullptr, c.expected) << c.what;
    EXPECT_EQ(c.expected, cursorAt(c.at, c.expected)) << c.what << ", over a window of " << under;
  }

  // A press and release where the pointer rests (a selection begun and ended) keep the I-beam.
  m_host.List().SetMouseMode(2);
  ASSERT_EQ(LoadCursorW(nullptr, IDC_IBEAM), cursorAt(text, LoadCursorW(nullptr, IDC_IBEAM)));
  apptest::MouseButton(apptest::Button::Left, true);
  apptest::PumpFor(150);
  apptest::MouseButton(apptest::Button::Left, false);
  {
    CURSORINFO info = {};
    info.cbSize = sizeof(info);
    apptest::PumpUntil([&] {
      GetCursorInfo(&info);
      return info.hCursor == LoadCursorW(nullptr, IDC_IBEAM);
    }, 1000);
    apptest::PumpFor(300);
    GetCursorInfo(&info);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), info.hCursor) << "the text tool over text after a click";
  }

  // The pointer resting over the heading of a month's page while End turns to the last month's
  // page, whose text is read only then: the I-beam once it is there, without a move.
  m_host.List().SetMouseMode(2);
  Key(VK_HOME);
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetCurrentPage() == 1; }));
  Key(VK_NEXT);
  Key(VK_NEXT);
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetCurrentPage() == 3; }));
  Settle(book);
  POINT heading = {};
  ASSERT_TRUE(PointOverText(book, &heading));
  ASSERT_EQ(LoadCursorW(nullptr, IDC_IBEAM), cursorAt(heading, LoadCursorW(nullptr, IDC_IBEAM)));
  Key(VK_END);
  ASSERT_TRUE(apptest::PumpUntil([&] { return book->GetCurrentPage() == book->GetPageCount(); }));
  int code = 0;
  const RECT at = m_host.ViewRect();
  ASSERT_TRUE(apptest::PumpUntil([&] {
    return SUCCEEDED(book->GetFrame()->HitTest(heading.x - at.left, heading.y - at.top, &code)) &&
           code == 1;
  })) << "the last page's heading lies where the third page's does";
  CURSORINFO info = {};
  info.cbSize = sizeof(info);
  apptest::PumpUntil([&] {
    GetCursorInfo(&info);
    return info.hCursor == LoadCursorW(nullptr, IDC_IBEAM);
  }, 1000);
  apptest::PumpFor(150);
  GetCursorInfo(&info);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), info.hCursor)
      << "the text tool over text that came after the turn";
}

}  // namespace
