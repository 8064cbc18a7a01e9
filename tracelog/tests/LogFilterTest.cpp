// The tag-filter grammar and the tag sets of entries.
#include <gtest/gtest.h>

#include "LogFilter.h"

TEST(TrakTagSet, CutsAtSemicolonsAndSkipsEmptyPieces) {
  EXPECT_EQ(BuildTagSet(L"net;io"), (LogTagSet{L"net", L"io"}));
  EXPECT_EQ(BuildTagSet(L";;net;;"), (LogTagSet{L"net"}));
  EXPECT_TRUE(BuildTagSet(L"").empty());
  EXPECT_TRUE(BuildTagSet(nullptr).empty());
  EXPECT_EQ(BuildTagSet(L"Net;net"), (LogTagSet{L"Net", L"net"}));
}

TEST(TrakTagFilter, EmptyValuesGiveNoFilter) {
  for (const wchar_t* v : {L"", L"   ", L";;", L"+-", L" ; + - \r\n\t"})
    EXPECT_EQ(BuildTagFilter(v), nullptr) << v;
}

TEST(TrakTagFilter, MatchesTheGrammar) {
  const struct {
    const wchar_t* filter;
    const wchar_t* tag;
    bool passes;
  } cases[] = {
      {L"net", L"net", true},
      {L"net", L"io", false},
      {L"net", L"", false},
      {L"net", L"io;net", true},
      {L"net", L"Net", false},
      {L"net;io", L"io", true},
      {L"net;io", L"fs", false},
      {L"net-debug", L"net", true},
      {L"net-debug", L"net;debug", false},
      {L"net-debug", L"debug", false},
      {L"-debug", L"", true},
      {L"-debug", L"debug", false},
      {L"-debug", L"net", true},
      {L"net io", L"net", false},
      {L"net io", L"net;io", true},
      {L"net\tio", L"io;net", true},
      {L"net\r\nio", L"net;io", true},
      {L"net+io", L"net;io", true},
      {L"net+io", L"io", false},
      // a;b+c -d is (a or (b and c)) and not d
      {L"a;b+c -d", L"a", true},
      {L"a;b+c -d", L"b", false},
      {L"a;b+c -d", L"b;c", true},
      {L"a;b+c -d", L"a;d", false},
      {L"a;b+c -d", L"c;b;x", true},
      // for the first term only the run's first character counts
      {L"+-debug", L"debug", true},
      {L"+-debug", L"", false},
      {L"a+-b", L"a", true},
      {L"a+-b", L"a;b", false},
      {L"a--b", L"a;b", false},
      {L"a-+b", L"a;b", false},
      {L"a++b", L"a;b", true},
      {L"a++-b", L"a;b", true},
      {L"--a", L"", true},
      // empty pieces are skipped at every level
      {L";;net;;", L"net", true},
      {L"net++", L"net", true},
      {L"  net   ;io  ", L"io", false},  // two groups: "net" and ";io"
  };
  for (const auto& c : cases) {
    auto f = BuildTagFilter(c.filter);
    ASSERT_NE(f, nullptr) << c.filter;
    EXPECT_EQ(f->Match(BuildTagSet(c.tag)), c.passes) << c.filter << L" / " << c.tag;
  }
}

TEST(TrakTagFilter, CompositesFollowTheirRules) {
  LogTagSet any{L"x"};
  CAndFilter a;
  COrFilter o;
  CNotFilter n;
  EXPECT_TRUE(a.Match(any));   // no children: true
  EXPECT_FALSE(o.Match(any));  // no children: false
  EXPECT_FALSE(n.Match(any));  // no child: false
  EXPECT_FALSE(a.Add(nullptr));
  EXPECT_TRUE(n.Add(std::make_unique<CTagFilter>(L"y")));
  std::unique_ptr<CLogFilter> second = std::make_unique<CTagFilter>(L"z");
  EXPECT_FALSE(n.Add(std::move(second)));  // a second child is refused and stays the caller's
  EXPECT_EQ(n.Count(), 1u);
  EXPECT_TRUE(n.Match(any));
  a.Add(std::make_unique<CTagFilter>(L"x"));
  a.Add(std::make_unique<CTagFilter>(L"w"));
  EXPECT_FALSE(a.Match(any));
  std::unique_ptr<CLogFilter> first = a.PopFront();
  EXPECT_TRUE(first->Match(any));
  EXPECT_EQ(a.Count(), 1u);
  a.Clear();
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.PopFront(), nullptr);
}
