// The scroll and slider skin pieces, recorded through a canvas: slices, backgrounds, thumbs,
// arrows, channels and the state pictures they pick.
#include <gtest/gtest.h>

#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <vector>

#include "ctl/ScrollSkinDraw.h"

namespace {

// One recorded canvas call. The image pointer is only compared for identity and is not owned, and
// dst and src are x, y, width and height rather than edges.
struct Piece {
  bool stretched;
  Gdiplus::Image* image;
  SkinPiece dst, src;
};

// Stores the calls in the order they arrive, so a test checks the drawing order as well as the
// geometry, and nothing is rendered.
class CRecordingCanvas : public ISkinCanvas {
 public:
  void Copy(Gdiplus::Image* image, const SkinPiece& d, const SkinPiece& s) override {
    pieces.push_back({false, image, d, s});
  }
  void Stretch(Gdiplus::Image* image, const SkinPiece& d, const SkinPiece& s) override {
    pieces.push_back({true, image, d, s});
  }
  // Fills are dropped, so the expected lists name picture pieces only.
  void Fill(COLORREF, const RECT&) override {}
  std::vector<Piece> pieces;
};

std::unique_ptr<Gdiplus::Bitmap> Picture(int w, int h) {
  return std::make_unique<Gdiplus::Bitmap>(w, h, PixelFormat32bppARGB);
}

// Compares the two lists pair by pair, so the same pieces in another order fail.
void ExpectPieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
  // A fatal check, since the loop indexes got by the size of want. It leaves only this helper, and
  // the calling test goes on.
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i].stretched, got[i].stretched);
    EXPECT_EQ(want[i].image, got[i].image);
    // The actual numbers are streamed by hand so that a failure shows where the piece landed.
    EXPECT_TRUE(want[i].dst == got[i].dst)
        << got[i].dst.x << "," << got[i].dst.y << "," << got[i].dst.w << "," << got[i].dst.h;
    EXPECT_TRUE(want[i].src == got[i].src)
        << got[i].src.x << "," << got[i].src.y << "," << got[i].src.w << "," << got[i].src.h;
  }
}

// In the first case picture 2 begins at 2 x 10 = 20 in the strip. Caps of 3 leave a target middle
// of 50 - 6 = 44 fed from 12 - 6 = 6 source rows. Even that enlarged middle arrives through Copy,
// so every expected piece has stretched false.
TEST(StateSlices, CutAlongTheLongerSide) {
  auto strip = Picture(40, 12);  // four pictures 10 wide
  Gdiplus::Image* img = strip.get();
  struct Case {
    const char* what;
    int cap, x, y, w, h, index;
    std::vector<Piece> want;
  } cases[] = {
      {"taller than the picture: top, middle, bottom", 3, 5, 6, 10, 50, 2,
       {{false, img, {5, 6, 10, 3}, {20, 0, 10, 3}},
        {false, img, {5, 9, 10, 44}, {20, 3, 10, 6}},
        {false, img, {5, 53, 10, 3}, {20, 9, 10, 3}}}},
      {"wider: left, middle, right", 2, 0, 0, 60, 12, 1,
       {{false, img, {0, 0, 2, 12}, {10, 0, 2, 12}},
        {false, img, {2, 0, 56, 12}, {12, 0, 6, 12}},
        {false, img, {58, 0, 2, 12}, {18, 0, 2, 12}}}},
      {"fits: whole", 2, 1, 1, 10, 12, 3, {{false, img, {1, 1, 10, 12}, {30, 0, 10, 12}}}},
      {"a cap of half the height leaves no middle", 6, 0, 0, 10, 40, 0,
       {{false, img, {0, 0, 10, 6}, {0, 0, 10, 6}}, {false, img, {0, 34, 10, 6}, {0, 6, 10, 6}}}},
      {"a cap of 0 leaves only the middle", 0, 0, 0, 10, 40, 1,
       {{false, img, {0, 0, 10, 40}, {10, 0, 10, 12}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordingCanvas canvas;
    // The argument after the cap is the width of one picture, and the one after the image is its
    // height. The strip's full width of 40 is never passed.
    DrawStateSlices(canvas, c.cap, 10, c.x, c.y, c.w, c.h, img, 12, c.index);
    ExpectPieces(canvas.pieces, c.want);
  }
}

// One canvas serves all four calls, so a piece from any of them fails the final check.
TEST(StateSlices, NothingToDraw) {
  auto strip = Picture(40, 12);
  CRecordingCanvas canvas;
  DrawStateSlices(canvas, 2, 10, 0, 0, 30, 30, nullptr, 12, 0);
  DrawStateSlices(canvas, 2, 0, 0, 0, 30, 30, strip.get(), 12, 0);   // picture width 0
  DrawStateSlices(canvas, 2, 10, 0, 0, 0, 30, strip.get(), 12, 0);   // empty target
  DrawStateSlices(canvas, 2, 10, 0, 0, 30, 30, strip.get(), 12, -1);  // no state
  EXPECT_TRUE(canvas.pieces.empty());
}

// The values are bit sets and the highest known bit wins: 3 picks 2, and 0x13 picks 3. Bit 4 beats
// 0x10 for scroll parts, but the slider has no picture for it, so 4 falls back to 0 and 0x14 to 3.
TEST(StateSlices, PartIndexes) {
  struct Case {
    uint32_t state;
    int scroll, slider;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 2, 2}, {0x10, 3, 3}, {0x13, 3, 3},
               {4, 4, 0}, {0x14, 4, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.scroll, ScrollPartIndex(c.state)) << c.state;
    EXPECT_EQ(c.slider, SliderPartIndex(c.state)) << c.state;
  }
}

// The target is 16 x 200 and the picture 16 x 30. In type 1 caps of 4 leave 200 - 8 = 192 rows to
// fill from 30 - 8 = 22. The two ends come before the middle, unlike the order of the state
// slices.
TEST(SkinBackground, ThreeTypes) {
  auto bg = Picture(16, 30);
  Gdiplus::Image* img = bg.get();
  RECT r{10, 20, 26, 220};
  struct Case {
    int type, fixed;
    std::vector<Piece> want;
  } cases[] = {
      {0, 4, {{true, img, {10, 20, 16, 200}, {0, 0, 16, 30}}}},
      {1, 4,
       {{true, img, {10, 20, 16, 4}, {0, 0, 16, 4}},
        {true, img, {10, 216, 16, 4}, {0, 26, 16, 4}},
        {true, img, {10, 24, 16, 192}, {0, 4, 16, 22}}}},
      {2, 3,
       {{true, img, {10, 20, 3, 30}, {0, 0, 3, 30}},
        {true, img, {23, 20, 3, 30}, {13, 0, 3, 30}},
        {true, img, {13, 20, 10, 200}, {3, 0, 10, 30}}}},
      // Caps of 0: the two end pieces are empty and skipped.
      {1, 0, {{true, img, {10, 20, 16, 200}, {0, 0, 16, 30}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CRecordingCanvas canvas;
    DrawSkinBackground(canvas, img, c.type, c.fixed, r);
    ExpectPieces(canvas.pieces, c.want);
  }
}

TEST(ScrollThumb, CapsAndGrip) {
  auto thumb = Picture(64, 10);  // pictures 16 wide
  auto grip = Picture(6, 4);
  // The look is given plain pointers, so both bitmaps must live as long as it is used.
  ScrollSkinLook look;
  look.thumb = thumb.get();
  look.thumb2 = grip.get();
  {
    // Vertical: cap H / 2 = 5, taller than the picture; hovered picture 1.
    CRecordingCanvas canvas;
    DrawScrollThumb(canvas, look, false, RECT{0, 40, 16, 100}, 1);
    // Two caps of 5 use up the picture's height of 10, so there is no middle piece. The grip is
    // centred along the bar, 70 - 4 / 2 = 68, and stretched across it from 6 to 16.
    ExpectPieces(canvas.pieces, {{false, thumb.get(), {0, 40, 16, 5}, {16, 0, 16, 5}},
                                 {false, thumb.get(), {0, 95, 16, 5}, {16, 5, 16, 5}},
                                 {true, grip.get(), {0, 68, 16, 4}, {0, 0, 6, 4}}});
  }
  {
    // Horizontal with a fixed cap: the thumb as high as the picture, cut along the width.
    look.thumbFixedSize = 3;
    // A fresh canvas keeps the vertical pieces out of this comparison.
    CRecordingCanvas canvas;
    DrawScrollThumb(canvas, look, true, RECT{30, 0, 90, 10}, 2);
    // State 2 starts at 2 x 16 = 32. Caps of 3 leave 60 - 6 = 54 to fill from 16 - 6 = 10, and the
    // grip sits at 60 - 6 / 2 = 57.
    ExpectPieces(canvas.pieces, {{false, thumb.get(), {30, 0, 3, 10}, {32, 0, 3, 10}},
                                 {false, thumb.get(), {33, 0, 54, 10}, {35, 0, 10, 10}},
                                 {false, thumb.get(), {87, 0, 3, 10}, {45, 0, 3, 10}},
                                 {true, grip.get(), {57, 0, 6, 10}, {0, 0, 6, 4}}});
  }
}

TEST(ScrollArrow, EmptyRectangleDrawsNothing) {
  auto arrow = Picture(64, 16);
  CRecordingCanvas canvas;
  DrawScrollArrow(canvas, arrow.get(), RECT{}, 0);
  EXPECT_TRUE(canvas.pieces.empty());
  // State 0x10 picks picture 3, which starts at 3 x 16 = 48. The target has the picture's size, so
  // it is drawn whole in one piece.
  DrawScrollArrow(canvas, arrow.get(), RECT{0, 0, 16, 16}, 0x10);
  ExpectPieces(canvas.pieces, {{false, arrow.get(), {0, 0, 16, 16}, {48, 0, 16, 16}}});
}

TEST(SliderPieces, ChannelAndThumb) {
  auto channel = Picture(32, 4);  // pictures 8 wide, cap 4: no middle is left
  auto thumb = Picture(40, 12);
  CRecordingCanvas canvas;
  // The channel's ends land at 0 and at 100 - 4 = 96, with nothing drawn between them.
  DrawSliderChannel(canvas, channel.get(), RECT{0, 0, 100, 4}, 0);
  // Drawn on the same canvas, so the thumb must follow the channel's two pieces in the list.
  DrawSliderThumb(canvas, thumb.get(), true, RECT{20, 0, 30, 12}, 2);
  ExpectPieces(canvas.pieces, {{false, channel.get(), {0, 0, 4, 4}, {0, 0, 4, 4}},
                               {false, channel.get(), {96, 0, 4, 4}, {4, 0, 4, 4}},
                               {false, thumb.get(), {20, 0, 10, 12}, {20, 0, 10, 12}}});
}

}  // namespace
