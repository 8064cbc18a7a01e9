// The image: its sub value and size, and the frame rule of an animated skin as tables; the
// animation of the test theme's four-frame GIF on a host window.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Doubles.h"
#include "InputHost.h"
#include "PictureTestSupport.h"
#include "SkinTestSupport.h"
#include "bk/BkPools.h"
#include "ctl/BkImageWnd.h"
#include "ctl/ControlTimers.h"
#include "ctl/GifSteps.h"
#include "ctl/ImageSkins.h"
#include "ctl/ThemeResources.h"
#include "ctl/BkImageBtnWnd.h"
#include "ctl/BkImageListHWnd.h"
#include "ctl/BkProgress.h"

namespace {

using pictest::AddSkin;

// A result equal to the count means the run is over. With four frames, frame 3 goes to 0 when
// repeating but to 4 when playing once, and 4 then stays 4. The repeat-frame mode jumps to its
// target only if that frame exists: 2 is taken, while 9 and -1 end the run at 4, as the unknown
// mode 77 does. An empty picture and a negative current frame both give 0.
TEST(GifSteps, TheFrameAfterTheLastFollowsTheMode) {
  struct Case {
    int current, count, mode, repeatFrame, next;
  };
  const Case cases[] = {
      {0, 4, kBkGifRepeat, 0, 1},       {2, 4, kBkGifRepeat, 0, 3},
      {3, 4, kBkGifRepeat, 0, 0},       {3, 4, kBkGifOnce, 0, 4},
      {4, 4, kBkGifOnce, 0, 4},         {3, 4, kBkGifRepeatFrame, 2, 2},
      {3, 4, kBkGifRepeatFrame, 9, 4},  {3, 4, kBkGifRepeatFrame, -1, 4},
      {0, 0, kBkGifRepeat, 0, 0},       {-5, 4, kBkGifRepeat, 0, 0},
      {3, 4, 77, 0, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.next, NextGifFrame(c.current, c.count, c.mode, c.repeatFrame))
        << c.current << "/" << c.count << " mode " << c.mode;
  }
}

// The stored delay is multiplied by ten, so frame 1 with 20 stays 200 ms. A stored 0 and a frame
// outside the picture both give 0, which is distinct from the default used when there is no delay
// table at all.
TEST(GifSteps, DelaysAreHundredthsTimesTenZeroOutsideAndADefaultWithoutAny) {
  const unsigned delays[] = {10, 20, 0};
  struct Case {
    const unsigned* delays;
    // Kept apart from the frame count because a table may be shorter than the picture. In the last
    // row frame 2 of 3 is valid but only two delays exist, and 0 is expected instead of a read
    // past the table.
    unsigned delayCount;
    int frame, count;
    unsigned ms;
  };
  const Case cases[] = {
      {delays, 3, 0, 3, 100}, {delays, 3, 1, 3, 200}, {delays, 3, 2, 3, 0},
      {delays, 3, 3, 3, 0},   {delays, 3, -1, 3, 0},  {nullptr, 0, 1, 3, kBkGifDefaultDelayMs},
      {delays, 2, 2, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.ms, GifFrameDelayMs(c.delays, c.delayCount, c.frame, c.count)) << c.frame;
}

TEST(Image, DrawsItsSkinWithTheSubValueAndTakesTheNaturalSize) {
  // The pool owns this skin, so the pointer is only borrowed to read the recorded calls and must
  // not be deleted here.
  auto* skin = AddSkin("img-plain", SIZE{24, 12});
  CBkImageWnd image;
  EXPECT_EQ(-1, image.GetSub());
  image.SetAttribute("skin", "img-plain", 1);
  RECT r{2, 3, 40, 30};
  image.SetRect(&r);
  MemoryDc dc;
  pictest::PaintInto(&image, RECT{0, 0, 50, 40}, &dc);
  ASSERT_FALSE(skin->calls.empty());
  // The unset sub value of -1 is passed on as it is, and becomes the largest unsigned number
  // because Draw takes a uint32_t.
  EXPECT_EQ(0xFFFFFFFFu, skin->calls.back().value);
  image.SetSub(3);
  pictest::PaintInto(&image, RECT{0, 0, 50, 40}, &dc);
  EXPECT_EQ(3u, skin->calls.back().value);
  EXPECT_EQ(2, skin->calls.back().rect.left);
  // With a position of two numbers CalcSize replaces the offered 100 x 100 by the skin's natural
  // 24 x 12.
  image.SetAttribute("pos", "1,1", 1);
  SIZE s{100, 100};
  image.CalcSize(&s);
  EXPECT_EQ(24, s.cx);
  EXPECT_EQ(12, s.cy);
  // The caller owns the clone. The sub value is copied, while the skin is shared by pointer with
  // the original.
  std::unique_ptr<CBkImageWnd> clone(static_cast<CBkImageWnd*>(image.Clone()));
  EXPECT_EQ(3, clone->GetSub());
  EXPECT_EQ(skin, clone->GetSkin());
  EXPECT_EQ(E_FAIL, image.SetAttribute("type", "push", 1));
  image.Reset();
  EXPECT_EQ(-1, image.GetSub());
  EXPECT_EQ(nullptr, image.GetSkin());
  // The paint that follows has no expectation of its own: it passes by returning with no skin to
  // draw.
  image.SetAttribute("skin", "img-not-in-pool", 1);
  pictest::PaintInto(&image, RECT{0, 0, 50, 40}, &dc);  // no skin: nothing
}

// OnCreated is the step that starts an animation, so it is called with a real window handle to
// show that a skin without frames leaves both the timer and the animating state off.
TEST(Image, AStillSkinStartsNoTimer) {
  bktest::CTestHost host;
  ASSERT_TRUE(host.CreateHidden(50, 50));
  AddSkin("img-still", SIZE{8, 8});
  CBkImageWnd image;
  image.SetAttribute("skin", "img-still", 1);
  image.OnCreated(host.m_hWnd);
  EXPECT_FALSE(HasControlTimer(&image, 0));
  EXPECT_FALSE(image.IsAnimating());
}

}  // namespace

// ---- animation of the test theme's GIF (frames FF0000, 00FF00, 0000FF, FFFF00; delays 10, 20,
// 30, 40 hundredths)

namespace anim {

// Indexed by frame number, so valid for 0 to 3 only. A picture played once ends at frame number 4
// and still shows entry 3.
const COLORREF kFrameColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// Gives each test an open theme and a hidden host window. A test enters a GIF skin into the pool
// with Gif, puts an image on the host with Show, then pumps messages so that the timer can move
// the frames, and reads the result as a frame number or as a pixel. Images are locals of the test
// bodies, so the tests stop the timers by Release or Reset, or let them run out, before the image
// goes.
class ImageAnimation : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host.CreateHidden(40, 40)); }
  // The host outlives the image of the test body, so it must let go of the root pointer here.
  void TearDown() override { host.SetRoot(nullptr); }
  // A gif skin of the theme's picture under a name of the test's own.
  CBkSkinBase* Gif(const char* name, const char* src, const char* mode) {
    skintest::Attributes attributes = {{"name", name}, {"src", src}};
    // A null mode leaves the attribute out, so the skin keeps its own default.
    if (mode) attributes.push_back({"drawmode", mode});
    std::unique_ptr<CBkSkinBase> skin = skintest::MakeSkin("gif", attributes);
    // The pointer is taken before release() hands the skin to the pool. Names must be new to the
    // pool, otherwise Insert fails and the expectation reports it.
    CBkSkinBase* raw = skin.get();
    EXPECT_TRUE(GetSkinPool().Insert(name, skin.release()));
    return raw;
  }
  // The skin and rectangle are in place before OnCreated, since that call decides whether a timer
  // starts. The rectangle spans 4 to 12 both ways, so that it covers the pixel read by Shown.
  void Show(CBkImageWnd* image, const char* skin) {
    image->SetAttribute("skin", skin, 1);
    RECT r{4, 4, 12, 12};
    image->SetRect(&r);
    host.SetRoot(image);
    image->OnCreated(host.m_hWnd);
  }
  COLORREF Shown() {
    int w = 0, h = 0;
    std::vector<DWORD> shot = host.Print(&w, &h);
    // The shot is stored row by row, w pixels each, so this index is the pixel at (8, 8), the
    // middle of the rectangle set by Show.
    return pictest::ColorOf(shot[static_cast<size_t>(8 * w + 8)]);
  }
  // The frames the image goes through, each with how long it stayed, until `frames` changes
  // were seen or the time is up.
  std::vector<std::pair<int, int>> Watch(CBkImageWnd* image, size_t changes, int ms) {
    // A frame is entered only once it has been left, so the one still showing at the end is
    // missing. The first time runs from the call and not from the moment the frame appeared. Two
    // changes between two polls would count as one.
    std::vector<std::pair<int, int>> seen;
    auto since = std::chrono::steady_clock::now();
    int frame = image->GetCurrentFrame();
    pictest::PumpUntil([&] {
      if (image->GetCurrentFrame() != frame) {
        auto now = std::chrono::steady_clock::now();
        seen.emplace_back(frame, static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count()));
        since = now;
        frame = image->GetCurrentFrame();
      }
      // When the time runs out the list is shorter than asked, so callers check its size before
      // they index it.
      return seen.size() >= changes;
    }, ms);
    return seen;
  }
  // Declared before the host so that the theme is open before the window exists and closes after
  // it is gone.
  skintest::CThemeSession theme{L"folder"};
  bktest::CTestHost host;
};

TEST_F(ImageAnimation, RepeatShowsEveryFrameForItsOwnDelayThenStartsAgain) {
  Gif("anim.repeat", "anim/four.gif", "repeat");
  CBkImageWnd image;
  Show(&image, "anim.repeat");
  EXPECT_TRUE(image.IsAnimating());
  EXPECT_EQ(0, image.GetCurrentFrame());
  EXPECT_EQ(kFrameColours[0], Shown());
  // Five changes take 100 + 200 + 300 + 400 + 100 = 1100 ms at best; the limit of 4000 ms leaves
  // room for a loaded machine.
  auto seen = Watch(&image, 5, 4000);
  ASSERT_EQ(5u, seen.size());
  const int order[] = {0, 1, 2, 3, 0};
  // Frame i is due for (i + 1) * 100 ms, so frame 2 must have stayed at least 270 ms. There is no
  // upper bound, because a busy machine can delay a timer by any amount.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(order[i], seen[i].first) << i;
    // Timers come late under load, never much early.
    EXPECT_GE(seen[i].second, (order[i] + 1) * 100 - 30) << i;
  }
  // Read from the image instead of being taken as 1, so that the colour is compared with the frame
  // really reached.
  int now = image.GetCurrentFrame();
  EXPECT_EQ(kFrameColours[now], Shown());
  image.Release();
  EXPECT_FALSE(HasControlTimer(&image, 0));
}

TEST_F(ImageAnimation, OnceStaysOnTheLastFrameAndStopsItsTimer) {
  Gif("anim.once", "anim/four.gif", "once");
  CBkImageWnd image;
  Show(&image, "anim.once");
  // The missing timer is the sign that the run has ended, after about 1000 ms.
  ASSERT_TRUE(pictest::PumpUntil([&] { return !HasControlTimer(&image, 0); }, 4000));
  EXPECT_EQ(4, image.GetCurrentFrame());  // past the frames: nothing more to select
  EXPECT_FALSE(image.IsAnimating());
  EXPECT_EQ(kFrameColours[3], Shown());
  // Waits on after the end, to show that neither the paint nor later messages start the timer
  // again.
  pictest::PumpFor(150);
  EXPECT_FALSE(HasControlTimer(&image, 0));
}

TEST_F(ImageAnimation, HidingRewindsAndStopsShowingStartsAgain) {
  Gif("anim.hide", "anim/four.gif", "repeat");
  CBkImageWnd image;
  Show(&image, "anim.hide");
  // Frame 2 is waited for so that the 0 expected after hiding can only come from a rewind.
  ASSERT_TRUE(pictest::PumpUntil([&] { return image.GetCurrentFrame() == 2; }, 3000));
  image.SetVisible(FALSE, TRUE);
  EXPECT_FALSE(HasControlTimer(&image, 0));
  EXPECT_EQ(0, image.GetCurrentFrame());
  image.SetVisible(TRUE, TRUE);
  EXPECT_TRUE(HasControlTimer(&image, 0));
  // Reset must stop a running timer too, since the image is a local and would be gone when the
  // next tick came.
  image.Reset();
  EXPECT_FALSE(HasControlTimer(&image, 0));
}

TEST_F(ImageAnimation, BadPicturesNeverCrashAndAnimateOnlyWhatTheyCan) {
  struct Case {
    const char* src;
    bool animates;
  };
  const Case cases[] = {
      {"anim/nodelay.gif", true},   // no delays: a default step
      {"anim/broken.gif", false},
      {"anim/missing.gif", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The pool keeps the skins of earlier rounds, so each round needs a new name for Insert to
    // succeed.
    std::string name = "anim.bad" + std::to_string(n++);
    Gif(name.c_str(), c.src, "repeat");
    CBkImageWnd image;
    Show(&image, name.c_str());
    EXPECT_EQ(c.animates, image.IsAnimating()) << c.src;
    if (c.animates) {
      auto seen = Watch(&image, 2, 2000);
      EXPECT_EQ(2u, seen.size()) << c.src;
    }
    // The colour is ignored: printing a broken or missing picture only has to return.
    Shown();
    image.Release();
    // The image ends with this round while the host goes on to the next, so the root is cleared
    // first.
    host.SetRoot(nullptr);
  }
}

TEST_F(ImageAnimation, ACloneStartsAtTheFirstFrameWithTheSameSkinAndSub) {
  CBkSkinBase* gif = Gif("anim.clone", "anim/four.gif", "repeat");
  CBkImageWnd image;
  image.SetSub(2);
  Show(&image, "anim.clone");
  // The original is moved on to frame 1 first, so the clone's frame 0 shows that the running state
  // is not copied.
  ASSERT_TRUE(pictest::PumpUntil([&] { return image.GetCurrentFrame() == 1; }, 3000));
  std::unique_ptr<CBkImageWnd> clone(static_cast<CBkImageWnd*>(image.Clone()));
  EXPECT_EQ(gif, clone->GetSkin());
  EXPECT_EQ(2, clone->GetSub());
  EXPECT_EQ(0, clone->GetCurrentFrame());
  EXPECT_FALSE(HasControlTimer(clone.get(), 0));
  image.Release();
}

// Opens its own session instead of using the fixture, whose theme is the folder one.
TEST(ImageAnimationFromTheArchive, TheZippedThemesGifAnimatesToo) {
  skintest::CThemeSession theme(L"zip");
  bktest::CTestHost host;
  ASSERT_TRUE(host.CreateHidden(40, 40));
  std::unique_ptr<CBkSkinBase> skin =
      skintest::MakeSkin("gif", {{"name", "anim.zip"}, {"src", "anim/four.gif"}});
  ASSERT_TRUE(skin);
  // The count is read while the test still owns the skin; the next step hands it to the pool.
  EXPECT_EQ(4u, static_cast<CBkGifSkin*>(skin.get())->FrameCount());
  ASSERT_TRUE(GetSkinPool().Insert("anim.zip", skin.release()));
  // The image gets no rectangle and is not made the root: the timer alone moves the frame, without
  // any drawing.
  CBkImageWnd image;
  image.SetAttribute("skin", "anim.zip", 1);
  image.OnCreated(host.m_hWnd);
  EXPECT_TRUE(image.IsAnimating());
  EXPECT_TRUE(pictest::PumpUntil([&] { return image.GetCurrentFrame() == 1; }, 3000));
  image.Release();
}

}  // namespace anim

namespace themed {

// Every skin of the test theme (broken and missing pictures among them) under every value the
// picture controls pass, -1 included: drawn or not, nothing breaks.
TEST(PicturesOnTheTheme, EverySkinUnderEveryValueNeverBreaks) {
  for (const wchar_t* source : {L"folder", L"zip"}) {
    skintest::CThemeSession theme(source);
    ASSERT_EQ(1, LoadBkSkinXml());
    const char* const names[] = {"imglst.states", "png.states", "png.nine", "png.bar",
                                 "button.states", "color.plain", "gradation.vert", "edit.plain",
                                 "gif.four", "gif.nodelay", "gif.broken", "gif.missing",
                                 "background.frame", "tile.strip", "progress.bar",
                                 "progress.ring", "scroll.vert", "slider.horz", "png.broken",
                                 "png.missing", "unknown.kind"};
    // The ends are -1, the unset value, and the largest int, where index or offset arithmetic in a
    // skin would overflow first.
    const char* const subs[] = {"-1", "0", "4", "19", "2147483647"};
    MemoryDc dc;
    RECT area{0, 0, 64, 32};
    for (const char* name : names) {
      for (const char* sub : subs) {
        CBkImageWnd image;
        image.SetAttribute("skin", name, 1);
        image.SetAttribute("sub", sub, 1);
        image.SetRect(&area);
        pictest::PaintInto(&image, area, &dc);
        CBkImageListHWnd strip;
        strip.SetAttribute("imagecount", "2", 1);
        strip.SetAttribute("skinlist", (std::string("skin0=") + name + ",skin1=" + name).c_str(), 1);
        // Only the first entry is given a sub value, so the second is drawn with the one that
        // stands for unset.
        strip.SetAttribute("sublist", (std::string("sub0=") + sub).c_str(), 1);
        strip.SetRect(&area);
        pictest::PaintInto(&strip, area, &dc);
      }
      CBkImageBtnWnd button;
      button.SetAttribute("skin", name, 1);
      button.SetRect(&area);
      // The last value sets all five low bits at once, a mix of states that exclude each other in
      // normal use.
      for (uint32_t state : {0u, 1u, 3u, 4u, 0x10u, 0x1Fu}) {
        button.SetState(state);
        pictest::PaintInto(&button, area, &dc);
      }
      CBkProgress progress;
      progress.SetAttribute("bgskin", name, 1);
      progress.SetAttribute("posskin", name, 1);
      progress.SetRange(0, 10);
      progress.SetPos(-5);
      progress.SetRect(&area);
      pictest::PaintInto(&progress, area, &dc);
      progress.SetAttribute("type", "ring", 1);
      // Far above the range and above what any integer type holds, so the value has to be clamped
      // before it is turned into a position or an angle. The -5 before it tests the lower end.
      progress.SetPos(1e300);
      pictest::PaintInto(&progress, area, &dc);
    }
  }
}

// The test theme's strip of state pictures through the image button: one flat colour a state.
TEST(PicturesOnTheTheme, TheImageButtonShowsTheStatePictureOfItsState) {
  skintest::CThemeSession theme(L"folder");
  ASSERT_EQ(1, LoadBkSkinXml());
  struct Case {
    uint32_t state;
    COLORREF colour;
  };
  // Pressed is given together with hover, as it is when the button is held under the cursor.
  const Case cases[] = {
      {0, RGB(0xD0, 0x20, 0x20)},
      {BKS_HOVER, RGB(0x20, 0xD0, 0x20)},
      {BKS_HOVER | BKS_PRESSED, RGB(0x20, 0x20, 0xD0)},
      {BKS_CHECKED, RGB(0xD0, 0xD0, 0x20)},
      {BKS_DISABLED, RGB(0x80, 0x80, 0x80)},
  };
  for (const Case& c : cases) {
    CBkImageBtnWnd button;
    button.SetAttribute("skin", "png.states", 1);
    RECT r{0, 0, 20, 20};
    button.SetRect(&r);
    button.SetState(c.state);
    MemoryDc dc;
    pictest::PaintInto(&button, r, &dc);
    // The point (10, 10) is the middle of the 20 x 20 button, and the flat colour there tells
    // which state picture was drawn.
    EXPECT_EQ(c.colour, pictest::ColorOf(dc.PixelAt(10, 10))) << std::hex << c.state;
  }
}

}  // namespace themed
