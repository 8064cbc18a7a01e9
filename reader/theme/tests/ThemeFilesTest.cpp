// The installed theme read through the toolkit as the reader reads it: every file loads, the
// skins, classes and effects the code names are there, and every picture a skin names draws.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <cstring>
#include <set>
#include <string>

#include "ThemeSupport.h"
#include "bk/BkObject.h"
#include "bk/BkPools.h"
#include "bk/BkStyle.h"
#include "ctl/BkSkins.h"
#include "effects/EffectRegistry.h"
#include "glint/TinyXml.h"
#include "glint/Utils.h"

namespace {

using themetest::ThemeFolder;
using themetest::ThemeSession;

TEST(ThemeFiles, LoadAsTheReaderLoadsThem) {
  ThemeSession theme;
  EXPECT_EQ(1, theme.ControlLayerResult());  // string.xml, skin.xml, style.xml
  EXPECT_EQ(1, theme.EffectsResult());
  EXPECT_EQ(L"\u786e\u5b9a", GetBkString(1));  // OK
  EXPECT_EQ(L"\u53d6\u6d88", GetBkString(2));  // Cancel
  // The UI face of the page templates, 9 pt.
  Glint::Font* ui = Glint::FindFont("ui");
  ASSERT_NE(nullptr, ui);
  EXPECT_EQ(L"\u5fae\u8f6f\u96c5\u9ed1", ui->FaceName());
  EXPECT_EQ(12, ui->Size());
  EXPECT_EQ(ui, Glint::GetDefaultFont());
  EXPECT_NE(nullptr, Glint::FindColor("accent"));
}

struct NamedSkin {
  const char* name;
  const char* kind;
};

// Skins the code looks up by name.
const NamedSkin kNamedSkins[] = {
    {"btn.sys.max", "button"},          {"btn.sys.restore", "button"},
    {"scroll.book", "scroll"},          {"scroll.h.book", "scroll"},
    {"input.books.search", "png"},      {"input.books.search.noresult", "png"},
    {"slider.print.pageselect", "slider"},
};

TEST(ThemeFiles, SkinsTheCodeNamesExistWithTheirKinds) {
  ThemeSession theme;
  for (const NamedSkin& s : kNamedSkins) {
    CBkSkinBase* skin = FindSkin(s.name);
    ASSERT_NE(nullptr, skin) << s.name;
    EXPECT_STREQ(s.kind, skin->GetClass()) << s.name;
  }
}

// Style classes the code sets (IBkWnd::SetClass) and the skin each must draw with.
const char* const kNamedClasses[] = {
    "btn.book.adptive.width",     "btn.book.adptive.page",  "btn.book.readmode.doublepage",
    "btn.book.readmode.singlepage", "btn.book.arrow.left",  "btn.book.arrow.right",
    "btn.book.arrow.left.white",  "btn.book.arrow.right.white", "print.tip.text",
    "print.warning.tip.text",
};

TEST(ThemeFiles, ClassesTheCodeNamesExist) {
  ThemeSession theme;
  for (const char* name : kNamedClasses) {
    BkStyle* style = BkStylePool::Instance().Find(name);
    ASSERT_NE(nullptr, style) << name;
    if (std::strncmp(name, "btn.", 4) == 0) {
      EXPECT_NE(nullptr, FindSkin(style->skin.c_str())) << name;
    }
  }
}

// Every class of style.xml names only skins and fonts that exist.
TEST(ThemeFiles, EveryClassNamesExistingSkinsAndFonts) {
  ThemeSession theme;
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.LoadFile(ThemeFolder() + L"\\style.xml"));
  int classes = 0;
  for (Glint::IXmlElement* e = xml.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("name");
    ASSERT_NE(nullptr, name);
    ++classes;
    for (const char* attr : {"skin", "scroll_v", "scroll_h"})
      if (const char* skin = e->Attribute(attr)) {
        EXPECT_NE(nullptr, FindSkin(skin)) << name << " " << attr;
      }
    for (const char* attr : {"font", "hoverfont"})
      if (const char* font = e->Attribute(attr)) {
        EXPECT_NE(nullptr, Glint::FindFont(font)) << name;
      }
  }
  EXPECT_LT(0, classes);
}

// Every picture a skin of skin.xml names decodes with a size.
TEST(ThemeFiles, EveryPictureOfEverySkinDecodes) {
  ThemeSession theme;
  static const std::set<std::string> kPictureAttributes = {
      "src",    "src_tl", "src_t",  "src_tr",   "src_l",    "src_c",  "src_r",
      "src_bl", "src_b",  "src_br", "overlay",  "bg",       "thumb",  "thumb2",
      "arrow1", "arrow2", "channel1", "channel2"};
  Glint::TinyXml xml;
  ASSERT_TRUE(xml.LoadFile(ThemeFolder() + L"\\skin.xml"));
  std::set<std::string> names;
  for (Glint::IXmlElement* e = xml.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* name = e->Attribute("name");
    ASSERT_NE(nullptr, name);
    EXPECT_TRUE(names.insert(name).second) << "twice: " << name;
    EXPECT_NE(nullptr, FindSkin(name)) << name;
    if (std::strcmp(e->Name(), "edit") == 0) continue;  // its "bg" is a colour
    for (Glint::IXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      if (!kPictureAttributes.count(a->Name())) continue;
      Gdiplus::Image* picture = GetImageBitmap(a->Value());
      ASSERT_NE(nullptr, picture) << name << " " << a->Name() << "=" << a->Value();
      EXPECT_LT(0u, picture->GetWidth()) << a->Value();
    }
  }
}

// The first two effects are the spread turns: their ids are the direction the view is told.
TEST(ThemeFiles, FirstTwoEffectsAreThePreviousAndNextTurns) {
  ThemeSession theme;
  CBkEffectObject* previous = FindEffectById(1);
  CBkEffectObject* next = FindEffectById(2);
  ASSERT_NE(nullptr, previous);
  ASSERT_NE(nullptr, next);
  EXPECT_STREQ("effect-turnpage3", previous->GetClass());
  EXPECT_STREQ("effect-turnpage3", next->GetClass());
  EXPECT_EQ(1, previous->GetType());
  EXPECT_EQ(2, next->GetType());
}

}  // namespace
