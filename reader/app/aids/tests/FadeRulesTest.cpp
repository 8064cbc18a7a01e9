// The fades of the two tips and the full-screen tool bar apart from any window: the message
// tip's run of frames, the bookmark tip's ticks and the bar's states and levels.
#include <gtest/gtest.h>

#include <vector>

#include "app/BookMarkTip.h"
#include "app/BookTipUI.h"
#include "app/BookToolbarUI.h"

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

namespace {

using Fade = BookToolbarFade;

// Runs frames until the fade answers 0; the levels applied, in order.
std::vector<int> RunBar(Fade* fade) {
  std::vector<int> levels;
  for (int guard = 0; guard < 100; ++guard) {
    const int before = fade->level;
    Fade::Frame frame = fade->Step();
    if (frame.apply) {
      EXPECT_EQ(before * 255 / 15, frame.alpha) << before;
      EXPECT_EQ(before > 0, frame.visible) << before;
      levels.push_back(before);
    }
    if (frame.answer == 0) break;
  }
  return levels;
}

// A bar in a given form: at rest, fading in at level 7, shown, fading out at level 4.
Fade At(int state) {
  Fade fade;
  if (state == Fade::kHidden) return fade;
  fade.FadeIn();
  int frames = state == Fade::kFadingIn ? 7 : 100;
  for (int i = 0; i < frames && fade.running; ++i) fade.Step();
  if (state == Fade::kFadingOut) {
    fade.Hide(true);
    for (int i = 0; i < 11; ++i) fade.Step();
  }
  return fade;
}

}  // namespace

TEST(BookToolbarFade, FadesInFromZeroToShownAndOutToRest) {
  Fade fade;
  EXPECT_EQ(Fade::kHidden, fade.state);
  EXPECT_EQ(-1, fade.level);
  fade.FadeIn();
  EXPECT_EQ(Fade::kFadingIn, fade.state);
  std::vector<int> in = RunBar(&fade);
  ASSERT_EQ(16u, in.size());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(i, in[i]);
  EXPECT_EQ(Fade::kShown, fade.state);
  EXPECT_FALSE(fade.running);

  EXPECT_EQ(Fade::kStartTimer, fade.Hide(true));
  EXPECT_EQ(Fade::kFadingOut, fade.state);
  std::vector<int> out = RunBar(&fade);
  ASSERT_EQ(16u, out.size());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(15 - i, out[i]);
  // At rest: state 0 and level -1, and a frame that still comes idles the timer.
  EXPECT_EQ(Fade::kHidden, fade.state);
  EXPECT_EQ(-1, fade.level);
  Fade::Frame late = fade.Step();
  EXPECT_FALSE(late.apply);
  EXPECT_EQ(0, late.answer);
}

TEST(BookToolbarFade, HidesFromEveryForm) {
  struct Row {
    int from;
    bool animated;
    Fade::HideAction action;
    int state, level;
    bool running;
  } rows[] = {
      // A fade-out asked for during a fade-in goes down from the level reached.
      {Fade::kFadingIn, true, Fade::kKeep, Fade::kFadingOut, 7, true},
      {Fade::kShown, true, Fade::kStartTimer, Fade::kFadingOut, 15, true},
      {Fade::kFadingOut, true, Fade::kKeep, Fade::kFadingOut, 4, true},
      // A bar at rest is not flashed opaque to fade it out again.
      {Fade::kHidden, true, Fade::kKeep, Fade::kHidden, -1, false},
      // At once: the idle form is state 0 and level -1 whatever was running.
      {Fade::kFadingIn, false, Fade::kIdle, Fade::kHidden, -1, false},
      {Fade::kFadingOut, false, Fade::kIdle, Fade::kHidden, -1, false},
      {Fade::kShown, false, Fade::kHideWindow, Fade::kHidden, 16, false},
      {Fade::kHidden, false, Fade::kHideWindow, Fade::kHidden, -1, false},
  };
  for (const Row& row : rows) {
    Fade fade = At(row.from);
    ASSERT_EQ(row.from, fade.state);
    EXPECT_EQ(row.action, fade.Hide(row.animated)) << row.from << " " << row.animated;
    EXPECT_EQ(row.state, fade.state) << row.from << " " << row.animated;
    EXPECT_EQ(row.level, fade.level) << row.from << " " << row.animated;
    EXPECT_EQ(row.running, fade.running) << row.from << " " << row.animated;
    EXPECT_EQ(0, fade.direction);
    // Whatever the form, a new fade-in starts from level 0.
    fade.FadeIn();
    EXPECT_EQ(0, fade.level);
    EXPECT_EQ(Fade::kFadingIn, fade.state);
  }
}
