// The theme files of the control layer read from the test theme's folder and from its
// archive alone: skins of every kind, styles, strings, and the png pool's animated images.
#include <gtest/gtest.h>

#include <typeinfo>

#include "SkinTestSupport.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "glint/TinyXml.h"

namespace {

// Theme files are loaded into shared pools of skins, styles and strings, and the tests look the
// entries up by name or id afterwards. This fixture runs each of its tests with the source given
// by the parameter, so folder and archive have to give the same results. A second fixture writes
// damaged or odd files into a temporary folder and checks what each loader returns and what it
// leaves in its pool. A load has to come before the lookups, because the pools are filled only by
// it.
class ThemeLoaders : public ::testing::TestWithParam<const wchar_t*> {
 protected:
  void SetUp() override { ASSERT_TRUE(m_theme.Loaded()); }
  skintest::CThemeSession m_theme{GetParam()};
};

TEST_P(ThemeLoaders, SkinFileFillsThePoolByName) {
  ASSERT_EQ(1, LoadBkSkinXml());
  struct Case {
    const char* name;
    const char* kind;
  } cases[] = {
      {"imglst.states", "imglst"},   {"png.states", "png"},         {"png.nine", "png"},
      {"button.states", "button"},   {"color.plain", "color"},      {"gradation.vert", "gradation"},
      {"edit.plain", "edit"},        {"gif.four", "gif"},           {"background.frame", "background"},
      {"tile.strip", "tile"},        {"bgborder.plain", "bgborder"}, {"progress.bar", "progress"},
      {"progress.ring", "progress"}, {"scroll.vert", "scroll"},     {"slider.horz", "slider"},
  };
  for (const Case& c : cases) {
    // The pointer belongs to the pool and is only borrowed here; the tests do not delete it.
    CBkSkinBase* skin = FindSkin(c.name);
    ASSERT_NE(nullptr, skin) << c.name;
    EXPECT_STREQ(c.kind, skin->GetClass()) << c.name;
    EXPECT_TRUE(skin->IsClass(c.kind)) << c.name;
  }
  // The first "png.states" stays; an unknown kind and a skin without a name are skipped.
  EXPECT_EQ("states", static_cast<CBkPngSkin*>(FindSkin("png.states"))->Src());
  EXPECT_EQ(nullptr, FindSkin("unknown.kind"));
  SIZE size{};
  FindSkin("png.nine")->GetSize(&size);
  EXPECT_EQ(12, size.cx);
  EXPECT_EQ(12, size.cy);
}

TEST_P(ThemeLoaders, GifSkinsReadFramesAndDelaysThroughThePool) {
  ASSERT_EQ(1, LoadBkSkinXml());
  // The cast gives null both for a missing name and for a skin of another kind, so the assertion
  // below covers the two.
  auto* four = dynamic_cast<CBkGifSkin*>(FindSkin("gif.four"));
  ASSERT_NE(nullptr, four);
  ASSERT_NE(nullptr, four->GetImage());
  EXPECT_EQ(4u, four->FrameCount());
  EXPECT_EQ(std::vector<UINT>({10, 20, 30, 40}), four->FrameDelays());
  SIZE size{};
  four->GetSize(&size);
  EXPECT_EQ(8, size.cx);
  EXPECT_TRUE(four->SelectFrame(2));
  // Four frames allow the indexes 0 to 3. The refused 4 leaves frame 2 selected, as the blue pixel
  // drawn next shows.
  EXPECT_FALSE(four->SelectFrame(4));
  // Frame 2 is blue.
  skintest::CDib dib(20, 20);
  four->Draw(dib.Dc(), 2, 2, 20, 20, 0);
  // The 8 x 8 frame drawn at (2, 2) ends at 10, so (5, 5) is covered while (15, 15) keeps the
  // ground, although both are inside the rectangle.
  EXPECT_EQ(0x0000FFu, dib.PixelAt(5, 5));
  EXPECT_EQ(0xFFFFFFu, dib.PixelAt(15, 15));
  // Without delays, undecodable or missing: no delays, nothing drawn, no failure.
  for (const char* name : {"gif.nodelay", "gif.broken", "gif.missing"}) {
    auto* gif = dynamic_cast<CBkGifSkin*>(FindSkin(name));
    ASSERT_NE(nullptr, gif) << name;
    EXPECT_EQ(0u, gif->FrameDelay(0)) << name;
    skintest::CDib other(20, 20);
    skintest::CRecorder recorder;
    // The gif without delays still has frames and so does draw; only the two without a usable
    // picture must record nothing.
    if (std::string(name) != "gif.nodelay") {
      gif->Draw(other.Dc(), 0, 0, 20, 20, 0);
      EXPECT_TRUE(recorder.calls.empty()) << name;
    }
  }
  EXPECT_EQ(2u, dynamic_cast<CBkGifSkin*>(FindSkin("gif.nodelay"))->FrameCount());
  // Release forgets the delays.
  four->OnRelease();
  // Releasing empties the skin but does not remove it from the pool, so the pointer stays usable.
  // This comes last because the frames are gone afterwards.
  EXPECT_EQ(0u, four->FrameCount());
  EXPECT_TRUE(four->FrameDelays().empty());
}

TEST_P(ThemeLoaders, StylesAndStrings) {
  ASSERT_EQ(1, LoadBkStyleXml());
  BkStyle* panel = BkStylePool::Instance().Find("panel");
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(0xF0F0F0u, panel->crbg);  // the second "panel" adds to the first
  EXPECT_EQ(0x101010u, panel->crtext);
  EXPECT_NE(nullptr, BkStylePool::Instance().Find(""));
  EXPECT_EQ("button.states", BkStylePool::Instance().Find("button")->skin);

  ASSERT_EQ(1, LoadBkStringXml());
  EXPECT_EQ(L"OK", GetBkString(1));
  EXPECT_EQ(L"\u4e66\u67b6", GetBkString(3));
  EXPECT_EQ(L"Open %str1", GetBkString(10));
  EXPECT_EQ(L"", GetBkString(11));
  EXPECT_EQ(L"", GetBkString(99));  // unknown: added with an empty text
}

// A parameterised test runs only for the values listed here, and the value's text reaches the
// theme session through GetParam.
INSTANTIATE_TEST_SUITE_P(Sources, ThemeLoaders, ::testing::Values(L"folder", L"zip"));

// Theme files written for each case into a folder of their own.
class BadThemeFiles : public ::testing::Test {
 protected:
  void SetUp() override { SetThemeDirectory(m_folder.Path()); }
  // The pools and the theme directory are shared by the whole process, so what a case loaded would
  // otherwise be seen by the next test.
  void TearDown() override {
    ClearSkinPool();
    BkStylePool::Instance().RemoveAll();
    ClearBkStrings();
    SetThemeDirectory(std::wstring());
  }
  void Write(const wchar_t* name, const std::string& text) {
    // The folder is shared by the cases of one test, so a file from the case before must be
    // deleted to test a missing one. An empty text is something else: it writes a file with
    // nothing in it.
    if (text != "(none)") {
      m_folder.Write(name, text);
    } else {
      ::DeleteFileW((m_folder.Path() + L"\\" + name).c_str());
    }
  }
  glinttest::GlintSession m_session;
  glinttest::TempFolder m_folder;
};

// Counts releases in an integer owned by the test, which must outlive the skin. The base class's
// release is not called, so the count is the only effect.
class CCountingSkin : public CBkPngSkin {
 public:
  explicit CCountingSkin(int* released) : m_released(released) {}
  void OnRelease() override { ++*m_released; }

 private:
  int* m_released;
};

TEST_F(BadThemeFiles, SkinFileFallbacks) {
  struct Case {
    const char* what;
    std::string text;
    // The result tells whether the file could be read and parsed, not whether it held skins: a
    // well-formed file with another root gives 1 and an empty pool.
    int result;
    std::vector<const char*> names;
  } cases[] = {
      {"missing", "(none)", 0, {}},
      {"empty", "", 0, {}},
      {"not XML", "this is not a theme", 0, {}},
      {"truncated", "<skins><png name=\"a\" src=\"states\"/><png name=\"b\"", 0, {}},
      {"another root", "<skinz><png name=\"a\"/></skinz>", 1, {}},
      {"bad attributes and kinds",
       "<skins><png name=\"a\" subwidth=\"-3\" fixed_size=\"abc\" drawmode=\"nope\" x=\"1\"/>"
       "<gif name=\"g\" src=\"nothing.gif\" drawmode=\"twice\"/>"
       "<progress name=\"p\" fixed_size=\"-9\" type=\"square\"/><blob name=\"b\"/>"
       "<png/><button name=\"a\"/></skins>",
       1, {"a", "g", "p"}},
  };
  for (const Case& c : cases) {
    // A skin is planted before each load, and the count afterwards shows that the pool was emptied
    // even when the load failed. The pool takes over the new object.
    GetSkinPool().Insert("left over", new CBkPngSkin);
    Write(L"skin.xml", c.text);
    EXPECT_EQ(c.result, LoadBkSkinXml()) << c.what;
    EXPECT_EQ(c.names.size(), GetSkinPool().Count()) << c.what;  // emptied first in any case
    for (const char* name : c.names) EXPECT_NE(nullptr, FindSkin(name)) << c.what << " " << name;
  }
  // The first "a" stays; the bad values kept the defaults; the gif without a picture is empty.
  auto* a = dynamic_cast<CBkPngSkin*>(FindSkin("a"));
  ASSERT_NE(nullptr, a);
  // The pool still holds the skins of the last case, so these checks must follow the loop and
  // depend on that case staying last.
  EXPECT_EQ(1, a->DrawMode());
  EXPECT_EQ(0, a->FixedSize());
  EXPECT_EQ(2, dynamic_cast<CBkGifSkin*>(FindSkin("g"))->DrawMode());
  EXPECT_EQ(0u, dynamic_cast<CBkGifSkin*>(FindSkin("g"))->FrameCount());
  skintest::CDib dib(40, 40);
  // Nothing is compared here: skins with bad values or no picture just have to get through a draw
  // with all state bits set.
  for (const char* name : {"a", "g", "p"})
    FindSkin(name)->Draw(dib.Dc(), 0, 0, 40, 40, 0xFFFFFFFF);
}

TEST_F(BadThemeFiles, ADuplicateSkinIsReleasedBeforeItGoes) {
  // Declared before the pool so that it is still there when the pool is destroyed.
  int released = 0;
  CBkSkinPool pool;
  EXPECT_TRUE(pool.Insert("x", new CCountingSkin(&released)));
  // Insert takes ownership even when it returns false: the duplicate is released at once, which
  // makes the count 1, and the caller must not touch it again. Clear then releases the one that
  // was kept, giving 2.
  EXPECT_FALSE(pool.Insert("x", new CCountingSkin(&released)));
  EXPECT_EQ(1, released);
  pool.Clear();
  EXPECT_EQ(2, released);
  // The loader asks nothing of a root it does not know.
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.Parse("<skin><png name=\"a\"/></skin>"));
  LoadSkinsFromElement(xml.RootElement(), pool);
  EXPECT_EQ(0u, pool.Count());
  // A null root, as an empty document may give, is accepted and adds nothing.
  LoadSkinsFromElement(nullptr, pool);
  ASSERT_TRUE(xml.Parse("<skins><png name=\"a\" src=\"one\"/><png name=\"a\" src=\"two\"/></skins>"));
  LoadSkinsFromElement(xml.RootElement(), pool);
  ASSERT_EQ(1u, pool.Count());
  EXPECT_EQ("one", static_cast<CBkPngSkin*>(pool.Find("a"))->Src());
  // Tags are matched by exact case, and an unknown or null tag gives null instead of a default
  // skin.
  EXPECT_EQ(nullptr, CreateSkinByTag("PNG"));
  EXPECT_EQ(nullptr, CreateSkinByTag(nullptr));
}

TEST_F(BadThemeFiles, StringFileFallbacks) {
  Write(L"string.xml", "<string><s id=\"1\">a</s><s id=\"2\">b</s></string>");
  ASSERT_EQ(1, LoadBkStringXml());
  Write(L"string.xml",
        "<string><s id=\"2\">B</s><s>no id</s><s id=\"x\">bad</s><s id=\"5z\">bad</s>"
        "<s id=\"3\"/><t id=\"4\">other</t></string>");
  // A second load merges into the table: id 2 is replaced while id 1, absent from the new file,
  // stays. Elements without a usable id and elements other than "s" are passed over, so ids 0 and
  // 4 read as empty.
  ASSERT_EQ(1, LoadBkStringXml());
  EXPECT_EQ(L"a", GetBkString(1));  // kept from the first file
  EXPECT_EQ(L"B", GetBkString(2));
  EXPECT_EQ(L"", GetBkString(3));
  EXPECT_EQ(L"", GetBkString(4));
  EXPECT_EQ(L"", GetBkString(0));
  // A wrong root counts as a failure here, unlike in the skin and style loaders, which return 1
  // for it. The "z" texts would show up under id 1 if a failing file were applied in part.
  for (const char* text : {"<stringmap><string id=\"1\">z</string></stringmap>",
                           "<string><s id=\"1\">z</s>", "(none)", ""}) {
    Write(L"string.xml", text);
    EXPECT_EQ(0, LoadBkStringXml()) << text;
    EXPECT_EQ(L"a", GetBkString(1)) << text;  // the table stays as it was
  }
}

TEST_F(BadThemeFiles, StyleFileFallbacks) {
  struct Case {
    std::string text;
    int result;
    bool hasPanel;
  } cases[] = {
      {"<style><class name=\"panel\" crbg=\"zz0000\" cursor=\"spinner\"/><class crbg=\"1\"/></style>", 1, true},
      {"<styles><class name=\"panel\"/></styles>", 1, false},
      {"<style><class name=\"panel\">", 0, false},
      {"(none)", 0, false},
  };
  for (const Case& c : cases) {
    // Unlike the string table, the style pool is emptied before the file is read, so the planted
    // style is gone after a failed load too.
    BkStylePool::Instance().GetOrAdd("left over");
    Write(L"style.xml", c.text);
    EXPECT_EQ(c.result, LoadBkStyleXml()) << c.text;
    EXPECT_EQ(nullptr, BkStylePool::Instance().Find("left over")) << c.text;
    // The unnamed style must exist after every load, even one that found no file.
    EXPECT_NE(nullptr, BkStylePool::Instance().Find("")) << c.text;
    // Bad colour and cursor values do not cost the class its entry, whereas a truncated file adds
    // none of its classes.
    EXPECT_EQ(c.hasPanel, BkStylePool::Instance().Find("panel") != nullptr) << c.text;
  }
}

}  // namespace
