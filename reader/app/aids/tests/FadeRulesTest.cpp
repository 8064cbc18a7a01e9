// The fades of the two tips apart from any window: the message tip's run of frames and the
// bookmark tip's ticks.
#include <gtest/gtest.h>

#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"

TEST(BookTipFade, FadesInStaysTwelveHundredMillisecondsFadesOutAndEnds) {
  BookTipFade fade;
  fade.Start();
  // Fading in: 16 frames of levels 0..15; hidden at level 0, shown above it.
  for (int level = 0; level <= 15; ++level) {
    BookTipFade::Frame frame = fade.Step();
    ASSERT_TRUE(frame.apply) << level;
    EXPECT_EQ(level * 255 / 15, frame.alpha) << level;
    EXPECT_EQ(level > 0, frame.visible) << level;
    EXPECT_EQ(1, frame.answer);
    EXPECT_FALSE(frame.destroy);
  }
  EXPECT_EQ(BookTipFade::kShown, fade.state);
  // Shown: 1200 ms in 20-ms frames, nothing applied.
  int shownFrames = 0;
  while (fade.state == BookTipFade::kShown) {
    BookTipFade::Frame frame = fade.Step();
    EXPECT_FALSE(frame.apply);
    EXPECT_EQ(1, frame.answer);
    ASSERT_LT(++shownFrames, 1000);
  }
  EXPECT_EQ(60, shownFrames);
  EXPECT_EQ(BookTipFade::kFadingOut, fade.state);
  EXPECT_EQ(15, fade.level);
  // Fading out from 15 to 0; the frame below 0 ends the run and stops the timer.
  for (int level = 15; level >= 0; --level) {
    BookTipFade::Frame frame = fade.Step();
    EXPECT_EQ(level * 255 / 15, frame.alpha) << level;
    EXPECT_EQ(level > 0, frame.visible) << level;
    EXPECT_EQ(level == 0, frame.destroy) << level;
    EXPECT_EQ(level == 0 ? 0 : 1, frame.answer) << level;
  }
  EXPECT_EQ(BookTipFade::kHidden, fade.state);
}

TEST(BookTipFade, StartAlwaysBeginsAFreshRun) {
  struct Row {
    int state, level, remaining;
  } rows[] = {{BookTipFade::kHidden, -1, 0},
              {BookTipFade::kFadingIn, 7, 1200},
              {BookTipFade::kShown, 16, 40},
              {BookTipFade::kFadingOut, 3, 0}};
  for (const Row& row : rows) {
    BookTipFade fade;
    fade.state = row.state;
    fade.level = row.level;
    fade.remaining = row.remaining;
    fade.Start();
    EXPECT_EQ(BookTipFade::kFadingIn, fade.state);
    EXPECT_EQ(0, fade.level);
    EXPECT_EQ(1, fade.direction);
    EXPECT_EQ(1200, fade.remaining) << row.state;
  }
  // A frame of a tip not fading and not shown changes nothing.
  BookTipFade idle;
  BookTipFade::Frame frame = idle.Step();
  EXPECT_FALSE(frame.apply);
  EXPECT_EQ(BookTipFade::kHidden, idle.state);
}

TEST(MarkTipFade, StaysOpaqueForTwentyFiveTicksThenFadesOverSeventeen) {
  MarkTipFade fade;
  fade.Start();
  for (int tick = 1; tick <= 25; ++tick) {
    EXPECT_EQ(MarkTipFade::kNothing, fade.Tick()) << tick;
    EXPECT_EQ(255, fade.alpha);
  }
  for (int step = 1; step <= 16; ++step) {
    EXPECT_EQ(MarkTipFade::kRedraw, fade.Tick()) << step;
    EXPECT_EQ(255 - 15 * step, fade.alpha);
  }
  EXPECT_EQ(MarkTipFade::kDone, fade.Tick());
  EXPECT_EQ(0, fade.alpha);
  EXPECT_EQ(0, fade.counter);
  // A new show starts opaque again.
  fade.Start();
  EXPECT_EQ(255, fade.alpha);
  EXPECT_EQ(MarkTipFade::kNothing, fade.Tick());
}
