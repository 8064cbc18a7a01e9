// The scroll bar and the slider with the skins of the controls' test theme: arrow lengths and
// arrows, presses and repeats on arrows, drags over arrows, the slider's layout and mouse rules,
// and what a painted bar shows.
#include <gtest/gtest.h>

#include "ScrollFixtures.h"
#include "SkinTestSupport.h"
#include "bk/BkPools.h"
#include "ctl/BkScroll.h"
#include "ctl/BkSlider.h"
#include "ctl/HolderSkins.h"

namespace {

using scrolltest::CAnsweringOwner;

// RECT has no operator==, so the comparison goes through the Windows call.
bool Same(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != 0; }

// Pictures (test theme): scroll_bg 10 x 30, scroll_thumb 4 x 10 x 16, arrows 4 x 10 x 10;
// slider_thumb 4 x 8 x 12, channel1 and channel2 30 x 4.
class Skinned : public testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs against a
  // half loaded theme.
  void SetUp() override {
    ASSERT_TRUE(session.Loaded());
    ASSERT_EQ(1, LoadBkSkinXml());
  }
  // A skin of the pool made here.
  void Add(const char* name, const char* tag, const skintest::Attributes& attributes) {
    // release gives up ownership to the pool, and the skin can then be found by name like those of
    // the theme.
    GetSkinPool().Insert(name, skintest::MakeSkin(tag, attributes).release());
  }
  // Sets only the size. The origin stays at 0,0, so the mouse points used in the tests are also
  // offsets within the bar.
  void PlaceBar(CBkScroll& bar, int w, int h) {
    WINDOWPOS wp{};
    wp.cx = w;
    wp.cy = h;
    bar.Move(&wp);
  }
  skintest::CThemeSession session{L"folder"};
  // A fixture member outlives the controls local to a test body, so a bar never holds a dangling
  // owner.
  CAnsweringOwner owner;
};

// The arrow length comes from the track picture even when the skin has no arrows. The minimum
// thumb length equals it unless thumb_min_size is given, as with 25 here. A scroll skin without a
// track picture reports -1 for both, while a name that yields no scroll skin gives 8 and 0.
TEST_F(Skinned, ScrollSkinGivesArrowsAndLengths) {
  Add("scroll.noarrows", "scroll", {{"bg", "scroll_bg"}, {"thumb", "scroll_thumb"},
                                    {"thumb_min_size", "25"}});
  Add("scroll.nobg", "scroll", {{"thumb", "scroll_thumb"}});
  struct Case {
    const char* skin;
    int orientation;
    bool skinned, arrows;
    int arrowLength, minThumb;
  } cases[] = {
      {"scroll.vert", 0, true, true, 10, 10},  // a vertical bar: the track picture's width
      {"scroll.vert", 1, true, true, 30, 30},  // a horizontal one: its height
      {"scroll.noarrows", 0, true, false, 10, 25},
      {"scroll.nobg", 0, true, false, -1, -1},
      {"png.states", 0, false, false, 8, 0},  // not a scroll skin: the fallback
      {"no-such-skin", 0, false, false, 8, 0},
  };
  for (const Case& c : cases) {
    // A new bar for each case, so no skin or orientation carries over.
    CBkScroll bar;
    bar.m_orientation = c.orientation;
    bar.SetSkin(c.skin);
    SCOPED_TRACE(testing::Message() << c.skin << " " << c.orientation);
    EXPECT_EQ(c.skinned, bar.Skin() != nullptr);
    EXPECT_EQ(c.arrows, bar.ArrowsShown());
    EXPECT_EQ(c.arrowLength, bar.ArrowLength());
    EXPECT_EQ(c.minThumb, bar.MinThumbLength());
  }
}

// The arrows take 10 at each end of the 200, which leaves a track of 180. The thumb covers the
// page's share of it, 90, and begins right after arrow 1 at position 0.
TEST_F(Skinned, ArrowsLayoutPressesAndRepeats) {
  CBkScroll bar;
  bar.SetSkin("scroll.vert");
  bar.m_range = 100;
  bar.m_page = 50;
  PlaceBar(bar, 10, 200);
  bar.SetNotify(&owner);
  EXPECT_TRUE(Same(bar.Arrow1Rect(), RECT{0, 0, 10, 10}));
  EXPECT_TRUE(Same(bar.Arrow2Rect(), RECT{0, 190, 10, 200}));
  EXPECT_TRUE(Same(bar.ThumbRect(), RECT{0, 10, 10, 100}));  // 180 x 50 / 100

  // The press itself makes the first step, from 0 to 10, before any repeat.
  bar.OnLButtonDown(0, 5, 195);  // arrow 2, line step 10 before any SetPage
  EXPECT_EQ(CBkScroll::kArrow2, bar.PressedPart());
  EXPECT_EQ(static_cast<uint32_t>(BKS_PRESSED), bar.PartState(2));
  EXPECT_EQ(10, bar.m_position);
  // Called directly with a pointer position, so the repeat is tested without waiting for time to
  // pass.
  bar.RepeatStep(POINT{5, 195});
  EXPECT_EQ(20, bar.m_position);
  ASSERT_FALSE(owner.records.empty());
  EXPECT_EQ(BKN_SCROLL_ARROW2REPEAT, owner.records.back().code);
  EXPECT_EQ(10, owner.records.back().data);  // the position before the step
  bar.RepeatStep(POINT{5, 150});  // off the arrow: only re-armed
  EXPECT_EQ(20, bar.m_position);
  // The repeat stays armed while the pointer is away, so stepping can resume when it comes back
  // with the button still down.
  EXPECT_TRUE(bar.RepeatArmed());
  // Releasing away from the arrow still ends the press and clears the arrow's state.
  bar.OnLButtonUp(0, 5, 150, 1);
  EXPECT_EQ(0u, bar.PartState(2));

  // Emptied so that front() below is the first record of the new press.
  owner.records.clear();
  bar.OnLButtonDown(0, 5, 5);  // arrow 1
  EXPECT_EQ(BKN_SCROLL_LINEUP, owner.records.front().code);
  EXPECT_EQ(10, bar.m_position);
  bar.RepeatStep(POINT{5, 5});
  // The step before this one reaches 0. This one has nowhere to go and must stay at 0 instead of
  // turning negative.
  bar.RepeatStep(POINT{5, 5});
  EXPECT_EQ(0, bar.m_position);
  // Even the step that could not move leaves a repeat record as the last one.
  EXPECT_EQ(BKN_SCROLL_ARROW1REPEAT, owner.records.back().code);
  bar.OnLButtonUp(0, 5, 5, 1);
}

// The pointer moves 55 and the highest position is 100 - 50 = 50. The divisor is the full bar less
// the thumb, 110, which gives 25. Measured on the track without arrows it would be 90 and the
// result 30.
TEST_F(Skinned, DragCountsTheArrowsInTheBarLength) {
  CBkScroll bar;
  bar.SetSkin("scroll.vert");
  bar.m_range = 100;
  bar.m_page = 50;
  PlaceBar(bar, 10, 200);
  bar.OnLButtonDown(0, 5, 20);
  ASSERT_TRUE(bar.ThumbPressed());
  bar.OnMouseMove(0, 5, 75);  // 50 x 55 / (200 - 90)
  EXPECT_EQ(25, bar.m_position);
}

TEST_F(Skinned, BarNoLongerThanItsThumbDoesNotDrag) {
  Add("scroll.long", "scroll", {{"bg", "scroll_bg"}, {"thumb", "scroll_thumb"},
                                {"thumb_min_size", "300"}});
  // A minimum thumb of 300 makes bar length less thumb -100 for the first length and 0 for the
  // second. These are the negative and the zero divisor a drag must not use.
  for (int length : {200, 300}) {
    CBkScroll bar;
    bar.SetSkin("scroll.long");
    bar.m_range = 100;
    bar.m_page = 10;
    PlaceBar(bar, 10, length);
    bar.SetNotify(&owner);
    // Without arrows the thumb starts at the bar's edge, so a press at 1 already hits it.
    bar.OnLButtonDown(0, 5, 1);
    ASSERT_TRUE(bar.ThumbPressed());
    bar.OnMouseMove(0, 5, 150);
    EXPECT_EQ(0, bar.m_position) << length;
  }
}

// Reads single pixels at known spots. Each part picks its own picture, so the thumb can be hovered
// while arrow 1 stays normal.
TEST_F(Skinned, PaintedBarShowsItsPartStates) {
  CBkScroll bar;
  bar.SetSkin("scroll.vert");
  bar.m_range = 100;
  bar.m_page = 50;
  PlaceBar(bar, 10, 200);
  bar.OnMouseMove(0, 5, 50);  // hover on the thumb
  skintest::CDib dib(10, 200);
  bar.PaintContent(dib.Dc());
  EXPECT_EQ(0x20D020u, dib.PixelAt(5, 55));   // thumb, hover picture
  EXPECT_EQ(0xC0C0C0u, dib.PixelAt(5, 150));  // track
  EXPECT_EQ(0xD02020u, dib.PixelAt(5, 5));    // arrow 1, normal
  // Arrow 2 is pressed without a mouse move first, so the press alone must change its picture.
  bar.OnLButtonDown(0, 5, 195);
  // A second bitmap, so no pixel of the first painting can pass for the new state.
  skintest::CDib pressed(10, 200);
  bar.PaintContent(pressed.Dc());
  EXPECT_EQ(0x2020D0u, pressed.PixelAt(5, 195));  // arrow 2, pressed
  bar.OnLButtonUp(0, 5, 195, 1);
}

// ---- slider

struct SliderCase {
  // The inputs of one layout. The rectangles below are the expected results in the slider's own
  // coordinates.
  int orientation, min, max, position;
  RECT thumb, filled, channel;
};

// The channel is centred and the thumb travels its length less the thumb's own. Horizontally that
// is 30 - 8 = 22, so position 5 of 10 puts the thumb at 35 + 11 = 46. The filled part ends at the
// thumb's middle, 50. Vertically the travel is 60 - 12 = 48, and 2 of 4 gives 20 + 24 = 44. With
// min equal to max there is no range to divide by, and the thumb stays at the start.
TEST_F(Skinned, SliderLayout) {
  Add("slider.vert", "slider", {{"thumb", "slider_thumb"}, {"channel1", "channel1"},
                                {"channel2", "channel2"}, {"channel_length", "60"}});
  SliderCase cases[] = {
      // Horizontal, 100 x 20: channel 35 .. 65, thumb 8 x 12.
      {1, 0, 10, 5, {46, 4, 54, 16}, {35, 8, 50, 12}, {35, 8, 65, 12}},
      {1, 0, 10, 0, {35, 4, 43, 16}, {35, 8, 39, 12}, {35, 8, 65, 12}},
      {1, 0, 10, 10, {57, 4, 65, 16}, {35, 8, 61, 12}, {35, 8, 65, 12}},
      {1, 7, 7, 7, {35, 4, 43, 16}, {35, 8, 39, 12}, {35, 8, 65, 12}},  // min = max
      // Vertical, 40 x 100: channel 20 .. 80.
      {0, 0, 4, 2, {16, 44, 24, 56}, {5, 20, 35, 50}, {5, 20, 35, 80}},
  };
  for (const SliderCase& c : cases) {
    CBkSlider slider;
    slider.m_orientation = c.orientation;
    slider.SetSkin(c.orientation ? "slider.horz" : "slider.vert");
    slider.m_min = c.min;
    slider.m_max = c.max;
    slider.m_position = c.position;
    WINDOWPOS wp{};
    wp.cx = c.orientation ? 100 : 40;
    wp.cy = c.orientation ? 20 : 100;
    slider.Move(&wp);
    SCOPED_TRACE(testing::Message() << c.orientation << " @" << c.position);
    // The rectangles mean something only for a valid slider, so the test stops here otherwise.
    ASSERT_TRUE(slider.IsValid());
    EXPECT_TRUE(Same(slider.ThumbRect(), c.thumb));
    EXPECT_TRUE(Same(slider.FilledRect(), c.filled));
    EXPECT_TRUE(Same(slider.ChannelRect(), c.channel));
  }
}

// A 100 x 20 horizontal slider at 5 with a maximum of 10. Its thumb spans 46 to 54 in the channel
// from 35 to 65. It has its own owner, so each instance starts without records.
struct Slider {
  explicit Slider(const char* skin = "slider.horz") {
    slider.m_orientation = 1;
    slider.SetSkin(skin);
    slider.m_max = 10;
    slider.m_position = 5;
    WINDOWPOS wp{};
    wp.cx = 100;
    wp.cy = 20;
    slider.Move(&wp);
    slider.SetNotify(&owner);
  }
  CBkSlider slider;
  CAnsweringOwner owner;
};

// A press at 50 grabs the thumb 4 pixels in, and that offset is kept. The position is 10 x 21 /
// 22, cut down to 9. Offsets are held within 0 to 22, so far drags end at a limit. A channel click
// centres the thumb on the pointer: 64 - 4 - 35 = 25 is held to 22 and gives 10.
TEST_F(Skinned, SliderDragAndChannelClicksReportAtTheRelease) {
  struct Case {
    const char* what;
    int downX, moveX, upX;
    int result;
  } cases[] = {
      {"drag", 50, 60, 60, 9},          // o = 60 - 4 - 35 = 21 of 22
      {"drag far", 50, 500, 500, 10},
      {"drag back", 50, -50, -50, 0},
      {"click right of the thumb", 64, 64, 64, 10},
      {"click left of the thumb", 40, 40, 40, 0},  // o = 1 -> 10 x 1 / 22 = 0
      {"click beside the channel", 90, 90, 90, 5},
  };
  for (const Case& c : cases) {
    Slider s;
    SCOPED_TRACE(c.what);
    s.slider.OnLButtonDown(0, c.downX, 10);
    s.slider.OnMouseMove(0, c.moveX, 10);
    EXPECT_TRUE(s.owner.records.empty());  // nothing while the button is down
    s.slider.OnLButtonUp(0, c.upX, 10, 1);
    EXPECT_EQ(c.result, s.slider.m_position);
    // One record per release, even for the click beside the channel, which reports the unchanged
    // 5.
    ASSERT_EQ(1u, s.owner.records.size());
    EXPECT_EQ(BKN_SLIDER_POSCHANGING, s.owner.records[0].code);
    // The record carries the new position, unlike the scroll bar's repeat records, which carry the
    // old one.
    EXPECT_EQ(c.result, s.owner.records[0].data);
    EXPECT_EQ(c.upX, s.owner.records[0].x);
    EXPECT_FALSE(s.slider.Dragging());
  }
}

// Tries a channel click and a thumb drag while disabled, then checks that hovering works again
// once enabled.
TEST_F(Skinned, DisabledSliderStaysPut) {
  Slider s;
  s.slider.SetDisable(TRUE);
  EXPECT_EQ(0u, s.slider.GetState() & BKS_DISABLED);  // the control's own bit is left alone
  // The part's state is exactly the disabled bit, with no hover or press mixed in.
  EXPECT_EQ(static_cast<uint32_t>(BKS_DISABLED), s.slider.PartState(CBkSlider::kThumb));
  s.slider.OnLButtonDown(0, 64, 10);  // channel
  s.slider.OnLButtonUp(0, 64, 10, 1);
  s.slider.OnLButtonDown(0, 50, 10);  // thumb
  s.slider.OnMouseMove(0, 60, 10);
  s.slider.OnLButtonUp(0, 60, 10, 1);
  EXPECT_EQ(5, s.slider.m_position);
  s.slider.OnMouseMove(0, 50, 10);
  EXPECT_EQ(static_cast<uint32_t>(BKS_DISABLED), s.slider.PartState(CBkSlider::kThumb));
  // Enabling alone is not checked. The hover state is expected after the next mouse move.
  s.slider.SetDisable(FALSE);
  s.slider.OnMouseMove(0, 50, 10);
  EXPECT_EQ(static_cast<uint32_t>(BKS_HOVER), s.slider.PartState(CBkSlider::kThumb));
}

// A channel of 8 is exactly as long as the thumb, so the travel is 0. The slider still counts as
// valid, and the drag must avoid dividing by that 0.
TEST_F(Skinned, ShortChannelAndBadValuesDoNothing) {
  Add("slider.short", "slider", {{"thumb", "slider_thumb"}, {"channel1", "channel1"},
                                 {"channel2", "channel2"}, {"channel_length", "8"}});
  Slider s("slider.short");
  ASSERT_TRUE(s.slider.IsValid());
  s.slider.OnLButtonDown(0, 51, 10);
  s.slider.OnMouseMove(0, 90, 10);
  s.slider.OnLButtonUp(0, 90, 10, 1);
  EXPECT_EQ(5, s.slider.m_position);

  Slider v;
  EXPECT_FALSE(v.slider.SetPos(11));
  EXPECT_FALSE(v.slider.SetPos(-1));
  // The limits themselves are allowed: 10 is accepted where 11 was refused.
  EXPECT_TRUE(v.slider.SetPos(10));
  v.slider.m_min = 20;  // min above max: inert
  EXPECT_FALSE(v.slider.IsValid());
  v.slider.OnLButtonDown(0, 50, 10);
  v.slider.OnLButtonUp(0, 50, 10, 1);
  // Also shows that SetPos, whether it accepts or refuses, tells the owner nothing.
  EXPECT_TRUE(v.owner.records.empty());
  skintest::CDib dib(100, 20);
  v.slider.PaintContent(dib.Dc());
  // The thumb of a valid slider at 5 would cover this pixel. Here it stays white.
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(50, 10));
  CBkSlider bare;  // no skin
  // Gives the bare slider a proper range, so the lack of a skin is what makes it invalid.
  bare.m_max = 3;
  EXPECT_FALSE(bare.IsValid());
  // This call and the press after it have no result to check. They only have to return without a
  // layout or skin.
  bare.RecalcLayout();
  bare.OnLButtonDown(0, 1, 1);
}

// The pixel at 50,10 is the middle of the thumb at position 5, and the press there changes its
// picture without moving it.
TEST_F(Skinned, SliderPaintsItsParts) {
  Slider s;
  skintest::CDib dib(100, 20);
  s.slider.PaintContent(dib.Dc());
  EXPECT_EQ(0xD02020u, dib.PixelAt(50, 10));  // the thumb, normal
  s.slider.OnLButtonDown(0, 50, 10);
  skintest::CDib pressed(100, 20);
  s.slider.PaintContent(pressed.Dc());
  EXPECT_EQ(0x2020D0u, pressed.PixelAt(50, 10));
  // Left of the channel, which starts at 35, so only the background can show here.
  EXPECT_EQ(0xA0A0A0u, pressed.PixelAt(5, 10));  // the background
  s.slider.OnLButtonUp(0, 50, 10, 1);
}

}  // namespace
