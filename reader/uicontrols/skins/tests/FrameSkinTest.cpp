// Background, tile, bgborder and progress skins: the pieces and fills they draw, seen through
// the recorder, and a few pixels.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "bk/BkPools.h"

namespace {

using skintest::Attributes;
using skintest::Piece;

// Skins are built from attribute lists and drawn into an off-screen bitmap, and the test checks
// which drawing operations they ask for, in which order and with which rectangles. A recorder that
// is alive during Draw collects the raw calls; the fixture then reduces them to this comparable
// form, so one vector comparison covers geometry and order together. Where a colour, an alpha or a
// source size matters, the tests read the raw calls instead, and a few look at the bitmap's
// pixels. The last test turns to the scroll and slider skins, which are looked up by name after
// the skin file has been loaded.
struct Call {
  SkinDrawOp op;
  int x, y, w, h;
  int value;
  bool operator==(const Call& o) const {
    return op == o.op && x == o.x && y == o.y && w == o.w && h == o.h && value == o.value;
  }
};
std::ostream& operator<<(std::ostream& out, const Call& c) {
  return out << "{op " << static_cast<int>(c.op) << " " << c.x << "," << c.y << "," << c.w
             << "," << c.h << " v" << c.value << "}";
}

class FrameSkins : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_theme.Loaded()); }
  // The calls of a skin drawn into (l, t, r, b); `value` keeps what the kind reports there.
  std::vector<SkinDrawCall> Record(CBkSkinBase* skin, RECT r, uint32_t state = 0) {
    // The bitmap only supplies a DC here. The recorder must exist before Draw runs, and the calls
    // are returned by value because it ends with this function.
    skintest::CDib dib(300, 300);
    skintest::CRecorder recorder;
    skin->Draw(dib.Dc(), r.left, r.top, r.right, r.bottom, state);
    return recorder.calls;
  }
  static std::vector<Call> Calls(const std::vector<SkinDrawCall>& calls) {
    std::vector<Call> out;
    for (const SkinDrawCall& c : calls) {
      // The value is kept only for the three operations whose meaning depends on it: wrap mode,
      // sweep angle and outline width. For the others it becomes 0, so the expected lists can
      // write 0 without knowing what was reported.
      int value = c.op == SkinDrawOp::kTexture || c.op == SkinDrawOp::kPieClip ||
                          c.op == SkinDrawOp::kOutline
                      ? c.value
                      : 0;
      out.push_back(Call{c.op, c.x, c.y, c.w, c.h, value});
    }
    return out;
  }
  skintest::CThemeSession m_theme{L"folder"};
};

const Attributes kFrame = {{"src_tl", "bg_tl"}, {"src_t", "bg_t"}, {"src_tr", "bg_tr"},
                           {"src_l", "bg_l"},   {"src_c", "bg_c"}, {"src_r", "bg_r"},
                           {"src_bl", "bg_bl"}, {"src_b", "bg_b"}, {"src_br", "bg_br"},
                           {"overlay", "overlay"}};

// Corners 6 x 6, edges 4 x 4, centre 8 x 8, overlay 3 x 3, over 100 x 50 at (10, 20).
TEST_F(FrameSkins, BackgroundPlacesNinePartsAndTheOverlay) {
  auto skin = skintest::MakeSkin("background", kFrame);
  // Right and bottom parts are placed back from the far sides: 110 - 6 = 104 and 70 - 6 = 64 for
  // the corners, 70 - 4 = 66 for the bottom edge. Edges span what the corners leave, 100 - 6 - 6 =
  // 88 wide and 50 - 6 - 6 = 38 high. The centre is inset by the edges rather than the corners, so
  // it is 100 - 4 - 4 = 92 by 50 - 4 - 4 = 42 and runs beneath the corners' inner parts. The
  // overlay sits at the bottom left, 70 - 3 = 67.
  std::vector<Call> expected = {
      {SkinDrawOp::kNatural, 10, 20, 6, 6, 0},    {SkinDrawOp::kNatural, 104, 20, 6, 6, 0},
      {SkinDrawOp::kStretched, 16, 20, 88, 4, 0},  // the top edge is as high as its picture
      {SkinDrawOp::kNatural, 10, 64, 6, 6, 0},    {SkinDrawOp::kNatural, 104, 64, 6, 6, 0},
      {SkinDrawOp::kStretched, 16, 66, 88, 4, 0}, {SkinDrawOp::kStretched, 10, 26, 4, 38, 0},
      {SkinDrawOp::kStretched, 106, 26, 4, 38, 0},
      {SkinDrawOp::kTexture, 14, 24, 92, 42, 0},  // the centre starts below the top edge
      {SkinDrawOp::kNatural, 10, 67, 3, 3, 0},
  };
  EXPECT_EQ(expected, Calls(Record(skin.get(), {10, 20, 110, 70})));
}

TEST_F(FrameSkins, BackgroundCentreByWrapMode) {
  // For a texture call the value is the wrap mode, which is what tells the two mixed modes (3 and
  // 4) from a plain tile (0) when their rectangles are equal.
  struct Case {
    const char* mode;
    Call centre;
  } cases[] = {
      {"tile", {SkinDrawOp::kTexture, 4, 4, 92, 42, 0}},
      {"clamp", {SkinDrawOp::kNatural, 4, 4, 8, 8, 0}},  // once, unscaled, at the top-left
      {"stretch", {SkinDrawOp::kStretched, 4, 4, 92, 42, 0}},
      {"stretchtilex", {SkinDrawOp::kTexture, 4, 4, 92, 42, 3}},
      {"stretchtiley", {SkinDrawOp::kTexture, 4, 4, 92, 42, 4}},
  };
  for (const Case& c : cases) {
    auto skin = skintest::MakeSkin("background", {{"src_c", "bg_c"}, {"src_t", "bg_t"},
                                                  {"src_b", "bg_b"}, {"src_l", "bg_l"},
                                                  {"src_r", "bg_r"}, {"center_wrapmode", c.mode}});
    std::vector<Call> calls = Calls(Record(skin.get(), {0, 0, 100, 50}));
    ASSERT_FALSE(calls.empty()) << c.mode;
    // The centre is the last call because these skins have no overlay, which would otherwise
    // follow it.
    EXPECT_EQ(c.centre, calls.back()) << c.mode;
  }
  CBkSkinBackground b;
  // A refused word must leave the mode as it was, here the default for the top edge.
  EXPECT_EQ(E_FAIL, b.SetAttribute("top_wrapmode", "mirror", 1));
  EXPECT_EQ(kWrapStretch, b.WrapMode(CBkSkinBackground::kTop));
}

TEST_F(FrameSkins, BackgroundWithoutCentrePictureFillsItsColour) {
  auto skin = skintest::MakeSkin("background", {{"cr_center", "FFFFFF"}, {"src_t", "bg_t"}});
  skintest::CDib dib(60, 60, RGB(0, 0, 0));
  skintest::CRecorder recorder;
  skin->Draw(dib.Dc(), 10, 10, 50, 50, 0);
  ASSERT_EQ(1u, recorder.Of(SkinDrawOp::kColorFill).size());
  SkinDrawCall fill = recorder.Of(SkinDrawOp::kColorFill)[0];
  // The colour takes the centre's place below the 4-high top edge: it starts at 10 + 4 = 14 and,
  // with no bottom picture, reaches 50, hence 36 high.
  EXPECT_EQ(14, fill.y);
  EXPECT_EQ(36, fill.h);
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(30, 30));
  EXPECT_EQ(0u, dib.PixelAt(5, 30));
  // Nothing at all: no pictures, no colour.
  auto empty = skintest::MakeSkin("background", {{"src_c", "missing"}});
  EXPECT_TRUE(Record(empty.get(), {0, 0, 40, 40}).empty());
}

TEST_F(FrameSkins, TileStripMarginsAndPhase) {
  // A negative top is brought to within one strip height of zero without moving the pattern: -250
  // is two strips of 100 plus -50, and 31 strips of 8 plus -2. Tops of zero or more stay as they
  // are, and so does any top when the strip height is 0, which could not be divided by.
  EXPECT_EQ(-50, CBkSkinTile::FillTop(-250, 100));
  EXPECT_EQ(0, CBkSkinTile::FillTop(-200, 100));
  EXPECT_EQ(-2, CBkSkinTile::FillTop(-250, 8));
  EXPECT_EQ(30, CBkSkinTile::FillTop(30, 100));
  EXPECT_EQ(-250, CBkSkinTile::FillTop(-250, 0));
  SIZE l{2, 8}, c{4, 8}, r{2, 8};
  struct Case {
    int mode;
    SIZE strip;
  } sizes[] = {{kWrapTile, {8, 8}}, {kWrapStretchTileX, {100, 8}}, {kWrapStretchTileY, {4, 50}}};
  // Tiling adds the widths, 2 + 4 + 2 = 8. The mixed modes take one dimension from the rectangle
  // instead: its width 100 for stretchtilex, its height 50 for stretchtiley.
  for (const Case& s : sizes) {
    SIZE got = CBkSkinTile::StripSize(s.mode, 100, 50, l, c, r);
    EXPECT_EQ(s.strip.cx, got.cx) << s.mode;
    EXPECT_EQ(s.strip.cy, got.cy) << s.mode;
  }
  // A centre without size gives a strip of height 0, although the side pictures are 8 high.
  EXPECT_EQ(0, CBkSkinTile::StripSize(kWrapTile, 100, 50, l, SIZE{0, 0}, r).cy);

  auto skin = skintest::MakeSkin("tile", {{"src_l", "tile_l"}, {"src_c", "tile_c"},
                                          {"src_r", "tile_r"}, {"margin_x", "5"},
                                          {"margin_y", "3"}});
  // The order of the two steps shows in the result: the top is first reduced, -250 to -2, and then
  // the margin is added, -2 + 3 = 1. Adding first would give -247 and so -7. The left is 10 + 5 =
  // 15, leaving 95 columns up to 110 and 39 rows up to 40.
  std::vector<SkinDrawCall> calls = Record(skin.get(), {10, -250, 110, 40});
  std::vector<SkinDrawCall> fills;
  for (const SkinDrawCall& call : calls)
    if (call.op == SkinDrawOp::kStripFill) fills.push_back(call);
  ASSERT_EQ(1u, fills.size());
  // Only the left and top are indented; the phase of T = -250 is kept with an 8-high strip.
  EXPECT_EQ((Call{SkinDrawOp::kStripFill, 15, 1, 95, 39, 0}), Calls(fills)[0]);
  // The strip's own size is dropped by Calls, so it is read from the raw call.
  EXPECT_EQ(8, fills[0].srcW);
  EXPECT_EQ(8, fills[0].srcH);
  CBkSkinTile tile;
  EXPECT_EQ(E_FAIL, tile.SetAttribute("tile_wrapmode", "stretch", 1));
  EXPECT_EQ(kWrapTile, tile.TileWrapMode());
}

TEST_F(FrameSkins, VerticalTileStacksItsPiecesFromTopToBottom) {
  auto skin = skintest::MakeSkin("tile", {{"src_l", "tile_l"}, {"src_c", "tile_c"},
                                          {"src_r", "tile_r"}, {"tile_wrapmode", "stretchtiley"},
                                          {"center_wrapmode", "stretch"}});
  // The red ground is a colour none of the pieces has, so a pixel left undrawn cannot pass for a
  // white one.
  skintest::CDib dib(40, 50, RGB(255, 0, 0));
  skin->Draw(dib.Dc(), 0, 0, 40, 40, 0);
  // The strip is 4 wide and 40 high: left on top, centre stretched between, right below.
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(0, 3));
  EXPECT_EQ(0x00A0A0u, dib.PixelAt(0, 20));
  EXPECT_EQ(0x000000u, dib.PixelAt(0, 36));
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(4, 3));  // repeated to the right
  EXPECT_EQ(0xFF0000u, dib.PixelAt(0, 45));  // clipped to the rectangle
}

TEST_F(FrameSkins, BorderFillsOutlinesAndPlacesCorners) {
  auto skin = skintest::MakeSkin("bgborder", {{"cr_background", "E0E0E0"}, {"cr_border", "404040"},
                                              {"border", "2"}, {"alpha", "128"},
                                              {"src_tr", "bg_tr"}, {"src_bl", "bg_bl"}});
  std::vector<SkinDrawCall> calls = Record(skin.get(), {0, 0, 50, 30});
  // The order matters because later calls cover earlier ones: fill, outline, then corners. The
  // outline is smaller than the rectangle by the border width, 50 - 2 = 48 by 30 - 2 = 28, and
  // carries that width as its value.
  std::vector<Call> expected = {{SkinDrawOp::kAlphaFill, 0, 0, 50, 30, 0},
                                {SkinDrawOp::kOutline, 0, 0, 48, 28, 2},
                                {SkinDrawOp::kNatural, 44, 0, 6, 6, 0},
                                {SkinDrawOp::kNatural, 0, 24, 6, 6, 0}};
  EXPECT_EQ(expected, Calls(calls));
  EXPECT_EQ(128, calls[0].alpha);
  EXPECT_EQ(0xE0E0E0u, calls[0].color);
  // No colours: only the corners.
  auto bare = skintest::MakeSkin("bgborder", {{"src_tl", "bg_tl"}, {"border", "0"}});
  EXPECT_EQ(std::vector<Call>({{SkinDrawOp::kNatural, 0, 0, 6, 6, 0}}),
            Calls(Record(bare.get(), {0, 0, 50, 30})));
}

// "bar" is 20 x 6.
TEST_F(FrameSkins, ProgressBarCapsAndMiddle) {
  // A piece lists the target x, y, width and height, then the same four of the source. With a cap
  // of 4 in a width of 50, the right cap lands at 50 - 4 = 46 and comes from column 20 - 4 = 16,
  // and the middle stretches 12 source columns over 42. While running, the middle takes the right
  // cap's room too, 46. A cap of 40 is cut to 10, which leaves 20 - 10 - 10 = 0 columns, so there
  // is no middle piece.
  struct Case {
    const char* what;
    const char* fixed;
    int width;
    uint32_t complete;
    std::vector<Piece> pieces;
  } cases[] = {
      {"narrower than the cap: its leftmost columns", "6", 4, 1, {{0, 0, 4, 6, 0, 0, 4, 6}}},
      {"complete: both caps", "4", 50, 1,
       {{0, 0, 4, 6, 0, 0, 4, 6}, {46, 0, 4, 6, 16, 0, 4, 6}, {4, 0, 42, 6, 4, 0, 12, 6}}},
      {"running: no right cap", "4", 50, 0, {{0, 0, 4, 6, 0, 0, 4, 6}, {4, 0, 46, 6, 4, 0, 12, 6}}},
      {"the default -1 is no cap", "-1", 50, 1, {{0, 0, 50, 6, 0, 0, 20, 6}}},
      {"a negative cap is no cap", "-7", 30, 0, {{0, 0, 30, 6, 0, 0, 20, 6}}},
      {"a cap larger than the picture is half of it", "40", 50, 0,
       {{0, 0, 10, 6, 0, 0, 10, 6}}},
      {"no width", "4", 0, 0, {}},
  };
  for (const Case& c : cases) {
    auto skin = skintest::MakeSkin("progress", {{"src", "bar"}, {"fixed_size", c.fixed}});
    // The state argument carries the completion flag for a bar. The rectangle is 30 high, yet the
    // pieces stay 6 high like the picture.
    EXPECT_EQ(c.pieces, skintest::Pieces(Record(skin.get(), {0, 0, c.width, 30}, c.complete)))
        << c.what;
  }
  auto unset = skintest::MakeSkin("progress", {{"src", "bar"}});
  EXPECT_EQ(-1, static_cast<CBkProgressSkin*>(unset.get())->FixedSize());
  EXPECT_EQ(E_FAIL, unset->SetAttribute("type", "spiral", 1));
}

TEST_F(FrameSkins, ProgressRingSweepsFromTwelveOClock) {
  auto skin = skintest::MakeSkin("progress", {{"src", "ring"}, {"type", "ring"}});
  // For a ring the state is the sweep in degrees, and 0 draws nothing at all.
  EXPECT_TRUE(Record(skin.get(), {0, 0, 20, 20}, 0).empty());
  EXPECT_EQ(std::vector<Call>({{SkinDrawOp::kNatural, 0, 0, 20, 20, 0}}),
            Calls(Record(skin.get(), {0, 0, 40, 40}, 720)));
  // The clip has to come before the picture it limits. A partial sweep is stretched to the
  // rectangle, whereas the 720 above is drawn unclipped at the picture's own 20 x 20.
  EXPECT_EQ(std::vector<Call>({{SkinDrawOp::kPieClip, 0, 0, 40, 40, 90},
                               {SkinDrawOp::kStretched, 0, 0, 40, 40, 0}}),
            Calls(Record(skin.get(), {0, 0, 40, 40}, 90)));
  skintest::CDib dib(40, 40);
  skin->Draw(dib.Dc(), 0, 0, 40, 40, 90);
  EXPECT_EQ(0xF08000u, dib.PixelAt(30, 10));  // the top-right quarter shows
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(10, 10));
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(30, 30));
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(10, 30));
}

TEST_F(FrameSkins, HoldersKeepIdsAndSizes) {
  ASSERT_EQ(1, LoadBkSkinXml());
  auto* scroll = dynamic_cast<CBkSkinScroll*>(FindSkin("scroll.vert"));
  ASSERT_NE(nullptr, scroll);
  EXPECT_EQ(CBkSkinScroll::kVert, scroll->type);
  EXPECT_EQ(3, scroll->bgFixedSize);
  EXPECT_EQ(10, scroll->GetBgWidth());
  EXPECT_EQ(30, scroll->GetBgHeight());
  EXPECT_TRUE(scroll->HasArrows());
  // The picture pointers are filled by this call, so they are read only after it; a picture that
  // the skin does not have stays null.
  scroll->ResolveImages();
  EXPECT_NE(nullptr, scroll->thumbImage);
  EXPECT_EQ(nullptr, scroll->thumb2Image);
  // Drawing a scroll skin records nothing: it only holds pictures and sizes for others to use.
  EXPECT_TRUE(Record(scroll, {0, 0, 20, 20}).empty());
  auto* slider = dynamic_cast<CBkSkinSlider*>(FindSkin("slider.horz"));
  ASSERT_NE(nullptr, slider);
  EXPECT_EQ(8, slider->GetThumbSize().cx);
  EXPECT_EQ(12, slider->GetThumbSize().cy);
  EXPECT_EQ(30, slider->GetChannelSize().cx);
  EXPECT_EQ(30, slider->channelLength);
  CBkSkinScroll bare;
  // Without a background picture the width is -1, not 0.
  EXPECT_EQ(-1, bare.GetBgWidth());
  EXPECT_FALSE(bare.HasArrows());
  EXPECT_EQ(E_FAIL, bare.SetAttribute("type", "diagonal", 1));
  EXPECT_EQ(CBkSkinScroll::kNone, bare.type);
}

}  // namespace
