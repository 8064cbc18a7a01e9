// How configuration strings are cut into pairs and how typed values are read from them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ConfigString.h"

namespace {

struct ParseCase {
  const wchar_t* text;
  std::map<std::wstring, std::wstring> pairs;  // every pair that must be there, and no other
};

// Looks up only the expected keys, so a missing pair shows up in the result but a surplus one does
// not; the caller compares the map's size for that.
std::map<std::wstring, std::wstring> AllPairs(const CConfigMap& map, const ParseCase& c) {
  std::map<std::wstring, std::wstring> found;
  for (const auto& p : c.pairs) {
    std::wstring v;
    if (map.GetString(p.first.c_str(), v)) found[p.first] = v;
  }
  return found;
}

}  // namespace

TEST(TrakConfigString, ParsesPairsAndQuotes) {
  // The less obvious rules: a closing quote ends a value even without a blank after it
  // ("a:'x'b:y"), a blank before the colon stays in the key, only the first colon separates key
  // from value ("a:x:y"), and a repeated key keeps its last value and counts once.
  const ParseCase cases[] = {
      {L"", {}},
      {L"   \t ", {}},
      {L"enable:true path:`D:\\Zorvo\\Reader\\log\\reader_${T}_${PF}.trak`",
       {{L"enable", L"true"}, {L"path", L"D:\\Zorvo\\Reader\\log\\reader_${T}_${PF}.trak"}}},
      {L"a:'x'b:y", {{L"a", L"x"}, {L"b", L"y"}}},
      {L"enable :true", {{L"enable ", L"true"}}},
      {L"a:\"q w\" b:|x:y| c:/1 2/ d:`'`",
       {{L"a", L"q w"}, {L"b", L"x:y"}, {L"c", L"1 2"}, {L"d", L"'"}}},
      {L"a:1 a:2", {{L"a", L"2"}}},
      {L"a:1\tb:2", {{L"a", L"1"}, {L"b", L"2"}}},
      {L"tag_filter:''", {{L"tag_filter", L""}}},
      {L"a: b:1", {{L"a", L""}, {L"b", L"1"}}},  // the blank ends a's empty value
      {L"a:x:y", {{L"a", L"x:y"}}},
      {L"attr:'2/-1/-1/-1/-1 16:8 48:11'", {{L"attr", L"2/-1/-1/-1/-1 16:8 48:11"}}},
  };
  for (const ParseCase& c : cases) {
    CConfigMap map = CConfigMap::Parse(c.text);
    EXPECT_EQ(AllPairs(map, c), c.pairs) << c.text;
    EXPECT_EQ(map.Size(), c.pairs.size()) << c.text;
  }
}

TEST(TrakConfigString, DropsUnfinishedPairs) {
  const wchar_t* cases[] = {
      L"enable",           // key without colon
      L"tag_filter:",      // colon is the last character
      L"path:`c:\\x.log",  // quoted value without its closing quote
      L"path:'",           // opening quote as the last character
  };
  for (const wchar_t* text : cases) {
    CConfigMap map = CConfigMap::Parse(text);
    EXPECT_EQ(map.Size(), 0u) << text;
  }
  // An unfinished pair at the end costs only itself, so "a:1" survives; null text gives an empty
  // map.
  EXPECT_EQ(CConfigMap::Parse(L"a:1 tag_filter:").Size(), 1u);
  EXPECT_EQ(CConfigMap::Parse(nullptr).Size(), 0u);
}

TEST(TrakConfigString, ReadsNumbersAndBooleansLikeTheRuntime) {
  // Numbers take the leading digits, so "12abc" is 12, and "-1" wraps to the largest ULONG. The
  // word "true" in any case is true although its number is 0; the other texts here are true just
  // when their number is not 0, which makes "no" and the empty text false.
  const struct {
    const wchar_t* value;
    ULONG number;
    bool boolean;
  } cases[] = {
      {L"12abc", 12, true}, {L"abc", 0, false}, {L"-1", 0xFFFFFFFFu, true}, {L"  7", 7, true},
      {L"+3", 3, true},     {L"0", 0, false},   {L"TRUE", 0, true},         {L"True", 0, true},
      {L"FaLsE", 0, false}, {L"2", 2, true},    {L"no", 0, false},          {L"", 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigToUnsigned(c.value), c.number) << c.value;
    EXPECT_EQ(ConfigToBool(c.value), c.boolean) << c.value;
  }
}

TEST(TrakConfigString, ReadersLeaveAbsentKeysAlone) {
  CConfigMap map = CConfigMap::Parse(L"maxsize:12abc enable:TRUE");
  // The starting values differ from what the text holds, so both a reader that fails to store and
  // one that overwrites on a miss are noticed.
  ULONG n = 99;
  bool b = false;
  std::wstring s = L"keep";
  EXPECT_TRUE(map.GetUnsigned(L"maxsize", n));
  EXPECT_EQ(n, 12u);
  EXPECT_TRUE(map.GetBool(L"enable", b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(map.GetString(L"path", s));
  EXPECT_EQ(s, L"keep");
  // By now n holds 12 from the successful read, and the failed lookup must leave that in place
  // instead of resetting it to 0.
  EXPECT_FALSE(map.GetUnsigned(L"Maxsize", n));  // keys are case-sensitive
  EXPECT_EQ(n, 12u);
}
