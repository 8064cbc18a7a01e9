// The image button: its state index, size, keys, containers and the repeat timer's lifetime as
// tables, then its modes driven by real mouse input in a host window.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "Doubles.h"
#include "InputHost.h"
#include "PictureTestSupport.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/ControlTimers.h"

namespace {

using pictest::AddSkin;
using pictest::ColorOf;

// Every record of one sender.
std::vector<BkNotifyRecord> From(const bktest::CTestOwner& owner, IBkWnd* sender, uint32_t code) {
  // Matches need both the sender and the code. The copies keep their order of arrival, so back()
  // is the newest one and size() counts that event since the records were last cleared.
  std::vector<BkNotifyRecord> out;
  for (const BkNotifyRecord& r : owner.records)
    if (r.sender == sender && r.code == code) out.push_back(r);
  return out;
}

// Sets the state flags directly and checks the index twice: as SkinIndex returns it, and as the
// value the skin received when the button was painted.
TEST(ImageButtonRules, StateIndexFollowsThePriorityAndExactlyCheckedDrawsFour) {
  struct Case {
    uint32_t state;
    uint32_t expected;
  };
  // Disabled beats pressed, and pressed beats hover. Checked gives 4 only when it is the sole
  // flag; with hover it drops to 1. Disabled gives image 3 plus the flag 0x10, which makes 0x13.
  const Case cases[] = {
      {0, 0},
      {BKS_HOVER, 1},
      {BKS_HOVER | BKS_PRESSED, 2},
      {BKS_CHECKED, 4},
      {BKS_CHECKED | BKS_HOVER, 1},
      {BKS_CHECKED | BKS_PRESSED, 2},
      {BKS_DISABLED, 3 + 0x10},
      {BKS_DISABLED | BKS_CHECKED, 3 + 0x10},
      {BKS_DISABLED | BKS_HOVER | BKS_PRESSED, 3 + 0x10},
  };
  auto* skin = AddSkin("btn-index", SIZE{0, 0});
  CBkImageBtnWnd button;
  button.SetAttribute("skin", "btn-index", 1);
  RECT r{0, 0, 10, 10};
  button.SetRect(&r);
  for (const Case& c : cases) {
    button.SetState(c.state);
    EXPECT_EQ(c.expected, button.SkinIndex()) << std::hex << c.state;
    MemoryDc dc;
    pictest::PaintInto(&button, RECT{0, 0, 10, 10}, &dc);
    ASSERT_FALSE(skin->calls.empty());
    // The last call is the one from this round's paint, since the skin goes on collecting calls
    // across the cases.
    EXPECT_EQ(c.expected, skin->calls.back().value);
  }
}

// Only the flag is added and the image number stays: 0 becomes 0x10, whereas a button disabled by
// its own state gives 0x13.
TEST(ImageButtonRules, ADisabledAncestorAddsTheDisabledFlag) {
  pictest::RegisterPictureCreators();
  CBkWnd* root = bktest::LoadLayout("<div><imgbtn id=\"3\" skin=\"btn-index\"/></div>");
  ASSERT_NE(nullptr, root);
  auto* button = static_cast<CBkImageBtnWnd*>(root->FindChildById(3));
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(0u, button->SkinIndex());
  root->SetDisable(TRUE);
  EXPECT_EQ(0x10u, button->SkinIndex());
  // The root is released before the pool takes it back; the button goes with its tree and must not
  // be used after this.
  root->Release();
  CBkObjectPool::Instance().Recycle(root);
}

// The skin is 30 wide with a height of 0, so one case covers both the width that is taken over and
// the height that is not.
TEST(ImageButtonRules, TwoValuePositionsTakeTheSkinsNaturalSize) {
  AddSkin("btn-natural", SIZE{30, 0});
  struct Case {
    const char* pos;
    SIZE expected;
  };
  const Case cases[] = {
      {"5,5", {30, 50}},           // two values: the natural width, the height stays
      {"5,5,25,45", {20, 40}},     // four values: the layout's size
  };
  for (const Case& c : cases) {
    CBkImageBtnWnd button;
    button.SetAttribute("skin", "btn-natural", 1);
    button.SetAttribute("pos", c.pos, 1);
    // The size offered by the layout. Four values override it: 25 - 5 gives a width of 20 and 45 -
    // 5 a height of 40.
    SIZE s{100, 50};
    button.CalcSize(&s);
    EXPECT_EQ(c.expected.cx, s.cx) << c.pos;
    EXPECT_EQ(c.expected.cy, s.cy) << c.pos;
  }
}

TEST(ImageButtonRules, TypesAreWordsAndPushAndSwitchKeepTheirDownState) {
  CBkImageBtnWnd button;
  // An unknown word is refused and leaves the type at its former value, here the default.
  EXPECT_EQ(E_FAIL, button.SetAttribute("type", "toggle", 1));
  EXPECT_EQ(CBkImageBtnWnd::kNormal, button.GetType());
  EXPECT_EQ(1, button.SetAttribute("type", "switch", 1));
  RECT r{0, 0, 20, 20};
  button.SetRect(&r);
  bktest::CTestOwner owner;
  button.SetNotify(&owner);
  // A switch changes on the press, not on the release: the first press turns it on, the second off
  // and the third on again, so even values of i expect 1.
  for (int i = 0; i < 3; ++i) {
    button.OnLButtonDown(0, 5, 5);
    button.OnLButtonUp(0, 5, 5, 1);
    EXPECT_EQ(i % 2 == 0 ? 1 : 0, button.GetDownState());
    EXPECT_EQ(i % 2 == 0, (button.GetState() & BKS_PRESSED) != 0) << i;  // survives the up
  }
  // Each press and each release is reported, whether the switch went on or off.
  EXPECT_EQ(3u, From(owner, &button, WM_LBUTTONUP).size());
  EXPECT_EQ(3u, From(owner, &button, WM_LBUTTONDOWN).size());

  CBkImageBtnWnd push;
  push.SetAttribute("type", "push", 1);
  push.SetRect(&r);
  // Unlike the switch, a push button loses its pressed look when the mouse button comes up.
  push.OnLButtonDown(0, 5, 5);
  EXPECT_EQ(1, push.GetDownState());
  EXPECT_NE(0u, push.GetState() & BKS_PRESSED);
  push.OnLButtonUp(0, 5, 5, 1);
  EXPECT_EQ(0u, push.GetState() & BKS_PRESSED);
}

// An up notification stands for the click, so each sequence here must leave none behind. All the
// calls go straight to the handlers and need no host window.
TEST(ImageButtonRules, NoClickWithoutADownOnItOrOutsideOrWhenDisabled) {
  CBkImageBtnWnd button;
  RECT r{0, 0, 20, 20};
  button.SetRect(&r);
  bktest::CTestOwner owner;
  button.SetNotify(&owner);
  button.OnLButtonUp(0, 5, 5, 1);  // no down on it
  button.OnLButtonDown(0, 5, 5);
  button.OnLButtonUp(0, 50, 5, 1);  // released outside
  button.OnLButtonDown(0, 5, 5);
  button.OnLButtonUp(0, 5, 5, 0);  // not a reporting release
  button.OnLButtonUp(0, 5, 5, 1);  // the mark went with the last up
  EXPECT_TRUE(From(owner, &button, WM_LBUTTONUP).empty());
  // From here on neither a press nor a release may add a record, which is why the total is
  // compared and not only the clicks.
  button.SetDisable(TRUE);
  button.OnLButtonDown(0, 5, 5);
  button.OnLButtonUp(0, 5, 5, 1);
  EXPECT_EQ(2u, owner.records.size());  // the two downs before, nothing since
}

// The parent stays silent only if it has click-done-sub and the child under the cursor is an image
// button that took the click. The second case drops the attribute and the third replaces the child
// with another kind of control; in both the parent reports.
TEST(ImageButtonRules, AChildButtonsClickIsTheClickUnderClickDoneSub) {
  pictest::RegisterPictureCreators();
  struct Case {
    const char* layout;
    bool parentReports;
  };
  const Case cases[] = {
      {"<imgbtn id=\"1\" pos=\"0,0,100,100\" click-done-sub=\"1\">"
       "<imgbtn id=\"2\" pos=\"10,10,50,50\"/></imgbtn>", false},
      {"<imgbtn id=\"1\" pos=\"0,0,100,100\">"
       "<imgbtn id=\"2\" pos=\"10,10,50,50\"/></imgbtn>", true},
      {"<imgbtn id=\"1\" pos=\"0,0,100,100\" click-done-sub=\"1\">"
       "<ctl id=\"2\" pos=\"10,10,50,50\"/></imgbtn>", true},
  };
  for (const Case& c : cases) {
    CBkWnd* parent = bktest::LoadLayout(c.layout);
    ASSERT_NE(nullptr, parent);
    WINDOWPOS pos{};
    pos.cx = pos.cy = 100;
    // The children need a layout before the mouse calls: the point 20,20 used below lies in the
    // child's area from 10 to 50 as well as in the parent's.
    parent->Move(&pos);
    CBkWnd* child = parent->FindChildById(2);
    ASSERT_NE(nullptr, child);
    bktest::CTestOwner owner;
    parent->SetNotify(&owner);
    child->SetNotify(&owner);
    // Only the test control has an answer that can be set; an image button keeps its own, so the
    // cast is null for it.
    if (auto* t = dynamic_cast<bktest::CTestControl*>(child)) t->upAnswer = 0;
    parent->OnLButtonDown(0, 20, 20);
    parent->OnLButtonUp(0, 20, 20, 1);
    EXPECT_EQ(c.parentReports, !From(owner, parent, WM_LBUTTONUP).empty()) << c.layout;
    parent->Release();
    CBkObjectPool::Instance().Recycle(parent);
  }
}

// Enter depends on accept alone, while Space needs both the focus and the space attribute. A
// disabled button still answers 1 to Space but sends no click. The letter has no pressed child to
// go to and gives 0.
TEST(ImageButtonRules, EnterAndSpaceClickWithData13OtherKeysGoToThePressedChild) {
  struct Case {
    UINT key;
    int accept, focus, space, disabled;
    int result;
    bool clicked;
  };
  const Case cases[] = {
      {VK_RETURN, 1, 0, 1, 0, 1, true},  {VK_RETURN, 0, 0, 1, 0, 0, false},
      {VK_SPACE, 0, 1, 1, 0, 1, true},   {VK_SPACE, 0, 0, 1, 0, 0, false},
      {VK_SPACE, 0, 1, 0, 0, 0, false},  {VK_SPACE, 0, 1, 1, 1, 1, false},
      {'A', 1, 1, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    CBkImageBtnWnd button;
    bktest::CTestOwner owner;
    button.SetNotify(&owner);
    button.SetAccept(c.accept);
    button.SetAttribute("space", c.space ? "1" : "0", 1);
    if (c.focus) button.SetFocus();
    if (c.disabled) button.SetDisable(TRUE);
    // Setting up focus and the disabled state may leave records of its own; only those of the key
    // press should count.
    owner.records.clear();
    EXPECT_EQ(c.result, button.OnKeyDown(c.key, 1, 0)) << c.key;
    auto clicks = From(owner, &button, WM_LBUTTONUP);
    EXPECT_EQ(c.clicked, !clicks.empty()) << c.key << " accept " << c.accept;
    if (!clicks.empty()) {
      // A key click carries 13 as its data for Space as well as for Enter, and x is 0 because no
      // mouse position belongs to it.
      EXPECT_EQ(13, clicks[0].data);
      EXPECT_EQ(0, clicks[0].x);
    }
  }
}

// Both notifications arrive in both runs; hover_parent only decides whether the hover flag
// outlasts the leave.
TEST(ImageButtonRules, EnterAndLeaveReportAndHoverParentKeepsTheHover) {
  for (int hoverParent = 0; hoverParent < 2; ++hoverParent) {
    CBkImageBtnWnd button;
    bktest::CTestOwner owner;
    button.SetNotify(&owner);
    button.SetAttribute("hover_parent", hoverParent ? "1" : "0", 1);
    button.OnMouseEnter();
    EXPECT_NE(0u, button.GetState() & BKS_HOVER);
    button.OnMouseLeave();
    EXPECT_EQ(hoverParent != 0, (button.GetState() & BKS_HOVER) != 0);
    ASSERT_EQ(2u, owner.records.size());
    EXPECT_EQ(BKN_IMGBTN_MOUSEENTER, owner.records[0].code);
    EXPECT_EQ(BKN_IMGBTN_MOUSELEAVE, owner.records[1].code);
  }
}

// ---- the repeat timer's lifetime

class RepeatTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    pictest::RegisterPictureCreators();
    ASSERT_TRUE(host.CreateHidden(100, 100));
  }
  // Returns a pool button that is held down with its repeat timer running, checked before it is
  // handed out. The owner passed in must outlive the notifications, and the caller has to end the
  // hold.
  CBkImageBtnWnd* Held(bktest::CTestOwner* owner) {
    auto* b = static_cast<CBkImageBtnWnd*>(CBkObjectPool::Instance().CreateByTag("imgbtn"));
    b->SetHostHwnd(host.m_hWnd);
    b->SetAttribute("short-clicks", "1", 1);
    RECT r{-100000, -100000, 100000, 100000};  // wherever the cursor is, it is inside
    b->SetRect(&r);
    b->SetNotify(owner);
    b->OnLButtonDown(0, 5, 5);
    EXPECT_TRUE(HasControlTimer(b, 0));
    return b;
  }
  bktest::CTestHost host;
};

// Each way to end a hold is tried on a button of its own, since the timer must be gone right after
// the call and not only at a later tick.
TEST_F(RepeatTimer, DiesWithTheUpResetReleaseAndDestruction) {
  bktest::CTestOwner owner;
  CBkImageBtnWnd* b = Held(&owner);
  // The last argument 0 makes this a release that reports no click, yet it has to stop the timer
  // all the same.
  b->OnLButtonUp(0, 5, 5, 0);
  EXPECT_FALSE(HasControlTimer(b, 0));
  b = Held(&owner);
  b->Release();
  EXPECT_FALSE(HasControlTimer(b, 0));
  b = Held(&owner);
  CBkObjectPool::Instance().Recycle(b);  // Reset
  EXPECT_FALSE(HasControlTimer(b, 0));
  // A recycled button hears no tick and tells its old owner nothing.
  owner.records.clear();
  // The input test below expects the first repeat at about 400 ms, so 600 ms would show a timer
  // that had survived.
  pictest::PumpFor(600);
  EXPECT_TRUE(owner.records.empty());
  // Made with new and not by the pool, so that delete runs the destructor, the one way out not yet
  // covered.
  auto* own = new CBkImageBtnWnd();
  own->SetHostHwnd(host.m_hWnd);
  own->SetAttribute("short-clicks", "1", 1);
  own->OnLButtonDown(0, 5, 5);
  // Kept only as the key for the timer lookup; it is not dereferenced after the delete.
  const void* address = own;
  delete own;
  EXPECT_FALSE(HasControlTimer(address, 0));
  pictest::PumpFor(500);  // a tick for the freed button would crash here
}

TEST_F(RepeatTimer, ADisabledButtonStopsItsTimerAtTheNextTick) {
  bktest::CTestOwner owner;
  CBkImageBtnWnd* b = Held(&owner);
  owner.records.clear();
  b->SetDisable(TRUE);
  // Disabling does not have to stop the timer itself; the next tick does, so the test pumps
  // messages until it is gone.
  EXPECT_TRUE(pictest::PumpUntil([&] { return !HasControlTimer(b, 0); }, 3000));
  // That last tick must not send a click on its way out.
  EXPECT_TRUE(owner.records.empty());
  b->Release();
  CBkObjectPool::Instance().Recycle(b);
}

// ---- real input

class ImageButtonInput : public ::testing::Test {
 protected:
  void SetUp() override {
    pictest::RegisterPictureCreators();
    // One colour for each state index, so a pixel tells the state: grey normal, yellow hover, red
    // pressed, black disabled, blue checked.
    AddSkin("btn-states", SIZE{0, 0},
            {RGB(128, 128, 128), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 0, 255)});
    HWND w = host.CreateHost(200, 120, 1300, 950);
    ASSERT_TRUE(w);
    ::SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  }
  void TearDown() override {
    if (root) {
      host.Attach(root);  // keeps the host's pointer valid until the window goes
      root->Release();
      CBkObjectPool::Instance().Recycle(root);
    }
  }
  // Loads a single button covering 20,20 to 100,80 with the given attributes added to its tag. In
  // these tests 60,50 is therefore its middle and 150,100 lies outside it. The root is kept in the
  // fixture so that TearDown can release it.
  CBkImageBtnWnd* Load(const char* attributes) {
    std::string xml = std::string("<div><imgbtn id=\"5\" pos=\"20,20,100,80\" skin=\"btn-states\" ") +
                      attributes + "/></div>";
    root = bktest::LoadLayout(xml.c_str(), host.m_hWnd);
    EXPECT_NE(nullptr, root);
    host.Attach(root);
    auto* b = static_cast<CBkImageBtnWnd*>(root->FindChildById(5));
    b->SetNotify(&owner);
    return b;
  }
  COLORREF PixelAt(int x, int y) {
    int w = 0, h = 0;
    std::vector<DWORD> shot = host.Print(&w, &h);
    // The picture comes row by row, so y * w + x finds the pixel; both coordinates must lie inside
    // it.
    return ColorOf(shot[static_cast<size_t>(y * w + x)]);
  }
  pictest::CInputHost host;
  CBkWnd* root = nullptr;
  bktest::CTestOwner owner;
};

TEST_F(ImageButtonInput, HeldOverItRepeatsAfterThreeQuietTicksAndClicksOnceMoreAtTheUp) {
  CBkImageBtnWnd* b = Load("short-clicks=\"1\"");
  pictest::MoveCursor(host.ScreenOf(60, 50));
  // Lets the mouse move reach the button before the press is sent.
  pictest::PumpFor(50);
  std::vector<std::chrono::steady_clock::time_point> at;
  size_t seen = 0;
  auto start = std::chrono::steady_clock::now();
  pictest::LeftButton(true);
  ASSERT_TRUE(pictest::PumpUntil([&] { return !From(owner, b, WM_LBUTTONDOWN).empty(); }, 3000));
  // The clock starts again once the press has been seen, so the time the input took to arrive does
  // not count towards the first repeat.
  start = std::chrono::steady_clock::now();
  pictest::PumpUntil([&] {
    auto ups = From(owner, b, WM_LBUTTONUP);
    // Each new click gets the time at which the loop noticed it; the loop ends one second after
    // the press.
    for (; seen < ups.size(); ++seen) at.push_back(std::chrono::steady_clock::now());
    return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1000);
  }, 5000);
  // Taken before the button is let go, so these are the clicks made by the timer alone.
  size_t ticks = From(owner, b, WM_LBUTTONUP).size();
  pictest::LeftButton(false);
  ASSERT_TRUE(pictest::PumpUntil([&] { return From(owner, b, WM_LBUTTONUP).size() > ticks; }, 3000));
  // About seven ticks (400 ms ... 1000 ms); timers come late under load, never early.
  EXPECT_GE(ticks, 2u);
  // Clicks at 400, 500 and so on up to 1000 ms make seven; the limit of 8 leaves room for one
  // more.
  EXPECT_LE(ticks, 8u);
  ASSERT_FALSE(at.empty());
  // The quiet ticks must have passed first: the click is due at about 400 ms, and anything under
  // 290 ms is too early.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(at[0] - start).count(), 290);
  auto ups = From(owner, b, WM_LBUTTONUP);
  EXPECT_EQ(ticks + 1, ups.size());  // the release inside clicks once more
  // The click from the release carries the cursor position in the host's coordinates, the same
  // point the cursor was moved to.
  EXPECT_EQ(60, ups.back().x);
  EXPECT_EQ(50, ups.back().y);
  EXPECT_FALSE(HasControlTimer(b, 0));
}

TEST_F(ImageButtonInput, DraggedOutsideWhileHeldTheTicksSayNothingAndTheUpIsNoClick) {
  CBkImageBtnWnd* b = Load("short-clicks=\"1\"");
  pictest::MoveCursor(host.ScreenOf(60, 50));
  pictest::PumpFor(50);
  pictest::LeftButton(true);
  ASSERT_TRUE(pictest::PumpUntil([&] { return !From(owner, b, WM_LBUTTONDOWN).empty(); }, 3000));
  pictest::MoveCursor(host.ScreenOf(150, 100));
  // Longer than the 400 ms after which a button held inside would have begun to click, so silent
  // ticks must have run by now.
  pictest::PumpFor(700);
  EXPECT_TRUE(HasControlTimer(b, 0));  // it keeps running until the button comes up
  pictest::LeftButton(false);
  pictest::PumpUntil([&] { return !HasControlTimer(b, 0); }, 3000);
  // Gives a late click time to arrive, as the next check looks for something that must not happen.
  pictest::PumpFor(50);
  EXPECT_TRUE(From(owner, b, WM_LBUTTONUP).empty());
}

TEST_F(ImageButtonInput, ASwitchTogglesItsPressedLookOnEveryPressAndClicksOnEachUp) {
  CBkImageBtnWnd* b = Load("type=\"switch\"");
  pictest::MoveCursor(host.ScreenOf(60, 50));
  pictest::PumpFor(50);
  // The cursor stays on the button, so switching it off shows the hover colour and not the normal
  // one.
  const COLORREF expected[] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(255, 0, 0)};
  for (int i = 0; i < 3; ++i) {
    pictest::LeftButton(true);
    // The records are never cleared here, so round i waits for i + 1 presses, and for as many
    // releases below. The next input goes out only after the last has been handled.
    ASSERT_TRUE(pictest::PumpUntil(
        [&] { return From(owner, b, WM_LBUTTONDOWN).size() == static_cast<size_t>(i + 1); }, 3000));
    pictest::LeftButton(false);
    ASSERT_TRUE(pictest::PumpUntil(
        [&] { return From(owner, b, WM_LBUTTONUP).size() == static_cast<size_t>(i + 1); }, 3000))
        << i << " " << owner.records.size() << " " << (owner.records.empty() ? 0 : owner.records.back().code);
    // Leaves time for the repaint before the pixel is read.
    pictest::PumpFor(30);
    // On: pressed (red); off: only hovered (yellow).
    EXPECT_EQ(expected[i], PixelAt(60, 50)) << i;
    EXPECT_EQ(i % 2 == 0 ? 1 : 0, b->GetDownState());
  }
  // Outside the button the window must still be white: its painting keeps to its own rectangle.
  EXPECT_EQ(RGB(255, 255, 255), PixelAt(150, 100));
}

}  // namespace
