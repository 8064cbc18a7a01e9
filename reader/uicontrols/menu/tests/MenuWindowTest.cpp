// Shown menus driven by mouse messages under Xvfb (the pointer the menus read is the tests'),
// their sub-menu timers running in a pumped loop:
// opening after the delay, staying while the pointer goes into the sub-menu or back to its
// entry, closing when another item takes the pointer, a nested click reaching the top owner;
// sub-menu placement flipped at the monitor's edges through the monitor seam.
#include <gtest/gtest.h>

#include <string>

#include "DialogTestSupport.h"
#include "MenuTestSupport.h"
#include "ctl/ControlTimers.h"
#include "effects/ToolkitHelpers.h"
#include "glint/MonitorUtils.h"
#include "glint/TinyXml.h"

namespace {

using menutest::Cursor;
using menutest::MenuTest;
using menutest::PumpFor;
using menutest::PumpUntil;

bool Shown(CBkMenu* menu) { return menu && menu->m_hWnd && ::IsWindowVisible(menu->m_hWnd); }

// The theme's menu shown at (100, 50) at its own size.
class ShownMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The real pointer rests far from the menus: a menu holding the capture gets its moves.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    m_menu = FromFile(L"layouts\\menu_test.xml");
    ASSERT_NE(nullptr, m_menu->m_hWnd);
    PlacePopupOnMonitor(POINT{100, 50}, m_menu, 1);
    // Other test programs share the display: their windows taking the focus must not hide it.
    m_menu->SetHideOnFocusLoss(0);
    m_entry = Item(m_menu, 1005);
    ASSERT_NE(nullptr, m_entry);
    m_sub = m_entry->GetSubmenu();
    ASSERT_NE(nullptr, m_sub);
  }
  void Hover(CBkMenu* menu, int id) { MoveTo(menu->m_hWnd, Middle(Item(menu, id))); }
  CBkMenu* m_menu = nullptr;
  CBkMenuItem* m_entry = nullptr;
  CBkMenu* m_sub = nullptr;
};

TEST_F(ShownMenu, IsPlacedAtItsMeasuredSizeAndPaintsTheHoveredItem) {
  RECT r{};
  ::GetWindowRect(m_menu->m_hWnd, &r);
  SIZE size{};
  CBkMenu::GetMenuSize(m_menu, &size);
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(50, r.top);
  EXPECT_EQ(size.cx, r.right - r.left);
  EXPECT_EQ(2 + 29 * 20 + 8 + 2, r.bottom - r.top);  // every item, though the layout said 20
  EXPECT_GT(size.cx, 120);                            // the longest caption widens it
  CBkMenuItem* item = Item(m_menu, 1003);
  Hover(m_menu, 1003);
  EXPECT_TRUE(item->GetState() & BKS_HOVER);
  EXPECT_EQ(m_menu->m_hWnd, ::GetCapture());
  dlgtest::Shot shot = dlgtest::Capture(m_menu->m_hWnd);
  POINT on = {item->Rect().left + 4, item->Rect().top + 3};
  POINT off = {Item(m_menu, 1004)->Rect().left + 4, Item(m_menu, 1004)->Rect().top + 3};
  EXPECT_TRUE(dlgtest::Near(0x3060C0u, shot.At(on.x, on.y))) << std::hex << shot.At(on.x, on.y);
  EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, shot.At(off.x, off.y))) << std::hex << shot.At(off.x, off.y);
  // Leaving the window: no hover, no capture.
  MoveTo(m_menu->m_hWnd, POINT{-30, -30});
  EXPECT_FALSE(item->GetState() & BKS_HOVER);
  EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(ShownMenu, OpensTheSubmenuAfterTheDelayAndKeepsItWhileThePointerGoesIn) {
  DWORD start = ::GetTickCount();
  Hover(m_menu, 1005);
  EXPECT_TRUE(m_entry->GetState() & BKS_HOVER);
  ASSERT_TRUE(PumpUntil([&] { return Shown(m_sub); }, 2000));
  EXPECT_GE(::GetTickCount() - start, 250u);  // not before the delay
  RECT item = m_entry->Rect();
  ::MapWindowPoints(m_menu->m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
  RECT sub{};
  ::GetWindowRect(m_sub->m_hWnd, &sub);
  EXPECT_EQ(item.right + m_entry->GetSubmenuGap(), sub.left);
  EXPECT_EQ(item.top + m_entry->GetSubmenuGapY(), sub.top);
  // Into the sub-menu: the entry keeps its look, the sub-menu stays past the close delay.
  Hover(m_sub, 2002);
  EXPECT_TRUE(Item(m_sub, 2002)->GetState() & BKS_HOVER);
  EXPECT_TRUE(m_entry->GetState() & BKS_HOVER);
  PumpFor(450);
  EXPECT_TRUE(Shown(m_sub));
  // Back over the top menu, onto another item: the sub-menu closes after the delay.
  Hover(m_menu, 1007);
  EXPECT_TRUE(Shown(m_sub));
  ASSERT_TRUE(PumpUntil([&] { return !Shown(m_sub); }, 2000));
  EXPECT_FALSE(m_entry->GetState() & BKS_HOVER);
}

TEST_F(ShownMenu, KeepsTheSubmenuWhenThePointerComesBackToItsEntry) {
  Hover(m_menu, 1005);
  ASSERT_TRUE(PumpUntil([&] { return Shown(m_sub); }, 2000));
  Hover(m_menu, 1004);  // the close timer starts
  PumpFor(100);
  Hover(m_menu, 1005);  // back within the delay
  PumpFor(500);
  EXPECT_TRUE(Shown(m_sub));
  EXPECT_TRUE(m_entry->GetState() & BKS_HOVER);
}

TEST_F(ShownMenu, PassingOverTheEntryOpensNothing) {
  Hover(m_menu, 1005);
  PumpFor(100);
  Hover(m_menu, 1006);
  PumpFor(450);
  EXPECT_FALSE(Shown(m_sub));
  // A hidden menu opens nothing either: hiding stops the pending open.
  Hover(m_menu, 1005);
  m_menu->Hide();
  EXPECT_FALSE(HasControlTimer(m_entry, CBkMenuItem::kOpenTimer));
  PumpFor(450);
  EXPECT_FALSE(Shown(m_sub));
}

TEST_F(ShownMenu, ANestedClickClimbsToTheTopOwnerAndHidesBothMenus) {
  Hover(m_menu, 1005);
  ASSERT_TRUE(PumpUntil([&] { return Shown(m_sub); }, 2000));
  Click(m_sub->m_hWnd, Middle(Item(m_sub, 2003)));
  ASSERT_EQ(1u, owner.records.size());
  const BkNotifyRecord& r = owner.records[0];
  EXPECT_EQ(BKN_MENU_COMMAND, r.code);
  EXPECT_EQ(0, r.x);
  EXPECT_EQ(0, r.y);
  EXPECT_EQ(static_cast<IBkWnd*>(m_menu), r.sender);
  EXPECT_EQ(2003, r.data);
  EXPECT_FALSE(Shown(m_sub));
  EXPECT_FALSE(Shown(m_menu));
  EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(ShownMenu, HidingTheMenuHidesItsSubmenuAndLetsThePointerGo) {
  Hover(m_menu, 1003);
  ASSERT_EQ(m_menu->m_hWnd, ::GetCapture());
  m_entry->ShowSubmenu(true);
  ASSERT_TRUE(Shown(m_sub));
  m_menu->Show(false);
  EXPECT_FALSE(Shown(m_sub));
  EXPECT_EQ(nullptr, ::GetCapture());
  EXPECT_FALSE(Item(m_menu, 1003)->GetState() & BKS_HOVER);

  // Focus loss hides a menu the same way.
  m_menu->SetHideOnFocusLoss(1);
  m_menu->Show(true);
  m_entry->ShowSubmenu(true);
  ::SendMessageW(m_menu->m_hWnd, WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(Shown(m_menu));
  EXPECT_FALSE(Shown(m_sub));
}

// One monitor rectangle, whatever the point.
class FixedMonitor : public Glint::IMonitorSource {
 public:
  explicit FixedMonitor(RECT r) : m_rect(r) {}
  bool GetNearest(const RECT&, RECT* monitor, RECT* work) override {
    if (monitor) *monitor = m_rect;
    if (work) *work = m_rect;
    return true;
  }

 private:
  RECT m_rect;
};

struct FlipCase {
  const char* name;
  int right, bottom;     // of the monitor, relative to the item's right and top edges
  bool left, raised;     // opens to the left; raised against the bottom
};

class SubmenuPlacement : public ShownMenu, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(SubmenuPlacement, FlipsAtTheMonitorEdges) {
  RECT item = m_entry->Rect();
  ::MapWindowPoints(m_menu->m_hWnd, nullptr, reinterpret_cast<POINT*>(&item), 2);
  SIZE size{};
  CBkMenu::GetMenuSize(m_sub, &size);
  const int gap = m_entry->GetSubmenuGap(), gapY = m_entry->GetSubmenuGapY();
  RECT monitor{-2000, -2000, item.right + GetParam().right, item.top + GetParam().bottom};
  FixedMonitor monitors(monitor);
  Glint::MonitorUtils::SetMonitorSource(&monitors);
  m_entry->ShowSubmenu(true);
  Glint::MonitorUtils::SetMonitorSource(nullptr);
  RECT sub{};
  ::GetWindowRect(m_sub->m_hWnd, &sub);
  EXPECT_EQ(GetParam().left ? item.left - gap - size.cx : item.right + gap, sub.left);
  EXPECT_EQ(GetParam().raised ? monitor.bottom - gapY - size.cy : item.top + gapY, sub.top);
  EXPECT_EQ(size.cx, sub.right - sub.left);
  EXPECT_EQ(size.cy, sub.bottom - sub.top);
}

// The sub-menu is about 100 wide and 124 high, 2 pixels right of its entry.
INSTANTIATE_TEST_SUITE_P(Table, SubmenuPlacement,
                         ::testing::Values(FlipCase{"Fits", 1000, 1000, false, false},
                                           FlipCase{"RightEdge", 60, 1000, true, false},
                                           FlipCase{"Bottom", 1000, 60, false, true},
                                           FlipCase{"Corner", 60, 60, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A menu built again for every opening keeps its window, and an opening of the same size as
// the last one gets no WM_SIZE: the reader's selection menu deletes its first item each time
// (over an image), and the second opening drew an empty first row where the deleted item had
// been laid out. Every opening must draw what the first drew.
struct RebuildCase {
  const char* name;
  const wchar_t* layout;
};

class RebuiltMenu : public MenuTest, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuiltMenu, DrawsItsFirstRowAtEveryOpeningAfterADeletion) {
  ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  const wchar_t* layout = GetParam().layout;
  CBkMenu* menu = FromFile(layout);
  ASSERT_NE(nullptr, menu->m_hWnd);
  const HWND window = menu->m_hWnd;
  menu->SetHideOnFocusLoss(0);
  dlgtest::Shot first;
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening);
    if (opening) ASSERT_EQ(window, menu->CreateFromXml(layout, m_parent.m_hWnd));
    ASSERT_EQ(1, CBkMenu::DeleteMenuItem(menu, 3001));
    PlacePopupOnMonitor(POINT{100, 50}, menu, 1);
    ASSERT_TRUE(Shown(menu));
    CBkMenuItem* item = Item(menu, 3002);
    const RECT& row = item->Rect();
    EXPECT_EQ(menu->GetBody()->Rect().top, row.top);
    dlgtest::Shot shot = dlgtest::Capture(window);
    // The item's white with its dark caption in the first row.
    EXPECT_TRUE(dlgtest::Near(0xFFFFFFu, shot.At(row.left + 2, row.top + 2)))
        << std::hex << shot.At(row.left + 2, row.top + 2);
    int ink = 0;
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = row.left; x < row.right; ++x) ink += (shot.At(x, y) & 0x808080) == 0 ? 1 : 0;
    EXPECT_GT(ink, 20);
    if (opening == 0) {
      first = shot;
    } else {
      ASSERT_EQ(first.width, shot.width);
      ASSERT_EQ(first.height, shot.height);
      size_t differing = 0;
      for (size_t i = 0; i < shot.pixels.size(); ++i)
        differing += shot.pixels[i] != first.pixels[i] ? 1 : 0;
      EXPECT_EQ(0u, differing);
    }
    menu->Hide();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RebuiltMenu,
    ::testing::Values(RebuildCase{"Unsized", L"layouts\\menu_tall_body.xml"},
                      RebuildCase{"SizedSmaller", L"layouts\\menu_tall_body_sized.xml"}),
    [](const auto& info) { return std::string(info.param.name); });

// A window of tool-bar buttons with tool tips, shown on top at (1100, 300) with its tip window:
// a tip shows only while the window under the pointer is its own.
class TipBar {
 public:
  explicit TipBar(HWND parent) {
    Glint::TinyXml doc;
    EXPECT_TRUE(doc.Parse("<floating pos=\"0,0,160,40\">"
                          "<text id=\"7\" pos=\"0,0,80,40\" tooltip=\"zoom in\">A</text>"
                          "<text id=\"8\" pos=\"80,0,160,40\" tooltip=\"zoom out\">B</text>"
                          "</floating>"));
    window.CreateFromElement(doc.RootElement(), parent);
    ::SetWindowPos(window.m_hWnd, HWND_TOPMOST, kLeft, kTop, 160, 40, SWP_NOACTIVATE);
    window.Show(true);
  }
  ~TipBar() { window.Destroy(); }
  static constexpr int kLeft = 1100, kTop = 300;
  HWND Tip() { return window.GetToolTip(); }
  // The pointer rests on a button until its tip shows (a few tries: a move now and then).
  bool TipComes(int id) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      Hover(id);
      if (PumpUntil([&] { return TipShown(); }, 2000)) return true;
    }
    return false;
  }
  bool TipShown() { return Tip() && ::IsWindowVisible(Tip()); }
  POINT Centre(int id) {
    const RECT& r = window.FindChildById(id)->Rect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The real pointer over a button, and the moves the window hears there.
  void Hover(int id) {
    const POINT client = Centre(id);
    POINT screen = client;
    ::ClientToScreen(window.m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    for (int dx : {0, 1}) ::PostMessageW(window.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x + dx, client.y));
  }
  // A press and release on a button, as the window hears them (a button that opens a menu).
  void Click(int id) {
    const POINT client = Centre(id);
    ::PostMessageW(window.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    ::PostMessageW(window.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
  }
  CBkFloatingWindow window;
};

// A tool tip never stays over an open menu nor shows while one is open; once the menu has
// gone the tips show again.
TEST_F(MenuTest, ToolTipsGiveWayToAnOpenMenu) {
  TipBar bar(m_parent.m_hWnd);
  ASSERT_NE(nullptr, bar.Tip());
  ASSERT_TRUE(bar.TipComes(7)) << "the button's tip shows";
  // The button's press hides the tip; the pointer's next moves on it ask for it again, and the
  // menu opens while that wait runs.
  bar.Click(7);
  bar.Hover(7);
  PumpFor(50);
  CBkMenu* menu = FromFile(L"layouts\\menu_test.xml");
  ASSERT_NE(nullptr, menu->m_hWnd);
  menu->SetHideOnFocusLoss(0);
  // Under the bar, as a button's menu opens.
  PlacePopupOnMonitor(POINT{TipBar::kLeft, TipBar::kTop + 40}, menu, 1);
  ASSERT_TRUE(Shown(menu));
  EXPECT_TRUE(PumpUntil([&] { return !bar.TipShown(); }, 1000)) << "the tip goes when the menu opens";
  // The pointer still on its button, then on the other one, while the menu is open: no tip
  // comes.
  for (int id : {7, 8}) {
    for (int i = 0; i < 4; ++i) {
      bar.Hover(id);
      PumpFor(300);
    }
    PumpUntil([&] { return bar.TipShown(); }, 1500);
    EXPECT_FALSE(bar.TipShown()) << "no tip while the menu is open, button " << id;
  }
  menu->Hide();
  EXPECT_TRUE(bar.TipComes(7)) << "tips show again after the menu";
  ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
}

}  // namespace
