// The text forms of the toolkit's attributes: colours, hexadecimal numbers, integers, position
// rules and style attributes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bk/BkStyle.h"
#include "bk/BkWnd.h"
#include "glint/TinyXml.h"

namespace {

// Each pair of digits is read by itself, red first, and a pair that is short or unreadable gives 0
// without spoiling the others. Thus "12G456" keeps 0x12 and 0x56.
TEST(HexText, ColorsAndShortTexts) {
  struct Case {
    const char* text;
    COLORREF expected;
  } cases[] = {
      {"FF0000", RGB(255, 0, 0)},
      {"00ff00", RGB(0, 255, 0)},
      {"0000Ff", RGB(0, 0, 255)},
      {"123456789", RGB(0x12, 0x34, 0x56)},  // only the first six characters count
      {"12G456", RGB(0x12, 0, 0x56)},        // an unreadable pair reads 0
      {"FF", RGB(255, 0, 0)},                // missing pairs read 0, nothing past the end
      {"FFFF", RGB(255, 255, 0)},
      {"FFF", RGB(255, 0, 0)},  // a half pair reads 0
      {"F", 0},
      {"", 0},
      {"-1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ParseHexColor(c.text)) << c.text;
  EXPECT_EQ(0u, ParseHexColor(nullptr));
}

TEST(HexText, ShortColorNeverReadsPastItsEnd) {
  // The text sits at the very end of a committed page with an inaccessible page after it.
  SYSTEM_INFO si;
  ::GetSystemInfo(&si);
  char* base = static_cast<char*>(
      ::VirtualAlloc(nullptr, si.dwPageSize * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(nullptr, base);
  DWORD old;
  // VirtualProtect fails without a place for the old protection, so it is passed although nobody
  // reads it.
  ASSERT_TRUE(::VirtualProtect(base + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
  // Two digits and the terminator take the last three readable bytes. Reading one character
  // further hits the closed page and crashes the test instead of passing by luck.
  char* text = base + si.dwPageSize - 3;
  text[0] = 'A';
  text[1] = 'B';
  text[2] = '\0';
  EXPECT_EQ(RGB(0xAB, 0, 0), ParseHexColor(text));
  ::VirtualFree(base, 0, MEM_RELEASE);
}

// A digit count of -1 reads the whole text. With a count of 2, "1234" gives 0x12 and a text that
// is too short gives 0. A "0x" prefix is not accepted.
TEST(HexText, HexToIntLimits) {
  struct Case {
    int digits;
    const char* text;
    int expected;
  } cases[] = {
      {-1, "25", 0x25}, {-1, "28", 0x28}, {-1, "aBc", 0xABC}, {2, "1234", 0x12},
      {2, "1", 0},      {-1, "", 0},      {-1, "0x25", 0},    {2, "zz", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, HexToInt(c.digits, c.text)) << c.text;
}

// Reading stops at the first character that is not a digit, so "4px" is 4. A number too large for
// an int is held at the largest int rather than wrapping.
TEST(HexText, IntegersAsTheAttributesReadThem) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"12", 12},
               {"-7", -7},
               {"+3", 3},
               {"4px", 4},
               {"abc", 0},
               {"", 0},
               {"99999999999", 0x7FFFFFFF}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, BkStrToInt(c.text)) << c.text;
}

// Rows past count only fill the array and are not compared.
struct PosCase {
  const char* text;
  int count;
  int items[4][3];  // centre, far edge, value
};

// The sign is kept apart from the value, since "-0" means the far edge itself and an int cannot
// hold a negative zero. After '|' the sign means before the centre: "|-50" is centre 1, far edge
// 1, value 50. At most four items are read, and a trailing comma adds one more item of 0.
TEST(PositionGrammar, Items) {
  const PosCase cases[] = {
      {"0,0,-0,-0", 4, {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}}},
      {"|-50,10,|50,30", 4, {{1, 1, 50}, {0, 0, 10}, {1, 0, 50}, {0, 0, 30}}},
      {" 5 ,\t6", 2, {{0, 0, 5}, {0, 0, 6}, {}, {}}},
      {"-|5", 1, {{0, 1, 0}, {}, {}, {}}},  // '|' must come first
      {"1,2,3,4,5,6", 4, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}}},
      {"7", 1, {{0, 0, 7}, {}, {}, {}}},
      {"1,2,", 3, {{0, 0, 1}, {0, 0, 2}, {0, 0, 0}, {}}},
  };
  for (const PosCase& c : cases) {
    BkPosRecord r{};
    ParsePosText(c.text, &r);
    EXPECT_EQ(c.count, r.count) << c.text;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(c.items[i][0], r.item[i].center) << c.text << " item " << i;
      EXPECT_EQ(c.items[i][1], r.item[i].farEdge) << c.text << " item " << i;
      EXPECT_EQ(c.items[i][2], r.item[i].value) << c.text << " item " << i;
    }
  }
  // The count is set beforehand so that a parser which cleared the record would be noticed.
  BkPosRecord kept{};
  kept.count = 2;
  ParsePosText("", &kept);  // an empty value changes nothing
  EXPECT_EQ(2, kept.count);
}

TEST(StyleAttributes, ValuesAndDefaults) {
  BkStyle s;
  EXPECT_EQ(kBkNoColor, s.crbg);
  EXPECT_EQ(0xCCCCCCu, s.crdisabled);
  EXPECT_EQ(254, s.alpha);
  EXPECT_EQ(0x28u, s.textmode);
  EXPECT_EQ(20, s.linespacing);
  EXPECT_EQ(32512, s.cursor);

  struct Case {
    const char* name;
    const char* value;
    HRESULT result;
  } cases[] = {
      {"crbg", "102030", 1},    {"crbghover", "AABBCC", 1}, {"textmode", "25", 1},
      {"margin", "4", 1},       {"cursor", "hand", 1},      {"skin", "btn", 1},
      {"round", "6", 1},        {"name", "big", 1},         {"cursor", "wait", E_FAIL},
      {"unknown", "1", E_FAIL},
  };
  // Success is 1 here, not S_OK. The cases share one style and run in order: "hand" comes before
  // the refused "wait", so the cursor check below can show that the earlier value survived.
  for (const Case& c : cases) EXPECT_EQ(c.result, s.SetAttribute(c.name, c.value, 1)) << c.name;
  EXPECT_EQ(RGB(0x10, 0x20, 0x30), s.crbg);
  EXPECT_EQ(RGB(0xAA, 0xBB, 0xCC), s.crbghover);
  // The text mode is read as hexadecimal: "25" becomes 0x25, not 25.
  EXPECT_EQ(0x25u, s.textmode);
  EXPECT_EQ(4, s.xMargin);
  EXPECT_EQ(4, s.yMargin);
  EXPECT_EQ(32649, s.cursor);  // an unknown cursor leaves the last one
  // All but the name goes back to the defaults.
  s.ResetKeepName();
  EXPECT_EQ("big", s.name);
  EXPECT_EQ(kBkNoColor, s.crbg);
  EXPECT_TRUE(s.skin.empty());
}

TEST(StylePool, LoadsClassesAndKeepsItselfOnAWrongRoot) {
  BkStylePool& pool = BkStylePool::Instance();
  Glint::TinyXml doc;
  ASSERT_TRUE(
      doc.Parse("<style><class name=\"a\" crbg=\"FF0000\" margin=\"3\"/>"
                "<class name=\"b\" skin=\"s\"/><class crbg=\"00FF00\"/></style>"));
  ASSERT_TRUE(LoadBkStyleElement(doc.RootElement()));
  ASSERT_NE(nullptr, pool.Find("a"));
  EXPECT_EQ(RGB(255, 0, 0), pool.Find("a")->crbg);
  EXPECT_EQ(3, pool.Find("a")->xMargin);
  EXPECT_EQ("s", pool.Find("b")->skin);
  EXPECT_NE(nullptr, pool.Find(""));  // the unnamed default exists
  // The three are "a", "b" and the unnamed one.
  EXPECT_EQ(3u, pool.Count());

  // This text is well formed and only the root's name is wrong, so it is the loader that refuses
  // it, not the parser.
  Glint::TinyXml wrong;
  ASSERT_TRUE(wrong.Parse("<styles><class name=\"c\"/></styles>"));
  EXPECT_FALSE(LoadBkStyleElement(wrong.RootElement()));
  Glint::TinyXml broken;
  EXPECT_FALSE(broken.Parse("<style><class name=\"d\"></style"));
  // The loader is called even after the failed parse and must cope with whatever root that left.
  EXPECT_FALSE(LoadBkStyleElement(broken.RootElement()));
  EXPECT_NE(nullptr, pool.Find("a"));
  EXPECT_EQ(nullptr, pool.Find("c"));
  EXPECT_EQ(nullptr, pool.Find("d"));

  // Through the file reader: a missing or malformed file leaves the pool too.
  wchar_t dir[MAX_PATH];
  ::GetTempPathW(MAX_PATH, dir);
  // The process id keeps test runs going on at the same time from using the same file.
  std::wstring path =
      std::wstring(dir) + L"bkcore_style_" + std::to_wstring(::GetCurrentProcessId()) + L".xml";
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(nullptr, f);
  fputs("<style><class name=\"e\"", f);
  // Closing writes out the buffered text, so the reader below sees the cut-off element and not an
  // empty file.
  fclose(f);
  Glint::TinyXml file;
  EXPECT_EQ(0, LoadBkStyleXml(&file, path));
  EXPECT_EQ(0, LoadBkStyleXml(&file, path + L".missing"));
  ::DeleteFileW(path.c_str());
  EXPECT_NE(nullptr, pool.Find("a"));
  EXPECT_EQ(nullptr, pool.Find("e"));

  // A class lookup falls back to the unnamed style, never keeps anything else.
  EXPECT_EQ(pool.Find(""), &pool.ForClass("missing"));
  pool.RemoveAll();
}

}  // namespace
