// Placing a popup at a point inside the point's monitor: the alignments as a table, and the
// window placed through the monitor seam (a secondary monitor at negative coordinates).
#include <gtest/gtest.h>

#include "effects/PopupPlacement.h"
#include "glint/MonitorUtils.h"

namespace {

// Checks popup placement in two layers: a table drives PopupPosition as plain arithmetic, then
// hidden windows go through PlacePopupOnMonitor to check the monitor query, the clamping, the
// showing and the stacking order. The monitor source is a shared setting, replaced by a fixed one
// for a single test.
TEST(PopupPlacement, AlignmentsStayInsideTheMonitorAndAboveZero) {
  const RECT monitor{0, 0, 1024, 768};
  // Before clamping, alignment 1 puts the popup's top left corner at the point, 2 its bottom left,
  // 3 its top right, 4 its bottom right. So 2 at (1030, 100) gives (1030, 50), and x is pulled
  // back to 1024 - 100 = 924. Alignment 9 matches none and returns the point unclamped.
  const SIZE size{100, 50};
  struct Case {
    int alignment;
    POINT point;
    POINT at;
  } cases[] = {
      {1, {1014, 100}, {924, 100}},  // 10 pixels left of the right edge: R - w
      {1, {100, 100}, {100, 100}},
      {1, {100, 740}, {100, 718}},
      {2, {1030, 100}, {924, 50}},
      {2, {100, 20}, {100, 0}},
      {3, {50, 100}, {0, 100}},
      {3, {300, 768}, {200, 718}},
      {4, {300, 300}, {200, 250}},
      {4, {20, 20}, {0, 0}},
      {9, {2000, 2000}, {2000, 2000}},
  };
  for (const Case& c : cases) {
    POINT at = PopupPosition(c.point, size, monitor, c.alignment);
    EXPECT_EQ(c.at.x, at.x) << c.alignment << " " << c.point.x;
    EXPECT_EQ(c.at.y, at.y) << c.alignment << " " << c.point.y;
  }
}

class SecondaryLeft : public Glint::IMonitorSource {
 public:
  bool GetNearest(const RECT& around, RECT* monitor, RECT* work) override {
    asked = around;
    RECT left{-1280, -200, 0, 824};
    if (monitor) *monitor = left;
    if (work) *work = RECT{-1280, -200, 0, 800};
    return true;
  }
  RECT asked{};
};

TEST(PopupPlacement, PlacesTheWindowOnTheNearestMonitorClampedToZero) {
  SecondaryLeft monitors;
  Glint::MonitorUtils::SetMonitorSource(&monitors);
  HWND popup = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, popup);
  // Alignment 4 alone would give (-1370, -240), beyond the monitor's corner at (-1280, -200); the
  // floor at zero then leaves (0, 0).
  PlacePopupOnMonitor(POINT{-1270, -190}, popup, SIZE{100, 50}, 4);
  EXPECT_EQ(-1270, monitors.asked.left);
  EXPECT_EQ(-189, monitors.asked.bottom);
  RECT r;
  ::GetWindowRect(popup, &r);
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(100, r.right - r.left);
  EXPECT_TRUE(::IsWindowVisible(popup));
  PlacePopupOnMonitor(POINT{0, 0}, nullptr, SIZE{1, 1}, 1);  // no window: nothing
  ::DestroyWindow(popup);
  // The source is a local of this test, so the shared pointer must not outlive it.
  Glint::MonitorUtils::SetMonitorSource(nullptr);
}

// Whether `upper` lies above `lower` among the top-level windows.
bool Above(HWND upper, HWND lower) {
  // GW_HWNDNEXT steps down the stacking order, so meeting `lower` on the way proves `upper` is
  // above it.
  for (HWND w = ::GetWindow(upper, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT))
    if (w == lower) return true;
  return false;
}

TEST(PopupPlacement, APopupShownAgainComesAboveWindowsShownSince) {
  HWND popup = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
  HWND later = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, popup);
  ASSERT_NE(nullptr, later);
  PlacePopupOnMonitor(POINT{0, 0}, popup, SIZE{40, 40}, 1);
  ::ShowWindow(popup, SW_HIDE);
  ::SetWindowPos(later, HWND_TOP, 0, 0, 40, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  // Without this precondition the last check could pass even if the second placement raised
  // nothing.
  ASSERT_TRUE(Above(later, popup));
  PlacePopupOnMonitor(POINT{0, 0}, popup, SIZE{40, 40}, 1);
  EXPECT_TRUE(Above(popup, later));
  ::DestroyWindow(later);
  ::DestroyWindow(popup);
}

}  // namespace
