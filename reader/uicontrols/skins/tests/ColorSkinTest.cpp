// The colour skins: the colours each state picks, the gradation's extent and its "no colour",
// and the edit skin's colour triples.
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

namespace {

using skintest::Attributes;

class ColorSkins : public ::testing::Test {
 protected:
  // Each call has its own recorder, so the result holds this draw's calls alone. The rectangle is
  // passed on as edges, not as a position and size.
  std::vector<SkinDrawCall> Record(CBkSkinBase* skin, RECT r, uint32_t state, skintest::CDib* dib) {
    skintest::CRecorder recorder;
    skin->Draw(dib->Dc(), r.left, r.top, r.right, r.bottom, state);
    return recorder.calls;
  }
  glinttest::GlintSession m_session;
};

TEST_F(ColorSkins, ColorPicksTopAndBottomByState) {
  // Every colour repeats one byte, so it reads the same as RRGGBB text and as a COLORREF, and the
  // table below needs no swapping.
  auto skin = skintest::MakeSkin("color", {{"bgup", "010101"}, {"bguphover", "020202"},
                                           {"bguppush", "030303"}, {"bgupdisable", "040404"},
                                           {"bgdown", "111111"}, {"bgdownhover", "121212"},
                                           {"bgdownpush", "131313"}, {"bgdowndisable", "141414"},
                                           {"alpha-up", "200"}, {"alpha-down", "100"}});
  // The combined states pin the priority: pressed beats hover, disabled beats pressed, and checked
  // beats disabled. Checked has no colours of its own here, while SkinPictureIndex gives it a
  // separate picture.
  struct Case {
    uint32_t state;
    COLORREF top, bottom;
  } cases[] = {
      {0, 0x010101, 0x111111},
      {BKSKIN_HOVER, 0x020202, 0x121212},
      {BKSKIN_PRESSED | BKSKIN_HOVER, 0x030303, 0x131313},
      {BKSKIN_DISABLED | BKSKIN_PRESSED, 0x040404, 0x141414},
      {BKSKIN_CHECKED | BKSKIN_DISABLED, 0x030303, 0x131313},  // checked looks pressed
  };
  for (const Case& c : cases) {
    skintest::CDib dib(40, 40);
    std::vector<SkinDrawCall> calls = Record(skin.get(), {0, 0, 30, 20}, c.state, &dib);
    ASSERT_EQ(1u, calls.size()) << c.state;  // no outline without a border width
    EXPECT_EQ(SkinDrawOp::kGradient, calls[0].op);
    EXPECT_EQ(c.top, calls[0].color) << c.state;
    EXPECT_EQ(c.bottom, calls[0].color2) << c.state;
    EXPECT_EQ(200, calls[0].alpha);
    EXPECT_EQ(100, calls[0].alpha2);
    EXPECT_EQ(30, calls[0].w);
  }
  // Changes the skin already drawn above, which shows that attributes set after loading take
  // effect at the next draw.
  skin->SetAttribute("border_width", "2", 1);
  skin->SetAttribute("border", "FF0000", 1);
  skintest::CDib dib(40, 40);
  std::vector<SkinDrawCall> calls = Record(skin.get(), {5, 5, 35, 25}, 0, &dib);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(SkinDrawOp::kOutline, calls[1].op);
  // The text "FF0000" is red, and a COLORREF keeps red in its low byte, hence 0x0000FF.
  EXPECT_EQ(0x0000FFu, calls[1].color);
  EXPECT_EQ(2, calls[1].value);
  EXPECT_EQ(0, skin->IsSingleState());
}

TEST_F(ColorSkins, GradationRunsItsSizeThenTheEndColour) {
  auto skin = skintest::MakeSkin("gradation", {{"from", "FF0000"}, {"to", "0000FF"},
                                               {"direction", "vert"}, {"size", "10"}});
  // The green ground matches neither end of the gradient, so pixels the skin did not touch can be
  // told apart.
  skintest::CDib dib(40, 60, RGB(0, 255, 0));
  std::vector<SkinDrawCall> calls = Record(skin.get(), {0, 0, 30, 40}, 0, &dib);
  // The end colour is laid over all 40 rows first and the gradient is painted on top of the first
  // 10, so the order of the two calls matters.
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(SkinDrawOp::kColorFill, calls[0].op);
  EXPECT_EQ(40, calls[0].h);
  EXPECT_EQ(SkinDrawOp::kGradient, calls[1].op);
  EXPECT_EQ(10, calls[1].h);  // rows 0-9 the gradient
  EXPECT_EQ(30, calls[1].w);
  // PixelAt answers in RRGGBB order, unlike the recorded colours. The mask looks only at the upper
  // half of the red byte, so a first row already blended slightly towards blue still passes.
  EXPECT_EQ(0xF00000u, dib.PixelAt(5, 0) & 0xF00000);  // red at the top
  EXPECT_EQ(0x0000FFu, dib.PixelAt(5, 25));  // rows 10-39 the end colour
  EXPECT_EQ(0x00FF00u, dib.PixelAt(5, 45));  // nothing outside
  EXPECT_EQ(0x00FF00u, dib.PixelAt(35, 20));

  // With neither direction nor size given, the gradient runs from left to right over the full
  // width.
  auto horz = skintest::MakeSkin("gradation", {{"from", "FF0000"}, {"to", "0000FF"}});
  skintest::CDib dib2(40, 40);
  calls = Record(horz.get(), {0, 0, 30, 20}, 0, &dib2);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(30, calls[1].w);  // size 0: the whole width
  EXPECT_EQ(0, calls[1].value);
  // A refused direction must leave the earlier one in force, which the next line checks.
  EXPECT_EQ(E_FAIL, horz->SetAttribute("direction", "diagonal", 1));
  EXPECT_FALSE(static_cast<CBkSkinGradation*>(horz.get())->Vertical());
}

TEST_F(ColorSkins, GradationColourMinusOneFillsNothingWithIt) {
  // The two ends are not treated alike: a missing start still leaves the fill with the end colour,
  // but a missing end suppresses everything, even when a start is given.
  struct Case {
    Attributes attributes;
    std::vector<SkinDrawOp> ops;
  } cases[] = {
      {{{"to", "0000FF"}}, {SkinDrawOp::kColorFill}},  // no start: the end colour only
      {{{"from", "FF0000"}}, {}},                      // no end: nothing at all
      {{}, {}},
  };
  for (const Case& c : cases) {
    auto skin = skintest::MakeSkin("gradation", c.attributes);
    skintest::CDib dib(40, 40, RGB(0, 255, 0));
    std::vector<SkinDrawOp> ops;
    for (const SkinDrawCall& call : Record(skin.get(), {0, 0, 30, 30}, 0, &dib))
      ops.push_back(call.op);
    EXPECT_EQ(c.ops, ops) << c.attributes.size();
    // An empty list shows only that nothing was reported; the pixel shows that nothing was painted
    // either.
    if (c.ops.empty()) EXPECT_EQ(0x00FF00u, dib.PixelAt(10, 10));
  }
}

TEST_F(ColorSkins, EditHoldsFiveColourTriples) {
  // Only some of the colours are given, so the checks below cover both set values and defaults.
  auto skin = skintest::MakeSkin("edit", {{"bgselect", "112233"}, {"bordershadow", "445566"},
                                          {"textdefault", "778899"}, {"texthover", "0000FF"}});
  auto* edit = static_cast<CBkSkinEdit*>(skin.get());
  // The bytes swap on the way from text to COLORREF: "112233" becomes 0x332211.
  EXPECT_EQ(0x332211u, edit->Colors(kEditDefaultText).background);
  EXPECT_EQ(0x665544u, edit->Colors(kEditDefaultText).border);
  EXPECT_EQ(0x998877u, edit->Colors(kEditDefaultText).text);
  EXPECT_EQ(0xFF0000u, edit->Colors(kEditHover).text);
  // Defaults as their RRGGBB texts give them.
  EXPECT_EQ(ParseSkinColor("ACA899"), edit->Colors(kEditDisabled).text);
  EXPECT_EQ(ParseSkinColor("A4C2D4"), edit->Colors(kEditReadOnly).border);
  EXPECT_EQ(ParseSkinColor("F0F0F0"), edit->Colors(kEditReadOnly).background);
  // An index beyond the five triples must still give a usable answer, here with a white
  // background.
  EXPECT_EQ(ParseSkinColor("FFFFFF"), edit->Colors(42).background);
  // A name that merely begins with a known attribute, as this one does with "bgselect", must be
  // refused.
  EXPECT_EQ(E_FAIL, edit->SetAttribute("bgselected", "000000", 1));
  // Drawing the edit skin reports no calls; its colours are read through Colors instead.
  skintest::CDib dib(20, 20);
  EXPECT_TRUE(Record(edit, {0, 0, 20, 20}, 0, &dib).empty());
}

}  // namespace
