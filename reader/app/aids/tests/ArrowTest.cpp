// The page-turn arrows as real windows under Xvfb: placed from the parent's client
// coordinates, sized only when given a size, styled, and a click on the button turns (a
// business object without a document answers without a page and reports nothing).
#include <gtest/gtest.h>
#include <windows.h>

#include "TestHost.h"
#include "TestSupport.h"
#include "app/BookArrow.h"
#include "app/BookBiz.h"
#include "ctl/ControlLayer.h"

namespace {

// The button spans x 4 to 36 and y 24 to 56, so its middle is the client point (20, 40). The 40 by
// 80 of the outer div is the size the window must keep when no size is given.
const char kLeft[] = R"(<div width="40" height="80" crbg="FFFFFF">
  <button id="4001" pos="4,24,36,56" crbg="D0D0F0"/>
</div>)";
const char kRight[] = R"(<div width="40" height="80" crbg="FFFFFF">
  <button id="5001" pos="4,24,36,56" crbg="D0D0F0"/>
</div>)";

// Keeps dispatching for ms milliseconds, at least once even for 0. The signed difference against
// the end tick stays right when GetTickCount wraps past zero.
void Pump(int ms) {
  DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
  do {
    bktest::CTestHost::Pump();
    ::Sleep(5);
  } while (static_cast<int>(end - ::GetTickCount()) > 0);
}

}  // namespace

TEST(Arrows, PlacedFromTheParentsCornerSizedOnlyWhenAskedAndTurnOnAClick) {
  glinttest::TempFolder theme;
  theme.Write(L"book_arrow_left.xml", kLeft);
  theme.Write(L"book_arrow_right.xml", kRight);
  StartControlLayer(theme.Path());
  bktest::CTestHost owner;
  ASSERT_NE(nullptr, owner.CreateHost(600, 400));
  // With no document behind it, a turn has nowhere to go, yet the arrow still counts the click.
  BookBiz biz(nullptr);
  BookArrowLeft left(&biz);
  BookArrowRight right(&biz);
  struct Row {
    BookArrow* arrow;
    int id;
  } rows[] = {{&left, 4001}, {&right, 5001}};
  for (const Row& row : rows) {
    ASSERT_NE(nullptr, row.arrow->CreateUnder(owner.m_hWnd)) << row.id;
    ASSERT_NE(nullptr, row.arrow->Button()) << row.id;
    EXPECT_EQ(row.id, row.arrow->Button()->GetID());
    ::ShowWindow(row.arrow->m_hWnd, SW_SHOWNOACTIVATE);

    POINT at{30, 50};
    // The height comes before the width here. A height of 0 makes the given width of 60 count for
    // nothing too, so the layout's 40 is expected below.
    row.arrow->MoveTo(at, 0, 60);  // no height: the size stays
    ::ClientToScreen(owner.m_hWnd, &at);
    RECT placed{};
    ::GetWindowRect(row.arrow->m_hWnd, &placed);
    // ClientToScreen has turned the point into screen coordinates in place, the system
    // GetWindowRect reports in.
    EXPECT_EQ(at.x, placed.left);
    EXPECT_EQ(at.y, placed.top);
    EXPECT_EQ(40, placed.right - placed.left);
    row.arrow->MoveTo(POINT{10, 10}, 200, 48);
    ::GetWindowRect(row.arrow->m_hWnd, &placed);
    EXPECT_EQ(48, placed.right - placed.left);
    EXPECT_EQ(200, placed.bottom - placed.top);

    row.arrow->SetButtonStyle(row.id == 4001 ? "btn.book.arrow.left.white"
                                             : "btn.book.arrow.right.white");
    RECT button{};
    row.arrow->Button()->GetRect(&button);
    // The messages are posted, so nothing has happened until Pump dispatches them.
    const LPARAM where = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    ::PostMessageW(row.arrow->m_hWnd, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(row.arrow->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(row.arrow->m_hWnd, WM_LBUTTONUP, 0, where);
    Pump(30);
    EXPECT_EQ(1, row.arrow->Clicks()) << row.id;
  }
  // Without a business object a click does nothing.
  left.SetBiz(nullptr);
  RECT button{};
  left.Button()->GetRect(&button);
  const LPARAM where = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  ::PostMessageW(left.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(left.m_hWnd, WM_LBUTTONUP, 0, where);
  Pump(30);
  // Still the 1 from the loop above: this second click must not be counted.
  EXPECT_EQ(1, left.Clicks());
  // Both arrow windows go while the control layer is still running.
  left.Destroy();
  right.Destroy();
  ShutdownControlLayer();
}
