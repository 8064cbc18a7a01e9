// Window placement on the nearest monitor, with the monitor queries replaced by a fixed screen.
#include <gtest/gtest.h>

#include <vector>

#include "glint/MonitorUtils.h"

namespace {

using Glint::MonitorUtils;

// One monitor of 1000 x 800 whose work area leaves 40 pixels for a task bar at the bottom.
class FixedScreen : public Glint::IMonitorSource {
 public:
  bool GetNearest(const RECT& around, RECT* monitor, RECT* work) override {
    // Keeps only the latest query, for tests that check which rectangle was passed on.
    asked = around;
    if (monitor) *monitor = {0, 0, 1000, 800};
    if (work) *work = {0, 0, 1000, 760};
    return true;
  }
  RECT asked = {};
};

class Placement : public ::testing::Test {
 protected:
  // The source is a plain pointer to a fixture member, so TearDown takes it out again before the
  // fixture is destroyed.
  void SetUp() override { MonitorUtils::SetMonitorSource(&m_screen); }
  void TearDown() override {
    // Destroying an owner also destroys the windows it owns, so a later call for one of those
    // simply fails.
    for (HWND w : m_windows) ::DestroyWindow(w);
    MonitorUtils::SetMonitorSource(nullptr);
  }
  // STATIC is a system class and needs no registration. WS_POPUP lets the parent argument act as
  // owner and adds no frame. Windows start hidden, so a test that finds one visible knows that
  // MonitorUtils showed it.
  HWND Make(int x, int y, int w, int h, HWND owner = nullptr) {
    HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, x, y, w, h, owner,
                                    nullptr, nullptr, nullptr);
    m_windows.push_back(window);
    return window;
  }
  static RECT Rect(HWND window) {
    RECT r = {};
    ::GetWindowRect(window, &r);
    return r;
  }
  FixedScreen m_screen;
  std::vector<HWND> m_windows;
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Placement, RectanglesOfTheNearestMonitor) {
  MonitorUtils utils;
  RECT rect = {10, 10, 20, 20};
  utils.GetWorkArea(&rect);
  EXPECT_TRUE(Same({0, 0, 1000, 760}, rect));
  rect = {10, 10, 20, 20};
  utils.GetMonitorRect(&rect);
  EXPECT_TRUE(Same({0, 0, 1000, 800}, rect));
  // Holds the query of GetMonitorRect, the later of the two calls.
  EXPECT_TRUE(Same({10, 10, 20, 20}, m_screen.asked));
}

// In the third case the owner's centre is (950, 730), which puts a 300 x 200 window at (800, 630).
// Its right edge would be 1100 and its bottom 830, so it moves back to 1000 - 300 = 700 and 760 -
// 200 = 560.
TEST_F(Placement, CenterWindowKeepsInsideTheWorkAreaAndAboveZero) {
  struct Case {
    RECT owner;
    SIZE size;
    POINT expected;
  } cases[] = {
      {{100, 100, 500, 400}, {200, 100}, {200, 200}},   // plain centre
      {{0, 100, 200, 200}, {400, 300}, {0, 0}},         // larger than its owner at the left edge
      {{900, 700, 1000, 760}, {300, 200}, {700, 560}},  // pushed back from the right and bottom
      {{-50, -50, 10, 10}, {100, 100}, {0, 0}},
  };
  for (const Case& c : cases) {
    HWND owner =
        Make(c.owner.left, c.owner.top, c.owner.right - c.owner.left, c.owner.bottom - c.owner.top);
    HWND window = Make(5, 5, c.size.cx, c.size.cy, owner);
    // A new object for every case, so that its restore rectangle starts empty.
    MonitorUtils utils;
    utils.CenterWindow(owner, window);
    RECT r = Rect(window);
    EXPECT_EQ(c.expected.x, r.left) << c.owner.left;
    EXPECT_EQ(c.expected.y, r.top) << c.owner.left;
    EXPECT_EQ(c.size.cx, r.right - r.left);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_TRUE(Same(r, utils.RestoreRect())) << "an empty restore rectangle takes the place";
  }
}

TEST_F(Placement, MaximizeRestoreAndFullScreen) {
  HWND window = Make(50, 60, 300, 200);
  MonitorUtils utils;
  utils.Maximize(window);
  EXPECT_TRUE(utils.IsMaximized());
  // Maximizing fills the work area and leaves the task bar free; FullScreen below covers the whole
  // monitor.
  EXPECT_TRUE(Same({0, 0, 1000, 760}, Rect(window)));
  EXPECT_TRUE(::GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE);
  EXPECT_TRUE(Same({50, 60, 350, 260}, utils.RestoreRect()));
  utils.Restore(window);
  EXPECT_FALSE(utils.IsMaximized());
  EXPECT_FALSE(::GetWindowLongW(window, GWL_STYLE) & WS_MAXIMIZE);
  EXPECT_TRUE(Same({50, 60, 350, 260}, Rect(window)));

  HWND reference = Make(5, 6, 70, 80);
  utils.FullScreen(reference, window);
  EXPECT_TRUE(utils.IsFullScreen());
  EXPECT_TRUE(Same({0, 0, 1000, 800}, Rect(window)));
  // The restore rectangle comes from the reference window, not from the one made full screen.
  EXPECT_TRUE(Same({5, 6, 75, 86}, utils.RestoreRect()));
  utils.Restore(window);
  EXPECT_FALSE(utils.IsFullScreen());
  // Full screen takes the desktop DC only to ask for it; many rounds leave none behind.
  for (int i = 0; i < 2000; ++i) utils.FullScreen(nullptr, window);
  EXPECT_TRUE(utils.IsFullScreen());
}

TEST_F(Placement, AWindowWithoutSizeMaximizesHiddenAndCentresOnItsOwner) {
  HWND owner = Make(100, 100, 400, 300);
  HWND window = Make(0, 0, 0, 0, owner);
  MonitorUtils utils;
  // Stands in for the place of a window that has no size of its own, and so becomes the restore
  // rectangle below.
  utils.SetDefaultRect({10, 20, 110, 220});
  utils.Maximize(window);
  EXPECT_TRUE(Same({10, 20, 110, 220}, utils.RestoreRect()));
  EXPECT_TRUE(::IsWindowVisible(window)) << "centring on the owner shows it";
}

TEST_F(Placement, NotAWindowChangesNothing) {
  MonitorUtils utils;
  HWND gone = Make(0, 0, 10, 10);
  ::DestroyWindow(gone);
  // The handle is already dead, so TearDown must not destroy it again.
  m_windows.clear();
  utils.Maximize(gone);
  utils.FullScreen(nullptr, gone);
  utils.CenterWindow(nullptr, gone);
  utils.Restore(nullptr);
  EXPECT_FALSE(utils.IsMaximized());
  EXPECT_FALSE(utils.IsFullScreen());
  // Even the restore rectangle stays untouched by the calls above.
  EXPECT_TRUE(Same({0, 0, 0, 0}, utils.RestoreRect()));
}

}  // namespace
