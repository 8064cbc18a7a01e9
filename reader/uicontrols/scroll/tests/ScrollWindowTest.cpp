// The scroll bar in a real host window under the virtual display: real mouse input drags the
// thumb and holds a track press while the host's timers repeat it; pixels through PrintWindow.
#include <gtest/gtest.h>

#include <functional>

#include "ScrollFixtures.h"
#include "TestHost.h"
#include "ctl/BkScroll.h"
#include "ctl/ControlTimers.h"
#include "winlayer/MessageMap.h"

namespace {

using scrolltest::CAnsweringOwner;

// The test host routing the mouse to its root as the toolkit's host dialog does: the capture
// at a left press, the release to the root, then the capture ends.
class CRoutingHost : public bktest::CTestHost {
 public:
  WL_BEGIN_MSG_MAP(CRoutingHost)
  WL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMove)
  WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnDown)
  WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnUp)
  WL_CHAIN_MSG_MAP(bktest::CTestHost)
  WL_END_MSG_MAP()

  CBkWnd* root = nullptr;

 private:
  LRESULT OnMove(UINT, WPARAM w, LPARAM l, BOOL&) {
    if (root) root->OnMouseMove(static_cast<UINT>(w), GET_X(l), GET_Y(l));
    return 0;
  }
  LRESULT OnDown(UINT, WPARAM w, LPARAM l, BOOL&) {
    ::SetCapture(m_hWnd);
    if (root) root->OnLButtonDown(static_cast<UINT>(w), GET_X(l), GET_Y(l));
    return 0;
  }
  LRESULT OnUp(UINT, WPARAM w, LPARAM l, BOOL&) {
    if (root) root->OnLButtonUp(static_cast<UINT>(w), GET_X(l), GET_Y(l), 1);
    ::ReleaseCapture();
    return 0;
  }
  static int GET_X(LPARAM l) { return static_cast<short>(LOWORD(l)); }
  static int GET_Y(LPARAM l) { return static_cast<short>(HIWORD(l)); }
};

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > ms) return false;
    bktest::CTestHost::Pump();
    ::Sleep(5);
  }
  return true;
}

void Button(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  ::SendInput(1, &in, sizeof(in));
}

class ScrollWindowTest : public testing::Test {
 protected:
  // A div root of 60 x 300 holding a vertical bar at (20, 0, 40, 300).
  void SetUp() override {
    scrolltest::RegisterScrollCreators();
    layout = std::make_unique<scrolltest::CLoaded>(
        "<div><scroll id=\"7\" pos=\"20,0,40,-0\" scroll_time_lapse=\"0\"/></div>");
    ASSERT_NE(nullptr, layout->Root());
    host.root = layout->Root();
    host.SetRoot(layout->Root());
    HWND window = host.CreateHost(60, 300, kLeft, kTop);
    ASSERT_NE(nullptr, window);
    ::SetWindowPos(window, HWND_TOPMOST, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(window);
    layout->Root()->AttachHost(window, nullptr);
    layout->Place(60, 300);
    bar = dynamic_cast<CBkScroll*>(layout->Root()->FindChildById(7));
    ASSERT_NE(nullptr, bar);
    bar->SetNotify(&owner);
    bar->m_range = 1000;
    bar->SetPage(100);  // thumb 30 pixels, page step 100
    bktest::CTestHost::Pump();
  }
  void TearDown() override {
    if (::GetCapture()) ::ReleaseCapture();
    host.root = nullptr;
    host.SetRoot(nullptr);
    layout.reset();
  }
  void MoveTo(int x, int y) {
    ::SetCursorPos(kLeft + x, kTop + y);
    bktest::CTestHost::Pump();
  }
  DWORD PixelAt(int x, int y) {
    int w = 0, h = 0;
    std::vector<DWORD> shot = host.Print(&w, &h);
    return shot[static_cast<size_t>(y * w + x)];
  }

  // A corner of the screen the other window tests leave free.
  static const int kLeft = 1300, kTop = 700;
  CRoutingHost host;
  std::unique_ptr<scrolltest::CLoaded> layout;
  CBkScroll* bar = nullptr;
  CAnsweringOwner owner;
};

const DWORD kTrack = 0xD1D1BC;  // RGB(209, 209, 188) as the capture's 0xRRGGBB
const DWORD kThumb = 0x302C29;  // RGB(48, 44, 41)

TEST_F(ScrollWindowTest, DragMovesTheThumbAndPaints) {
  EXPECT_EQ(kThumb, PixelAt(30, 10));
  EXPECT_EQ(kTrack, PixelAt(30, 150));
  MoveTo(30, 10);
  Button(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(PumpUntil([&] { return bar->ThumbPressed(); }, 3000));
  // (range - page) x delta / (bar length - thumb length): 900 x 135 / 270 = 450.
  MoveTo(30, 145);
  ASSERT_TRUE(PumpUntil([&] { return bar->m_position == 450; }, 3000)) << bar->m_position;
  MoveTo(30, 900);  // outside the window: the capture keeps the drag going
  ASSERT_TRUE(PumpUntil([&] { return bar->m_position == 900; }, 3000)) << bar->m_position;
  Button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return !bar->ThumbPressed(); }, 3000));
  EXPECT_EQ(BKN_VSCROLL, owner.records.back().code);
  EXPECT_EQ(900, owner.records.back().data);
  EXPECT_EQ(kThumb, PixelAt(30, 290));
  EXPECT_EQ(kTrack, PixelAt(30, 10));
}

TEST_F(ScrollWindowTest, HeldTrackPressRepeatsUntilTheThumbReachesTheCursor) {
  MoveTo(30, 200);
  Button(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(PumpUntil([&] { return bar->m_position == 100; }, 3000));  // the press itself
  // The timer pages on every 100 ms until the thumb holds the cursor at y 200.
  ASSERT_TRUE(PumpUntil([&] { return !bar->RepeatArmed(); }, 5000)) << bar->m_position;
  RECT thumb = bar->ThumbRect();
  EXPECT_TRUE(::PtInRect(&thumb, POINT{30, 200}));
  EXPECT_EQ(600, bar->m_position);
  int pages = 0;
  for (const BkNotifyRecord& r : owner.records)
    if (r.code == BKN_SCROLL_PAGEDOWN) ++pages;
  EXPECT_EQ(6, pages);
  Button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return bar->PressedPart() == CBkScroll::kNone; }, 3000));
  EXPECT_FALSE(HasControlTimer(bar, CBkScroll::kRepeatTimer));
}

}  // namespace
