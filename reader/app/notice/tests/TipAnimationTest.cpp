#include <gtest/gtest.h>

#include <vector>

#include "app/IntroTip.h"

namespace {

struct Frame {
  int alpha;
  float scale;
};

std::vector<Frame> RunFrames(TipAnimation& a) {
  std::vector<Frame> frames;
  bool more = true;
  while (more && frames.size() < 200) {
    more = a.Step();
    frames.push_back({a.alpha, a.scale});
  }
  return frames;
}

}  // namespace

TEST(TipAnimation, ShowGrowsPastItsSizeThenSettlesFullyOpaque) {
  TipAnimation a;
  a.StartShow();
  EXPECT_FLOAT_EQ(a.scale, 0.5f);
  EXPECT_EQ(a.alpha, 80);
  std::vector<Frame> frames = RunFrames(a);
  float largest = 0;
  for (const Frame& f : frames) largest = std::max(largest, f.scale);
  EXPECT_FLOAT_EQ(largest, 1.1f);
  // Frame 15 has faded to 238 and is still growing: no end yet.
  ASSERT_GT(frames.size(), 15u);
  EXPECT_EQ(frames[14].alpha, 238);
  EXPECT_GT(frames[14].scale, 1.0f);
  EXPECT_EQ(frames.back().alpha, 255);
  EXPECT_FLOAT_EQ(frames.back().scale, 1.0f);
  EXPECT_FALSE(a.showing);
  EXPECT_LE(frames.size(), 25u);  // about a third of a second at 15 ms a frame
}

TEST(TipAnimation, HideFadesAndShrinksOverTenFrames) {
  TipAnimation a;
  a.StartShow();
  RunFrames(a);
  a.StartHide();
  std::vector<Frame> frames = RunFrames(a);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[0].alpha, 255);
  EXPECT_FLOAT_EQ(frames[0].scale, 1.0f);
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_LT(frames[i].alpha, frames[i - 1].alpha);
    EXPECT_LT(frames[i].scale, frames[i - 1].scale);
  }
  EXPECT_FALSE(a.hiding);
  EXPECT_FALSE(a.Step());  // a finished run makes no more frames
}
