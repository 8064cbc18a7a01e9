// Seeded mutations of a skin file: whatever it holds, loading it and drawing every skin it
// gives, in any rectangle and state, neither crashes nor hangs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "bk/BkPools.h"
#include "fuzz/Mutations.h"
#include "glint/TinyXml.h"

namespace {

// The valid text each case starts from. Its fourteen skins are named "a" to "n", and the drawing
// loop looks them up by exactly these names, so a skin added here is drawn only if its name is
// added there too.
const char* kSkins =
    "<skins>"
    "<png name=\"a\" src=\"nine\" subwidth=\"12\" fixed_size=\"4\" drawmode=\"stretch\" fixed_center=\"1\"/>"
    "<png name=\"b\" src=\"states\" subwidth=\"20\" drawmode=\"stretchy\"/>"
    "<button name=\"c\" src=\"states\" subwidth=\"20\" sub-hover=\"3\" drawmode=\"stretchx\" fixed_size=\"2\"/>"
    "<imglst name=\"d\" src=\"states\" subwidth=\"20\"/>"
    "<color name=\"e\" border_width=\"2\" alpha-up=\"100\"/>"
    "<gradation name=\"f\" from=\"FF0000\" to=\"00FF00\" size=\"5\" direction=\"vert\"/>"
    "<background name=\"g\" src_tl=\"bg_tl\" src_t=\"bg_t\" src_c=\"bg_c\" center_wrapmode=\"stretchtilex\"/>"
    "<tile name=\"h\" src_l=\"tile_l\" src_c=\"tile_c\" src_r=\"tile_r\" tile_wrapmode=\"stretchtiley\" margin_x=\"3\"/>"
    "<bgborder name=\"i\" cr_background=\"FFFFFF\" cr_border=\"000000\" border=\"3\" src_br=\"bg_br\"/>"
    "<progress name=\"j\" src=\"bar\" fixed_size=\"4\"/><progress name=\"k\" src=\"ring\" type=\"ring\"/>"
    "<gif name=\"l\" src=\"anim/four.gif\"/><edit name=\"m\"/><scroll name=\"n\" bg=\"scroll_bg\"/>"
    "</skins>";

TEST(SkinFuzz, MutatedSkinFilesNeverCrash) {
  skintest::CThemeSession theme(L"folder");
  ASSERT_TRUE(theme.Loaded());
  // Fragments for the mutations to work with: tags and attributes, numbers at both ends of the int
  // range and one beyond it, and picture names that have no file or do not decode.
  const auto tokens = fuzz::Tokens<char>(
      {"<png ", "<tile ", "<progress ", "<gif ", " name=\"", " src=\"", "\"", "/>",
       " subwidth=\"", " fixed_size=\"", " drawmode=\"stretch\"", " type=\"ring\"",
       " tile_wrapmode=\"stretchtilex\"", " center_wrapmode=\"clamp\"", " margin_y=\"",
       " sub-normal=\"", "-1", "0", "2147483647", "-2147483648", "99999999999", "abc",
       "missing", "broken", "anim/broken.gif", "</skins>"});
  const std::vector<char> valid(kSkins, kSkins + std::strlen(kSkins));
  // The fixed seed makes each run repeat the same cases. The mutations and the rectangles draw
  // from this one generator, so case 500 comes out the same only when the cases before it have run
  // too.
  fuzz::CRandom random(0x5C1E);
  skintest::CDib dib(120, 90);
  int loaded = 0;
  for (int i = 0; i < 1000; ++i) {
    std::vector<char> input = valid;
    std::string how = fuzz::Mutate(input, random, tokens);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + how);
    std::string text(input.begin(), input.end());
    Glint::TinyXml xml;
    // A text the parser refuses counts as handled, since only a crash or a hang fails such a case.
    if (!xml.Parse(text.c_str())) continue;
    // A new pool for each case, so a skin found below comes from this text and not from an earlier
    // one.
    CBkSkinPool pool;
    LoadSkinsFromElement(xml.RootElement(), pool);
    // Adds one per case that gave a skin, however many it gave.
    loaded += pool.Count() > 0;
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                             "n"}) {
      CBkSkinBase* skin = pool.Find(name);
      // A mutation can damage a name or a tag, so any of the skins may be absent.
      if (!skin) continue;
      // The left edge runs from -20 to 139 on a DIB 120 wide, so rectangles often cross or miss
      // it. The right edge is 10 less to 129 more than the left, which gives empty and inverted
      // rectangles as well.
      int l = static_cast<int>(random.Below(160)) - 20, t = static_cast<int>(random.Below(120)) - 20;
      int r = l + static_cast<int>(random.Below(140)) - 10;
      int b = t + static_cast<int>(random.Below(100)) - 10;
      static const uint32_t kStates[] = {0, 1, 2, 3, 4, 0x10, 0x17, 0xFFFFFFFF, 90, 360, 7};
      skin->Draw(dib.Dc(), l, t, r, b, kStates[random.Below(11)]);
      // Right minus left is 4294967294 here, more than an int holds, so a skin's width arithmetic
      // meets overflow in each case.
      skin->Draw(dib.Dc(), -2147483647, 0, 2147483647, 10, 1);
      SIZE size{};
      skin->GetSize(&size);
      EXPECT_GE(size.cx, 0);
      EXPECT_GE(size.cy, 0);
      skin->IsSingleState();
    }
  }
  EXPECT_GT(loaded, 60);  // the mutations reach the skins, not only the parser
}

}  // namespace
