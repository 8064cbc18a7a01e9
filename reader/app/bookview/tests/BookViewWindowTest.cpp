/*
 * Checks the view's window with no panel, book or document behind it, then the small helpers
 * around the view. The first two tests build a BookUI with and without a parent window and look at
 * its window styles, its message answers and the values it gives when there is nothing to ask. The
 * rest need no view: the reading clock, the file-dialog filter, the images path, the shared
 * cursors and the ancestry of windows. The tests keep no common state, and those that create
 * windows destroy them themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/BookUI.h"
#include "app/BookViewIds.h"
#include "app/VespCursor.h"

namespace {

// Uses a system window class, so none has to be registered. The window is never shown, and the
// caller destroys it.
HWND MakeTopLevel() {
  return CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

TEST(BookViewWindow, ClassStylesAndMessages) {
  HWND main = MakeTopLevel();
  ASSERT_TRUE(main);
  {
    // The inner block ends the view before its parent window is destroyed.
    BookUI ui(main, nullptr, nullptr);
    HWND view = ui.GetViewWindow();
    ASSERT_TRUE(view);
    EXPECT_EQ(main, GetParent(view));
    LONG style = GetWindowLongW(view, GWL_STYLE);
    // WS_POPUP is in the mask though not in the expected value, so the test also fails for a
    // pop-up.
    EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              style & (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_POPUP));
    EXPECT_EQ(0, GetWindowLongW(view, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY);
    DWORD classStyle = static_cast<DWORD>(GetClassLongW(view, GCL_STYLE));
    EXPECT_EQ(static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW), classStyle);
    // Windows takes a system colour as a class brush when it is given as the colour's index plus
    // one.
    EXPECT_EQ(static_cast<ULONG_PTR>(COLOR_WINDOW + 1),
              static_cast<ULONG_PTR>(GetClassLongPtrW(view, GCLP_HBRBACKGROUND)));
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW),
              reinterpret_cast<HCURSOR>(GetClassLongPtrW(view, GCLP_HCURSOR)));
    RECT rc;
    GetWindowRect(view, &rc);
    // The window starts with no width; its size comes later, from the layout.
    EXPECT_EQ(0, rc.right - rc.left);
    // The engine paints the whole view: erasing is answered without touching the DC.
    EXPECT_EQ(0, SendMessageW(view, WM_ERASEBKGND, 0, 0));
    // Without a page panel a size change lays out nothing and answers 0.
    EXPECT_EQ(0, SendMessageW(view, WM_SIZE, 0, MAKELPARAM(100, 80)));
  }
  DestroyWindow(main);
}

TEST(BookViewWindow, WithoutMainWindowNoViewAndQueriesAnswerZero) {
  BookUI ui(nullptr, nullptr, nullptr);
  // Filled with ones so that a zero afterwards proves the query wrote it.
  BookScrollInfo info = {1, 1, 1, 1, 1, 1, 1};
  ui.GetVScrollInfo(&info);
  EXPECT_EQ(0, info.size);
  EXPECT_EQ(0, info.maximum);
  EXPECT_FALSE(ui.IsHScrollVisible());
  // The page mode is the exception to the zeros: -1 means there is no document to ask.
  EXPECT_EQ(-1, ui.PageMode());
  EXPECT_EQ(0, ui.GotoPageNumber(5));
  EXPECT_EQ(1, ui.RunCommand(kCmdLineUp));
  EXPECT_EQ(0, ui.OnMouseWheel(-240));
}

// Add books the time since the last tick under the mode in lastPageMode and the screen flag, then
// moves the tick on. So the mode must be set before Add: 1500 - 1000 = 500 goes to the single
// page, 1700 - 1500 = 200 to the spread, and on full screen 300 and 999.
TEST(ReadingClock, SplitsTimeByModeAndScreen) {
  BookReadingClock clock;
  clock.Start(3, 1000);
  clock.lastPageMode = 1;
  clock.Add(false, 1500);  // single page, windowed
  clock.lastPageMode = 3;
  clock.Add(false, 1700);  // spread, windowed
  clock.Add(true, 2000);   // spread, full screen
  clock.lastPageMode = 1;
  clock.Add(true, 2999);   // single page, full screen
  EXPECT_EQ(500u, clock.normalTime);
  EXPECT_EQ(200u, clock.bookTime);
  EXPECT_EQ(300u, clock.bookTimeScreen);
  EXPECT_EQ(999u, clock.normalTimeScreen);
  EXPECT_EQ(2999u, clock.lastTick);
  EXPECT_EQ(3, clock.openEntry);
}

// Both ends are excluded: 1 to 9999 milliseconds are reported, while 0, 10000 and negative times
// are not.
TEST(ReadingClock, ReportedOnlyForOpensUnderTenSeconds) {
  struct Case {
    int openMs;
    bool reported;
  } cases[] = {{0, false}, {1, true}, {9999, true}, {10000, false}, {-5, false}};
  for (const Case& c : cases) {
    BookReadingClock clock;
    clock.openMs = c.openMs;
    EXPECT_EQ(c.reported, clock.ShouldReport()) << c.openMs;
  }
}

TEST(FilterString, BarsBecomeNulsKeepingTheLength) {
  std::wstring filter = MakeFilterString(L"文本文件 (*.txt)|*.txt||");
  // The length is given because a string built from the pointer alone would stop at the first NUL.
  // It is 12 + 1 + 5 + 2 = 20, the same as with the bars.
  std::wstring expected(L"文本文件 (*.txt)\0*.txt\0\0", 20);
  EXPECT_EQ(expected, filter);
  EXPECT_EQ(std::wstring(), MakeFilterString(nullptr));
  EXPECT_EQ(std::wstring(L"plain"), MakeFilterString(L"plain"));
}

TEST(ImagesPath, UnderTheProgramFolder) {
  std::wstring path = GetImagesPath(L"handMove.cur");
  // Guards the substr below, which counts back the 20 characters of the ending, and proves that a
  // folder stands before it.
  ASSERT_GT(path.size(), std::wstring(L"\\images\\handMove.cur").size());
  EXPECT_EQ(L"\\images\\handMove.cur", path.substr(path.size() - 20));
}

TEST(Cursors, SystemCursorsAreTheSystemsAndAreKept) {
  CVespCursor& cursors = CVespCursor::Instance();
  // System cursors are shared, so loading one again gives the same handle and the handles can be
  // compared.
  EXPECT_EQ(LoadCursorW(nullptr, IDC_IBEAM), cursors.GetTextCursor());
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), cursors.GetArrowCursor());
  EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), cursors.GetHandCursor());
  EXPECT_EQ(cursors.GetTextCursor(), cursors.GetTextCursor());
}

// The two questions are separate, not opposites: a window inside an owned pop-up is within the top
// window and also outside its chain of children. A null on either side answers false to both.
TEST(WindowAncestry, Table) {
  HWND top = MakeTopLevel();
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, top, nullptr,
                               nullptr, nullptr);
  HWND grandChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, child, nullptr,
                                    nullptr, nullptr);
  HWND popup = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, top, nullptr,
                               nullptr, nullptr);
  HWND inPopup = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, popup, nullptr,
                                 nullptr, nullptr);
  ASSERT_TRUE(top && child && grandChild && popup && inPopup);
  struct Case {
    HWND window, ancestor;
    bool within, outside;
  } cases[] = {
      {grandChild, top, true, false},   {child, child, true, false},
      {top, child, false, true},
      // A pop-up's parent is its owner: within, but across a pop-up.
      {inPopup, top, true, true},       {popup, top, true, true},
      {nullptr, top, false, false},     {child, nullptr, false, false},
      {grandChild, child, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.within, IsWindowWithin(c.window, c.ancestor)) << c.window << " " << c.ancestor;
    EXPECT_EQ(c.outside, IsOutsideChildChain(c.window, c.ancestor))
        << c.window << " " << c.ancestor;
  }
  POINT p = {0, 0};
  EXPECT_FALSE(IsWindowAtPoint(nullptr, p));
  // The owned pop-up goes first, with its child; destroying the top window then takes the
  // remaining children along.
  DestroyWindow(popup);
  DestroyWindow(top);
}

}  // namespace
