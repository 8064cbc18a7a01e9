// Property text forms, property sets, colours and fonts with their registries.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "glint/Glint.h"

namespace {

using namespace Glint;

// A resource declaring one property of each type.
class AllTypes : public PropertySet {
 public:
  // The members are built before this body runs, so they can be registered here. The qualified
  // name shows that a derived override would not be called from a constructor.
  AllTypes() { AllTypes::InitProperties(); }
  void InitProperties() override {
    // Names are the only text the enum accepts: "one" stores 1, while "1" is no name and leaves
    // the value as it was.
    m_enum.AddName("one", 1);
    m_enum.AddName("two", 2);
    AddProperty(m_bool);
    AddProperty(m_char);
    AddProperty(m_short);
    AddProperty(m_int);
    AddProperty(m_uchar);
    AddProperty(m_ushort);
    AddProperty(m_uint);
    AddProperty(m_float);
    AddProperty(m_string);
    AddProperty(m_wstring);
    AddProperty(m_enum);
    AddProperty(m_rect);
    EXPECT_FALSE(AddProperty(m_duplicate));  // a name is declared once
  }
  BoolProperty m_bool{"bool", false};
  CharProperty m_char{"char"};
  ShortProperty m_short{"short"};
  IntProperty m_int{"int", 5};
  UCharProperty m_uchar{"uchar"};
  UShortProperty m_ushort{"ushort"};
  UIntProperty m_uint{"uint"};
  FloatProperty m_float{"float"};
  StringProperty m_string{"string"};
  WStringProperty m_wstring{"wstring"};
  // Starts at 2, so that text which is refused can be told from text that selects "one".
  Properties::PropertyEnum m_enum{"enum", 2};
  RectProperty m_rect{"rect"};
  // Shares the name "int" with m_int but has another default, so a lookup shows which of the two
  // was registered.
  IntProperty m_duplicate{"int", 99};
};

// Numbers too large for their type wrap: 300 - 256 = 44 for char and 70000 - 65536 = 4464 for
// short. Parsing stops at the first character that does not fit, and text without a number gives
// 0. Only "true", "True" and "1" turn a bool on among the forms tried.
TEST(Properties, TextFormsOfEveryType) {
  struct Case {
    const char* name;
    const char* text;
    const char* back;
  } cases[] = {
      {"bool", "true", "true"},
      {"bool", "True", "true"},
      {"bool", "1", "true"},
      {"bool", "TRUE", "false"},
      {"bool", "yes", "false"},
      {"bool", "", "false"},
      {"char", "65", "65"},
      {"char", "300", "44"},
      {"short", "-7", "-7"},
      {"short", "70000", "4464"},
      {"int", "-123", "-123"},
      {"int", "12abc", "12"},
      {"int", "abc", "0"},
      {"int", "", "0"},
      {"uchar", "256", "0"},
      {"uchar", "255", "255"},
      {"ushort", "65537", "1"},
      {"uint", "4294967295", "4294967295"},
      {"uint", "x", "0"},
      {"float", "2.5", "2.5"},
      {"float", "1e3", "1000"},
      {"float", "nope", "0"},
      {"string", "a b", "a b"},
      {"wstring", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"enum", "one", "1"},
      {"enum", "three", "2"},
      {"enum", "1", "2"},
      {"rect", "l:1,t:2,r:3,b:4", "l:1,t:2,r:3,b:4"},
      {"rect", "l:1,t:2", "l:1,t:2,r:0,b:0"},
      {"rect", "junk", "l:0,t:0,r:0,b:0"},
  };
  for (const Case& c : cases) {
    // A fresh set for every case, so values come from the declared defaults. The int default of 5
    // shows that "abc" really stores 0 instead of being ignored.
    AllTypes set;
    set.SetProperty(c.name, c.text);
    EXPECT_EQ(c.back, set.GetProperty(c.name)) << c.name << " <- \"" << c.text << "\"";
  }
}

TEST(Properties, TypeIdsAndUndeclaredNames) {
  AllTypes set;
  const char* names[] = {"bool", "char",  "short",  "int",     "uchar", "ushort",
                         "uint", "float", "string", "wstring", "enum",  "rect"};
  // Type ids run from 1 to 12 in the order of the names array, so reordering either side breaks
  // this.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(i + 1, set.FindProperty(names[i])->TypeId()) << names[i];
  EXPECT_EQ("5", set.GetProperty("int"));  // the first declaration stays
  set.SetProperty("missing", "1");
  // An undeclared name is not created by SetProperty and reads back as empty text.
  EXPECT_EQ("", set.GetProperty("missing"));
  EXPECT_EQ(nullptr, set.FindProperty("missing"));
  set.SetProperty("wstring", "\xE4\xB8\xAD");
  // Read through the member itself: the set works on the registered object, not on a copy. Three
  // UTF-8 bytes become one wide character.
  EXPECT_EQ(std::wstring(L"\x4E2D"), set.m_wstring.Get());
  // A rectangle is cleared before each scan.
  set.SetProperty("rect", "l:1,t:2,r:3,b:4");
  set.SetProperty("rect", "l:9");
  EXPECT_EQ("l:9,t:0,r:0,b:0", set.GetProperty("rect"));
}

TEST(Resources, ColorsFromTheirAttributes) {
  // The registries exist only while a session runs, so it is opened before anything is loaded.
  glinttest::GlintSession session;
  glinttest::TempFolder folder;
  std::wstring path = folder.Write(L"color.xml",
                                   "<colors>"
                                   "<color id=\"plain\" red=\"1\" green=\"2\" blue=\"3\"/>"
                                   "<color id=\"wrap\" alpha=\"256\" red=\"255\"/>"
                                   "<color id=\"plain\" red=\"200\"/>"
                                   "<other id=\"skipped\"/>"
                                   "</colors>");
  EXPECT_TRUE(LoadColorXml(path));
  // The repeated "plain" and the element with another tag add nothing.
  EXPECT_EQ(2u, ColorRegistry::Instance()->Count());
  ColorGdi* plain = static_cast<ColorGdi*>(FindColor("plain"));
  ASSERT_NE(nullptr, plain);
  ASSERT_NE(nullptr, plain->Argb());
  EXPECT_EQ(0xFF010203u, *plain->Argb());  // opaque without "alpha"; the first "plain" stays
  ColorGdi* wrap = static_cast<ColorGdi*>(FindColor(ColorRegistry::Instance(), "wrap"));
  ASSERT_NE(nullptr, wrap);
  // Colour attributes that are absent count as 0, here green and blue.
  EXPECT_EQ(0x00FF0000u, *wrap->Argb());  // alpha 256 keeps its low bits
  EXPECT_EQ(nullptr, FindColor("skipped"));
  // A null registry is answered with null.
  EXPECT_EQ(nullptr, FindColor(nullptr, "plain"));
}

TEST(Resources, BadFilesLeaveTheRegistryAsItWas) {
  glinttest::GlintSession session;
  glinttest::TempFolder folder;
  ASSERT_TRUE(
      LoadColorXml(folder.Write(L"first.xml", "<colors><color id=\"a\" red=\"9\"/></colors>")));
  ASSERT_TRUE(
      LoadStringXml(folder.Write(L"s.xml", "<stringmap><string id=\"k\">v</string></stringmap>")));
  // A tag left open, a wrong root element and an empty file.
  const wchar_t* bad[] = {L"<colors><color id=\"b\"></colors>",
                          L"<colours><color id=\"b\"/></colours>", L""};
  int i = 0;
  for (const wchar_t* text : bad) {
    std::wstring name = L"bad" + std::to_wstring(i++) + L".xml";
    // Narrows character by character, which works because these texts are plain ASCII.
    std::string bytes(text, text + wcslen(text));
    EXPECT_FALSE(LoadColorXml(folder.Write(name, bytes)));
    EXPECT_FALSE(LoadStringXml(folder.Write(name, bytes)));
  }
  EXPECT_FALSE(LoadColorXml(folder.Path() + L"\\missing.xml"));
  // Still the one colour of the first file: a failed load neither clears the registry nor adds to
  // it.
  EXPECT_EQ(1u, ColorRegistry::Instance()->Count());
  EXPECT_NE(nullptr, FindColor("a"));
  ASSERT_NE(nullptr, FindGlintString("k"));
  EXPECT_EQ(L"v", *FindGlintString("k"));
}

TEST(Resources, StringTableFromItsOwnRootOnly) {
  glinttest::GlintSession session;
  glinttest::TempFolder folder;
  EXPECT_TRUE(LoadStringXml(folder.Write(
      L"a.xml",
      "<stringmap><string id=\"hello\">\xE4\xBD\xA0\xE5\xA5\xBD</string><string id=\"\">x</string>"
      "<string>y</string><string id=\"empty\"/><string id=\"hello\">again</string></stringmap>")));
  EXPECT_EQ(L"again", *FindGlintString("hello"));  // a later string replaces the text
  // An element without text is stored as an empty string, which differs from the null of an
  // unknown id.
  EXPECT_EQ(L"", *FindGlintString("empty"));
  // Only "hello" and "empty" count; strings with an empty or absent id are dropped.
  EXPECT_EQ(2u, GlintStringTable::Instance()->Count());
  // The toolkit's own format (root "string") feeds nothing here.
  EXPECT_FALSE(LoadStringXml(folder.Write(L"b.xml", "<string><item id=\"x\">y</item></string>")));
  EXPECT_EQ(nullptr, FindGlintString("x"));
  // A new table replaces the old one.
  EXPECT_TRUE(
      LoadStringXml(folder.Write(L"c.xml", "<stringmap><string id=\"z\">1</string></stringmap>")));
  // A successful load drops the earlier strings, unlike the failed loads in the test above.
  EXPECT_EQ(nullptr, FindGlintString("hello"));
}

TEST(Resources, FontsFallBackToTheDefaultOnlyWhenItIsValid) {
  glinttest::GlintSession session;
  glinttest::TempFolder folder;
  EXPECT_TRUE(
      LoadFontXml(folder.Write(L"font.xml",
                               "<fonts default=\"main\">"
                               "<font id=\"early\" facename=\"No Such Face Anywhere\"/>"
                               "<font id=\"main\" facename=\"Tahoma\" size=\"14\" bold=\"true\"/>"
                               "<font id=\"late\" facename=\"Another Missing Face\" size=\"abc\" "
                               "italic=\"1\" underline=\"True\"/>"
                               "<font id=\"main\" facename=\"Courier New\"/>"
                               "</fonts>")));
  Font* main = FindFont("main");
  ASSERT_NE(nullptr, main);
  EXPECT_TRUE(main->IsValid());
  // The first font with an id wins, so the later "main" in Courier New is ignored.
  EXPECT_EQ(L"Tahoma", main->FaceName());
  EXPECT_EQ(14, main->Size());
  EXPECT_EQ(main, GetDefaultFont());
  EXPECT_EQ(nullptr, FindFont("unknown"));

  // Registered before the default: no fallback face, so GDI+ refused it; FindFont answers
  // with the default instead.
  Font* early = FontRegistry::Instance()->Find("early");
  ASSERT_NE(nullptr, early);
  EXPECT_FALSE(early->IsValid());
  EXPECT_EQ(main, FindFont("early"));

  // Registered after it: the default's face stands in.
  Font* late = FontRegistry::Instance()->Find("late");
  ASSERT_NE(nullptr, late);
  EXPECT_TRUE(late->IsValid());
  EXPECT_EQ(late, FindFont("late"));
  // Size is read like an int property, so "abc" gives 0 and does not make the font invalid.
  EXPECT_EQ(0, late->Size());
  EXPECT_TRUE(late->Italic());
  EXPECT_TRUE(late->Underline());
  // FaceName is what the file asked for; ResolvedFace is the face really used.
  EXPECT_EQ(L"Tahoma", static_cast<FontGdi*>(late)->ResolvedFace());
  LOGFONTW logFont;
  EXPECT_TRUE(static_cast<FontGdi*>(main)->GetLogFont(&logFont));
  EXPECT_EQ(FW_BOLD, logFont.lfWeight);
  // A negative lfHeight asks for the height of the characters, a positive one for that of the
  // whole cell.
  EXPECT_EQ(-14, logFont.lfHeight);
  HFONT gdi = static_cast<FontGdi*>(main)->GetHFont();
  ASSERT_NE(nullptr, gdi);
  EXPECT_EQ(gdi, static_cast<FontGdi*>(main)->GetHFont());  // made once, kept by the font
  LOGFONTW made = {};
  ASSERT_TRUE(::GetObjectW(gdi, sizeof made, &made));
  EXPECT_STREQ(L"Tahoma", made.lfFaceName);
  // A refused font has no GDI handle either.
  EXPECT_EQ(nullptr, static_cast<FontGdi*>(early)->GetHFont());
}

// GetDefaultFont returns the default as registered, valid or not, whereas FindFont checks it
// before using it as a fallback. Code that calls GetDefaultFont directly has to test IsValid
// itself.
TEST(Resources, FindFontNeverHandsOutARefusedFont) {
  glinttest::GlintSession session;
  glinttest::TempFolder folder;
  // The default itself is refused: neither it nor a refused font is handed out.
  EXPECT_TRUE(
      LoadFontXml(folder.Write(L"font.xml",
                               "<fonts default=\"bad\"><font id=\"bad\" facename=\"Missing One\"/>"
                               "<font id=\"worse\" facename=\"Missing Two\"/></fonts>")));
  EXPECT_NE(nullptr, GetDefaultFont());
  EXPECT_FALSE(GetDefaultFont()->IsValid());
  EXPECT_EQ(nullptr, FindFont("bad"));
  EXPECT_EQ(nullptr, FindFont("worse"));
  // A default id that names no font.
  EXPECT_TRUE(LoadFontXml(folder.Write(L"f2.xml", "<fonts default=\"nothing\"/>")));
  // The second load replaces the default, and an id without a font leaves none.
  EXPECT_EQ(nullptr, GetDefaultFont());
}

// With this back end the loaders still report success for well-formed files, so their result does
// not prove that a resource exists; the lookups have to be checked.
TEST(Resources, OtherBackEndsMakeNothing) {
  glinttest::GlintSession session("GL");
  glinttest::TempFolder folder;
  EXPECT_TRUE(LoadColorXml(folder.Write(L"c.xml", "<colors><color id=\"a\"/></colors>")));
  EXPECT_TRUE(LoadFontXml(folder.Write(L"f.xml", "<fonts><font id=\"a\"/></fonts>")));
  EXPECT_EQ(nullptr, FindColor("a"));
  EXPECT_EQ(nullptr, FindFont("a"));
  EXPECT_EQ(nullptr, MakeTexture());
}

TEST(Resources, StartAndShutDownTwiceInOneProcess) {
  // The second round shows that shutting down leaves nothing behind that would block or alter a
  // new start.
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(GlintIsStarted());
    EXPECT_EQ(nullptr, ColorRegistry::Instance());
    {
      // Lives in an inner scope, so that its end shuts the library down before the checks that
      // follow.
      glinttest::GlintSession session;
      EXPECT_TRUE(GlintIsStarted());
      EXPECT_NE(nullptr, GlintInstance());
      EXPECT_NE(nullptr, ZipResMgr::Instance());
      EXPECT_NE(nullptr, GlintConfig::Instance());
      EXPECT_EQ("GDI", GlintConfig::Instance()->textureBackEnd);
      EXPECT_NE(nullptr, ImageRegistry::Instance());
      EXPECT_NE(nullptr, RenderRegistry::Instance());
      EXPECT_NE(nullptr, StyleRegistry::Instance());
      // A second start while running does nothing.
      Library other;
      EXPECT_FALSE(GlintStartup("GDI", "GDI", "GDI", "GDI", &other));
      // The refused start must not replace the library object of the running session.
      EXPECT_NE(&other, GlintInstance());
      glinttest::TempFolder folder;
      EXPECT_TRUE(LoadColorXml(folder.Write(L"c.xml", "<colors><color id=\"a\"/></colors>")));
      EXPECT_NE(nullptr, FindColor("a"));
    }
    // After shutdown the registries are gone, and lookups answer null instead of reaching into
    // them.
    EXPECT_EQ(nullptr, FindColor("a"));
    EXPECT_EQ(nullptr, FindFont("a"));
    EXPECT_EQ(nullptr, FindImage("a"));
    EXPECT_EQ(nullptr, GlintInstance());
  }
  GlintShutdown();  // harmless when not started
}

TEST(Utils, ConversionsAndReplaceAll) {
  EXPECT_EQ(L"", Utf8ToWide(""));
  EXPECT_EQ("", WideToUtf8(L""));
  EXPECT_EQ(L"a\x4E2D", Utf8ToWide("a\xE4\xB8\xAD"));
  EXPECT_EQ("a\xE4\xB8\xAD", WideToUtf8(L"a\x4E2D"));
  // The bytes D6 D0 in code page 936 are the same character that UTF-8 writes as E4 B8 AD.
  EXPECT_EQ(L"\x4E2D", MultiByteToWideString("\xD6\xD0", 936));
  struct Case {
    const char *text, *find, *with, *result;
  } cases[] = {
      {"a.b.c", ".", "..", "a..b..c"},  // the replacement is never scanned again
      {"aaaa", "aa", "a", "aa"},       {"xyz", "q", "r", "xyz"}, {"", "a", "b", ""},
      {"//a//", "//", "/", "/a/"},
  };
  // Matches are taken from left to right without overlap: "aaaa" holds "aa" at 0 and 2, which
  // gives "aa". Scanning the result again would shrink it to "a", and would never end for "."
  // replaced by "..".
  for (const Case& c : cases)
    EXPECT_EQ(c.result, ReplaceAll(std::string(c.text), c.find, c.with)) << c.text;
  EXPECT_EQ(L"a\\b", ReplaceAll(std::wstring(L"a/b"), L"/", L"\\"));
}

}  // namespace
