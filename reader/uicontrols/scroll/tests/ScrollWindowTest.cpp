// The scroll bar in a real host window under the virtual display: real mouse input drags the
// thumb and holds a track press while the host's timers repeat it; pixels through PrintWindow.
#include <gtest/gtest.h>

#include <functional>

#include "ScrollFixtures.h"
#include "TestHost.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSplit.h"
#include "ctl/ControlTimers.h"

namespace {

using scrolltest::CAnsweringOwner;
using scrolltest::Button;
using scrolltest::PumpUntil;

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
  static const int kLeft = 1530, kTop = 40;
  scrolltest::CRoutingHost host;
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

namespace {

using scrolltest::Button;
using scrolltest::PumpUntil;

// A splitter filling a 300 x 200 host: panes C0E0C0 and E0C0C0, a 10-pixel bar 606060 whose
// top 10 pixels are its button.
class SplitWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    scrolltest::RegisterScrollCreators();
    layout = std::make_unique<scrolltest::CLoaded>(
        "<div><split id=\"5\" pos=\"0,0,-0,-0\" split_width=\"10\" left_defaut=\"100\" "
        "expand=\"1\"><split_left crbg=\"C0E0C0\"/><split_mid sizewe=\"1\" crbg=\"606060\">"
        "<imgbtn pos=\"0,0,-0,10\"/></split_mid><split_right crbg=\"E0C0C0\"/></split></div>");
    ASSERT_NE(nullptr, layout->Root());
    host.root = layout->Root();
    host.SetRoot(layout->Root());
    HWND window = host.CreateHost(300, 200, kLeft, kTop);
    ASSERT_NE(nullptr, window);
    ::SetWindowPos(window, HWND_TOPMOST, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(window);
    layout->Root()->AttachHost(window, nullptr);
    layout->Place(300, 200);
    split = dynamic_cast<CBkSplit*>(layout->Root()->FindChildById(5));
    ASSERT_NE(nullptr, split);
    split->SetNotify(&owner);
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
  int BarLeft() const { return split->Bar()->Rect().left; }

  static const int kLeft = 1200, kTop = 420;
  scrolltest::CRoutingHost host;
  std::unique_ptr<scrolltest::CLoaded> layout;
  CBkSplit* split = nullptr;
  CAnsweringOwner owner;
};

const DWORD kLeftPane = 0xC0E0C0, kRightPane = 0xE0C0C0, kBar = 0x606060;

// Background fills may round a channel by one.
bool Near(DWORD a, DWORD b) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

TEST_F(SplitWindowTest, DragTheBarThenCollapseAndRestore) {
  EXPECT_TRUE(Near(kBar, PixelAt(105, 100)));
  EXPECT_TRUE(Near(kRightPane, PixelAt(150, 100)));
  MoveTo(105, 100);
  Button(MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(PumpUntil([&] { return split->Dragging(); }, 3000));
  MoveTo(205, 100);
  ASSERT_TRUE(PumpUntil([&] { return BarLeft() == 200; }, 3000)) << BarLeft();
  MoveTo(900, 100);  // far outside the window: the bar stops at the splitter's edge
  ASSERT_TRUE(PumpUntil([&] { return BarLeft() == 290; }, 3000)) << BarLeft();
  MoveTo(205, 100);  // back where it was grabbed: the bar follows again
  ASSERT_TRUE(PumpUntil([&] { return BarLeft() == 200; }, 3000)) << BarLeft();
  Button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return !split->Dragging(); }, 3000));
  EXPECT_TRUE(Near(kLeftPane, PixelAt(150, 100)));
  EXPECT_TRUE(Near(kBar, PixelAt(205, 100)));

  MoveTo(205, 5);  // the button
  Button(MOUSEEVENTF_LEFTDOWN);
  Button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return BarLeft() == 0; }, 3000)) << BarLeft();
  EXPECT_TRUE(Near(kRightPane, PixelAt(150, 100)));
  MoveTo(5, 5);
  Button(MOUSEEVENTF_LEFTDOWN);
  Button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return BarLeft() == 200; }, 3000)) << BarLeft();
  EXPECT_TRUE(Near(kLeftPane, PixelAt(150, 100)));
  EXPECT_EQ((std::vector<uint32_t>{BKN_SPLIT_COLLAPSE, BKN_SPLIT_RESTORE}), owner.Codes());
}

TEST_F(SplitWindowTest, AReleaseOutsideTheWindowEndsTheDrag) {
  // The pointer leaves the window with the button down. A window another test program shows
  // meanwhile can take the pointer from ours; then the drag is tried again from the start.
  bool followed = false;
  for (int attempt = 0; attempt < 3 && !followed; ++attempt) {
    ASSERT_EQ(100, BarLeft());
    MoveTo(105, 100);
    Button(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return split->Dragging(); }, 3000));
    MoveTo(150, 400);
    followed = PumpUntil([&] { return BarLeft() == 145; }, 3000);
    if (followed) break;
    Button(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return !split->Dragging(); }, 3000));
  }
  ASSERT_TRUE(followed) << BarLeft();
  Button(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(PumpUntil([&] { return !split->Dragging(); }, 3000));
  MoveTo(250, 100);
  bktest::CTestHost::Pump();
  EXPECT_EQ(145, BarLeft());
  EXPECT_EQ(nullptr, ::GetCapture());
}

}  // namespace
