// The test theme's effect.xml, from its folder and from its archive: every kind loaded under
// its name with its attributes, the names it refers to (skins, a chained effect) resolved
// when loaded after the skins, and a sprite that takes its strip from the theme.
#include <gtest/gtest.h>

#include <string>

#include "Doubles.h"
#include "TestSupport.h"
#include "bk/BkPools.h"
#include "effects/EffectMove.h"
#include "effects/EffectRegistry.h"
#include "effects/EffectScroll.h"
#include "effects/EffectSprite.h"
#include "ctl/BkPngPool.h"
#include "ctl/ThemeResources.h"
#include "effects/TurnPage.h"
#include "glint/Glint.h"

namespace {

// Runs each test against two copies of the same theme, the parameter naming the subfolder of the
// generated data to load. SetUp opens the theme and keeps its directory; the tests load effects
// from there into a shared registry and look them up by name. TearDown empties the shared pools,
// so one run's effects cannot satisfy the next run's lookups.
class ThemeEffects : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override {
    std::wstring root = glinttest::GeneratedFolder() + L"\\" + GetParam();
    ASSERT_TRUE(Glint::LoadGlintTheme(root, L"default"));
    m_dir = root + L"\\default";
  }
  void TearDown() override {
    BkEffect::Instance().Clear();
    ClearSkinPool();
    BkPngPool::Instance().Clear();
    SetThemeDirectory(std::wstring());
  }
  // As a member it is built before SetUp and destroyed after TearDown, so the session spans the
  // theme's whole use.
  glinttest::GlintSession m_session;
  std::wstring m_dir;
};

TEST_P(ThemeEffects, EveryKindIsLoadedFromTheTheme) {
  Glint::TinyXml xml;
  ASSERT_EQ(1, bktest::LoadTestSkinXml(&xml, m_dir + L"\\bkskin.xml"));
  ASSERT_EQ(1, EffectXmlLoader(&xml, m_dir));
  struct Case {
    const char* name;
    const char* cls;
    int type;
    int playTime;
  } cases[] = {{"slide-in", "effect-move", 0, 300},     {"unroll", "effect-scroll", 3, 2000},
               {"busy", "effect-sprite", 2, 100000},    {"fold-next", "effect-turnpage", 2, 5000},
               {"fold-previous", "effect-turnpage", 1, 5000},
               {"swing-next", "effect-turnpage2", 2, 5000},
               {"ease-previous", "effect-turnpage3", 1, 5000}};
  for (const Case& c : cases) {
    CBkEffectObject* e = FindEffect(c.name);
    // Fatal, because the next lines dereference the effect and the casts after the loop rely on
    // these names being found.
    ASSERT_NE(nullptr, e) << c.name;
    EXPECT_STREQ(c.cls, e->GetClass()) << c.name;
    EXPECT_EQ(c.type, e->GetType()) << c.name;
    EXPECT_EQ(c.playTime, e->GetPlayTime()) << c.name;
  }
  EXPECT_EQ(nullptr, FindEffect("skipped"));
  // static_cast checks nothing at run time; the class names compared in the loop are what justify
  // these casts.
  auto* fold = static_cast<CBkEffectTurnPage*>(FindEffect("fold-next"));
  EXPECT_EQ(12, fold->Step());
  EXPECT_EQ(30, fold->Angle());
  EXPECT_EQ(150, static_cast<CBkEffectTurnPage3*>(FindEffect("ease-previous"))->Rate());
  EXPECT_EQ(CBkEffectMove::kRight, static_cast<CBkEffectMove*>(FindEffect("slide-in"))->To());
}

TEST_P(ThemeEffects, SpriteEndsAtTheThemeStripsLastPicture) {
  Glint::TinyXml xml;
  ASSERT_EQ(1, EffectXmlLoader(&xml, m_dir));
  // No skins are loaded in this test; the strip is found through the theme directory, which
  // TearDown resets to empty.
  SetThemeDirectory(m_dir);
  auto* busy = static_cast<CBkEffectSprite*>(FindEffect("busy"));
  ASSERT_NE(nullptr, busy);
  bktest::CTestControl target;
  busy->Setup(nullptr, 0, 0, 0, 20, 20, 0, 0, 0, 0, &target, nullptr, 0);
  // Pictures count from zero, so the last of four is 4 - 1 = 3.
  EXPECT_EQ(3, busy->RunEnd());  // four pictures of 20 pixels
  EXPECT_EQ(4, busy->Frames());
  // The target is a local, while the effect stays registered until TearDown, so the effect is
  // stopped while its target still exists.
  busy->Stop();
}

INSTANTIATE_TEST_SUITE_P(Sources, ThemeEffects, ::testing::Values(L"folder", L"zip"));

}  // namespace
