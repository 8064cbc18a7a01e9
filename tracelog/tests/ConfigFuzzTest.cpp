// Bounded, seeded fuzzing of the parsers of outside text: device configuration strings (from the
// program and from "zvtrak.ini") and tag filters. No case may crash or hang, and what the
// parsers give back must be made of the input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ConfigString.h"
#include "LogFilter.h"

namespace {

const int kCases = 4000;

// Characters that matter to the grammars, a few ordinary ones and some that are not.
const wchar_t kAlphabet[] = L"ab: \t\"`'|/+-;\r\n\\x0\x4e2d\xFFFF";

std::wstring RandomText(std::mt19937& random, size_t maxLength) {
  std::wstring s(random() % (maxLength + 1), L' ');
  for (wchar_t& c : s) c = kAlphabet[random() % (sizeof(kAlphabet) / sizeof(wchar_t) - 1)];
  return s;
}

}  // namespace

TEST(TrakConfigFuzz, ParsesAnyTextIntoPairsTakenFromIt) {
  std::mt19937 random(2102);
  for (int i = 0; i < kCases; ++i) {
    const std::wstring text = RandomText(random, 1 + i % 200);
    CConfigMap map = CConfigMap::Parse(text.c_str());
    ASSERT_LE(map.Size(), text.size()) << i;
    // Every typed reader answers for every key it might be asked.
    for (const wchar_t* key : {L"a", L"b", L"ab", L"enable", L"tag_filter", L"x"}) {
      std::wstring s;
      ULONG u = 7;
      bool b = false;
      if (map.GetString(key, s)) {
        EXPECT_NE(text.find(s), std::wstring::npos) << i;
        EXPECT_TRUE(map.GetUnsigned(key, u));
        EXPECT_TRUE(map.GetBool(key, b));
      } else {
        EXPECT_FALSE(map.GetUnsigned(key, u));
        EXPECT_EQ(u, 7u);
      }
    }
  }
}

// Pairs written the way a program writes them come back exactly, whatever the value holds
// besides its own quote.
TEST(TrakConfigFuzz, QuotedPairsComeBackWhole) {
  std::mt19937 random(2103);
  const wchar_t quotes[] = L"\"`'|/";
  for (int i = 0; i < kCases; ++i) {
    const wchar_t quote = quotes[random() % 5];
    std::wstring value = RandomText(random, 40);
    for (wchar_t& c : value)
      if (c == quote) c = L'q';
    const std::wstring key = L"k" + std::to_wstring(i % 97);
    const std::wstring text = L" \t" + key + L":" + quote + value + quote + L" other:1";
    CConfigMap map = CConfigMap::Parse(text.c_str());
    std::wstring got;
    ASSERT_TRUE(map.GetString(key.c_str(), got)) << i;
    EXPECT_EQ(got, value) << i;
    EXPECT_TRUE(map.Has(L"other")) << i;
  }
}

TEST(TrakConfigFuzz, BuildsAndMatchesFiltersOfAnyText) {
  std::mt19937 random(2104);
  for (int i = 0; i < kCases; ++i) {
    const std::wstring value = RandomText(random, 1 + i % 300);
    std::unique_ptr<CLogFilter> filter = BuildTagFilter(value);
    const std::wstring tag = RandomText(random, 12);
    const LogTagSet tags = BuildTagSet(tag.c_str());
    for (const std::wstring& t : tags) {
      EXPECT_FALSE(t.empty());
      EXPECT_EQ(t.find(L';'), std::wstring::npos);
    }
    if (filter) {
      // A verdict depends only on the tag set.
      const bool first = filter->Match(tags);
      EXPECT_EQ(filter->Match(tags), first) << i;
    }
  }
}

// Alternatives of plain tags pass exactly the entries that carry one of them.
TEST(TrakConfigFuzz, AlternativesOfTagsPassTheirTags) {
  std::mt19937 random(2105);
  const wchar_t* names[] = {L"a", L"b", L"net", L"io", L"\x4e2d"};
  for (int i = 0; i < kCases; ++i) {
    std::wstring value;
    LogTagSet wanted;
    for (int n = 1 + random() % 4; n > 0; --n) {
      const wchar_t* name = names[random() % 5];
      value += std::wstring(random() % 3, L';') + name + L";";
      wanted.insert(name);
    }
    LogTagSet tags;
    for (int n = random() % 3; n > 0; --n) tags.insert(names[random() % 5]);
    std::unique_ptr<CLogFilter> filter = BuildTagFilter(value);
    ASSERT_NE(filter, nullptr) << i;
    bool shared = false;
    for (const std::wstring& t : tags) shared = shared || wanted.count(t) != 0;
    EXPECT_EQ(filter->Match(tags), shared) << i;
  }
}
