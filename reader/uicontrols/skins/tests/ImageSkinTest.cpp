// The picture-strip skins' geometry, seen through the recorded stretch calls, with a few
// pixels of a DIB; their attributes and sizes.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"
#include "bk/MemoryDc.h"

namespace {

using skintest::Attributes;
using skintest::Piece;

// Strip skins cut a picture out of a row by control state and place it whole or in up to nine
// pieces, and the tests compare those pieces with tables of expected rectangles. Drawn does the
// work for the geometry tests: it builds a skin from attributes, draws it under a recorder and
// turns the calls into target and source rectangles. The remaining tests cover sizes, refused
// attributes and real pixels, including a DC with moved coordinates and a clip. The constant has
// all bits set, which reads as -1 when taken as a signed picture index.
constexpr uint32_t kNoState = 0xFFFFFFFF;

class ImageSkins : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_theme.Loaded()); }
  // The pieces a skin draws into (l, t, r, b) for a state.
  std::vector<Piece> Drawn(const char* tag, const Attributes& attributes, RECT r,
                           uint32_t state) {
    auto skin = skintest::MakeSkin(tag, attributes);
    EXPECT_NE(nullptr, skin) << tag;
    // ASSERT macros need a function returning void, so the null case is reported by EXPECT and
    // left by hand before the skin is used.
    if (!skin) return {};
    skintest::CDib dib(200, 200);
    skintest::CRecorder recorder;
    skin->Draw(dib.Dc(), r.left, r.top, r.right, r.bottom, state);
    return skintest::Pieces(recorder.calls);
  }
  skintest::CThemeSession m_theme{L"folder"};
};

// "nine" is three 12 x 12 pictures side by side; "states" five 20 x 20 pictures; "bar" 20 x 6.
TEST_F(ImageSkins, PngPiecesFollowTheDrawMode) {
  const Attributes nine = {{"src", "nine"}, {"subwidth", "12"}, {"fixed_size", "4"}};
  // The list is taken by value, so each row extends its own copy and the shared one stays as it
  // was.
  auto with = [](Attributes a, std::initializer_list<std::pair<const char*, const char*>> more) {
    a.insert(a.end(), more);
    return a;
  };
  struct Case {
    const char* what;
    Attributes attributes;
    // These are left, top, right and bottom, not a size: {5, 5, 100, 35} is 30 high, which leaves
    // 30 - 4 - 4 = 22 rows for the middle of the stretchy case.
    RECT rect;
    // The state picks the picture, whose source starts at index times subwidth: hover is picture
    // 1, so x = 12 with a width of 12. Disabled wins over pressed (3 x 20 = 60), and checked with
    // hover has a picture of its own (4 x 20 = 80).
    uint32_t state;
    // Target rectangle first, then source, in drawing order. Normally the caps keep their size and
    // the centre takes the rest, 10 - 4 - 4 = 2. With a fixed centre it is the other way round:
    // the centre keeps its 4 x 4 and the caps share the rest, (20 - 4) / 2 = 8 wide and (14 - 4) /
    // 2 = 5 high.
    std::vector<Piece> pieces;
  } cases[] = {
      {"clamp draws picture 0 at its size", nine, {10, 20, 90, 90}, 0,
       {{10, 20, 12, 12, 0, 0, 12, 12}}},
      {"checked|hover picks picture 4", {{"src", "states"}, {"subwidth", "20"}}, {0, 0, 50, 50},
       BKSKIN_CHECKED | BKSKIN_HOVER, {{0, 0, 20, 20, 80, 0, 20, 20}}},
      {"disabled|pressed picks picture 3", {{"src", "states"}, {"subwidth", "20"}},
       {0, 0, 50, 50}, BKSKIN_DISABLED | BKSKIN_PRESSED, {{0, 0, 20, 20, 60, 0, 20, 20}}},
      {"state -1 is picture -1", {{"src", "states"}, {"subwidth", "20"}}, {0, 0, 50, 50},
       kNoState, {{0, 0, 20, 20, -20, 0, 20, 20}}},
      {"stretch in 10 x 10: a 2 x 2 centre", with(nine, {{"drawmode", "stretch"}}),
       {0, 0, 10, 10}, BKSKIN_HOVER,
       {{0, 0, 4, 4, 12, 0, 4, 4}, {6, 0, 4, 4, 20, 0, 4, 4}, {4, 0, 2, 4, 16, 0, 4, 4},
        {0, 6, 4, 4, 12, 8, 4, 4}, {6, 6, 4, 4, 20, 8, 4, 4}, {4, 6, 2, 4, 16, 8, 4, 4},
        {0, 4, 4, 2, 12, 4, 4, 4}, {6, 4, 4, 2, 20, 4, 4, 4}, {4, 4, 2, 2, 16, 4, 4, 4}}},
      {"stretch with a fixed centre", with(nine, {{"drawmode", "stretch"}, {"fixed_center", "1"}}),
       {0, 0, 20, 14}, 0,
       {{0, 0, 8, 5, 0, 0, 4, 4}, {8, 0, 4, 5, 4, 0, 4, 4}, {12, 0, 8, 5, 8, 0, 4, 4},
        {0, 5, 8, 4, 0, 4, 4, 4}, {8, 5, 4, 4, 4, 4, 4, 4}, {12, 5, 8, 4, 8, 4, 4, 4},
        {0, 9, 8, 5, 0, 8, 4, 4}, {8, 9, 4, 5, 4, 8, 4, 4}, {12, 9, 8, 5, 8, 8, 4, 4}}},
      {"stretchx keeps the picture's height", with(nine, {{"drawmode", "stretchx"}}),
       {0, 0, 30, 50}, BKSKIN_PRESSED,
       {{0, 0, 4, 12, 24, 0, 4, 12}, {26, 0, 4, 12, 32, 0, 4, 12}, {4, 0, 22, 12, 28, 0, 4, 12}}},
      {"stretchy keeps the picture's width", with(nine, {{"drawmode", "stretchy"}}),
       {5, 5, 100, 35}, 0,
       {{5, 5, 12, 4, 0, 0, 12, 4}, {5, 31, 12, 4, 0, 8, 12, 4}, {5, 9, 12, 22, 0, 4, 12, 4}}},
      {"stretchy with a fixed centre",
       {{"src", "nine"}, {"subwidth", "12"}, {"fixed_size", "2"}, {"drawmode", "stretchy"},
        {"fixed_center", "1"}},
       {0, 0, 12, 40}, 0,
       {{0, 0, 12, 16, 0, 0, 12, 2}, {0, 16, 12, 8, 0, 2, 12, 8}, {0, 24, 12, 16, 0, 10, 12, 2}}},
      {"a strip of one picture stretches its own right edge",
       {{"src", "bar"}, {"fixed_size", "4"}, {"drawmode", "stretchx"}}, {0, 0, 40, 6}, 0,
       {{0, 0, 4, 6, 0, 0, 4, 6}, {36, 0, 4, 6, 16, 0, 4, 6}, {4, 0, 32, 6, 4, 0, 12, 6}}},
      {"a cap larger than the picture is cut to half of it",
       {{"src", "bar"}, {"fixed_size", "50"}, {"drawmode", "stretchx"}}, {0, 0, 40, 6}, 0,
       {{0, 0, 10, 6, 0, 0, 10, 6}, {30, 0, 10, 6, 10, 0, 10, 6}, {10, 0, 20, 6, 10, 0, 0, 6}}},
      {"align draws nothing", with(nine, {{"align", "left"}, {"drawmode", "stretch"}}),
       {0, 0, 40, 40}, 0, {}},
      {"stretchx of no width draws nothing", with(nine, {{"drawmode", "stretchx"}}),
       {10, 0, 10, 40}, 0, {}},
      {"a missing picture draws nothing", {{"src", "missing"}}, {0, 0, 40, 40}, 0, {}},
      {"an undecodable picture draws nothing", {{"src", "broken"}}, {0, 0, 40, 40}, 0, {}},
  };
  for (const Case& c : cases) {
    // The table may list pieces that work out empty, and this copy drops them. With fixed_size 50
    // on the 20-wide bar both caps become 10, so the middle has 20 - 10 - 10 = 0 source columns
    // and is not expected.
    std::vector<Piece> expected = c.pieces;
    // Pieces without area are never drawn.
    expected.erase(std::remove_if(expected.begin(), expected.end(),
                                  [](const Piece& p) { return p.w <= 0 || p.h <= 0 ||
                                                              p.sw <= 0 || p.sh <= 0; }),
                   expected.end());
    EXPECT_EQ(expected, Drawn("png", c.attributes, c.rect, c.state)) << c.what;
  }
}

TEST_F(ImageSkins, ImglstDrawsTheIndexAndButtonItsSubPictures) {
  // For this kind the state is the plain picture index, 2 x 20 = 40, with no flags in it. The 2 x
  // 1 rectangle only gives the position: the picture keeps its 20 x 20.
  EXPECT_EQ(std::vector<Piece>({{3, 4, 20, 20, 40, 0, 20, 20}}),
            Drawn("imglst", {{"src", "states"}, {"subwidth", "20"}}, {3, 4, 5, 5}, 2));
  // Pressed is left unset here and still shows picture 2 (x = 40), so the unset sub-pictures have
  // defaults. Checked wins over disabled, and pressed over hover.
  const Attributes button = {{"src", "states"}, {"subwidth", "20"}, {"sub-hover", "-1"},
                             {"sub-check", "1"}};
  struct Case {
    uint32_t state;
    std::vector<Piece> pieces;
  } cases[] = {
      {0, {{0, 0, 20, 20, 0, 0, 20, 20}}},
      {BKSKIN_HOVER, {}},  // sub-hover -1: nothing while hovered
      {BKSKIN_PRESSED | BKSKIN_HOVER, {{0, 0, 20, 20, 40, 0, 20, 20}}},
      {BKSKIN_CHECKED | BKSKIN_DISABLED, {{0, 0, 20, 20, 20, 0, 20, 20}}},
      {kNoState, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.pieces, Drawn("button", button, {0, 0, 60, 60}, c.state)) << c.state;
  Attributes stretched = button;
  stretched.push_back({"drawmode", "stretch"});
  // Without fixed_size there are no caps, so the whole sub-picture is stretched as one piece.
  EXPECT_EQ(std::vector<Piece>({{0, 0, 60, 30, 0, 0, 20, 20}}),
            Drawn("button", stretched, {0, 0, 60, 30}, 0));
}

TEST_F(ImageSkins, SizesAndSingleState) {
  struct Case {
    const char* tag;
    Attributes attributes;
    SIZE size;
    // Only a subwidth of 0 makes a single-state skin. A value of -5 is ignored for the size, which
    // is the full 100, yet the skin does not count as single-state.
    int single;
  } cases[] = {
      {"png", {{"src", "states"}, {"subwidth", "20"}}, {20, 20}, 0},
      {"png", {{"src", "states"}}, {100, 20}, 1},
      {"png", {{"src", "states"}, {"subwidth", "-5"}}, {100, 20}, 0},
      {"imglst", {{"src", "nine"}, {"subwidth", "12"}}, {12, 12}, 0},
      {"button", {{"src", "bar"}}, {20, 6}, 1},
      {"png", {{"src", "missing"}}, {0, 0}, 1},
  };
  for (const Case& c : cases) {
    auto skin = skintest::MakeSkin(c.tag, c.attributes);
    // Starting from -1 shows that a missing picture really writes 0 x 0 instead of leaving the
    // size alone.
    SIZE size{-1, -1};
    skin->GetSize(&size);
    EXPECT_EQ(c.size.cx, size.cx) << c.tag;
    EXPECT_EQ(c.size.cy, size.cy) << c.tag;
    EXPECT_EQ(c.single, skin->IsSingleState()) << c.tag;
  }
}

TEST_F(ImageSkins, UnknownNamesAndWordsAreRefused) {
  CBkPngSkin png;
  // Words from a fixed set are checked: an unknown one fails and the earlier value stays.
  // Attribute names are matched by case as well, so "Src" is refused.
  EXPECT_EQ(E_FAIL, png.SetAttribute("drawmode", "sideways", 1));
  EXPECT_EQ(1, png.DrawMode());
  EXPECT_EQ(E_FAIL, png.SetAttribute("align", "middle", 1));
  EXPECT_EQ(0, png.Align());
  EXPECT_EQ(E_FAIL, png.SetAttribute("Src", "states", 1));
  // Numbers are treated differently from words: text that is no number is accepted and read as 0.
  EXPECT_EQ(S_OK, png.SetAttribute("subwidth", "abc", 1));
  EXPECT_EQ(0, png.SubWidth());
  EXPECT_EQ(S_OK, png.SetAttribute("align", "bottomright", 1));
  EXPECT_EQ(10, png.Align());
  CBkSkinButton button;
  EXPECT_EQ(E_FAIL, button.SetAttribute("sub-pressed", "2", 1));
  EXPECT_EQ(S_OK, button.SetAttribute("drawmode", "stretchy", 1));
  EXPECT_EQ(6, button.DrawMode());
}

// Pixels: the nine-piece skin stretched over 40 x 40 shows each piece's colour inside it (edges
// of pieces are left alone: GDI+ implementations sample them their own way).
TEST_F(ImageSkins, NinePiecesLandInTheirPlaces) {
  auto skin = skintest::MakeSkin("png", {{"src", "nine"}, {"subwidth", "12"},
                                         {"fixed_size", "4"}, {"drawmode", "stretch"}});
  skintest::CDib dib(60, 60);
  skin->Draw(dib.Dc(), 10, 10, 50, 50, BKSKIN_PRESSED);
  // Picture 2 (pressed): blue byte 0x80. Piece colours: red by row and column.
  const int red[3][3] = {{0x10, 0x30, 0x50}, {0x70, 0x90, 0xB0}, {0xC0, 0xD0, 0xE0}};
  // The target runs from 10 to 50 with caps of 4, so the bands are 10-14, 14-46 and 46-50. The
  // probes 12, 30 and 48 are the middle of each, away from blended borders.
  const int xs[3] = {12, 30, 48}, ys[3] = {12, 30, 48};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      DWORD p = dib.PixelAt(xs[col], ys[row]);
      EXPECT_EQ(static_cast<DWORD>(red[row][col]), (p >> 16) & 0xFF) << row << "," << col;
      EXPECT_EQ(0x80u, p & 0xFF) << row << "," << col;
    }
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(5, 5));  // nothing outside the rectangle
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(55, 30));
}

// The composed nine pieces go where the DC's logical coordinates say, and only inside its clip.
TEST_F(ImageSkins, NinePiecesInAMovedViewportKeepTheClip) {
  auto skin = skintest::MakeSkin("png", {{"src", "nine"}, {"subwidth", "12"},
                                         {"fixed_size", "4"}, {"drawmode", "stretch"}});
  MemoryDc m;
  // The DC's logical origin is (100, 200) while its bitmap starts at 0, so code that mixed the two
  // systems would draw in the wrong place. PixelAt takes logical coordinates too.
  m.Prepare(RECT{100, 200, 180, 260}, nullptr, false);
  ::PatBlt(m.Dc(), 100, 200, 80, 60, WHITENESS);
  // Clip to the left half (device units: the bitmap's own).
  kit::CRegion half(::CreateRectRgn(0, 0, 40, 60));
  ::SelectClipRgn(m.Dc(), half.Get());
  // The clip's 40 device columns are logical 100 to 140. So x = 130 is drawn, x = 150 lies in the
  // rectangle but outside the clip, and x = 105 lies in the clip but outside the rectangle.
  skin->Draw(m.Dc(), 110, 210, 170, 250, 0);
  ::SelectClipRgn(m.Dc(), nullptr);
  EXPECT_EQ(0x10u, (m.PixelAt(112, 212) >> 16) & 0xFF);  // top-left piece
  EXPECT_EQ(0x90u, (m.PixelAt(130, 230) >> 16) & 0xFF);  // centre
  EXPECT_EQ(0xFFFFFFu, m.PixelAt(150, 230) & 0xFFFFFF);  // right of the clip: untouched
  EXPECT_EQ(0xFFFFFFu, m.PixelAt(167, 212) & 0xFFFFFF);
  EXPECT_EQ(0xFFFFFFu, m.PixelAt(105, 230) & 0xFFFFFF);  // left of the rectangle
}

}  // namespace
