#include "zvbench/Figures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zvbench::Figures;
using zvbench::ParseFigures;
using zvbench::Verdict;

TEST(BenchFigures, PairsAreReadFromTheLastLineAndLaterOnesWin) {
  const std::string output =
      "book     cold ms  warm ms\n"
      "1 MiB    254.1    205.0\n"
      "targets: first page under 150 ms; a=b is prose, x= and =3 are not pairs\n"
      "view_bench open1m_ms=254.1 turn_single_ms=19.25 peak100m_mib=140.0 open1m_ms=250\r\n"
      "step_max_ms=-1 count=3000 ratio=1e-3 bad=12ms\n";
  const Figures f = ParseFigures(output);
  EXPECT_EQ(f.size(), 6u);
  EXPECT_DOUBLE_EQ(f.at("open1m_ms"), 250);
  EXPECT_DOUBLE_EQ(f.at("turn_single_ms"), 19.25);
  EXPECT_DOUBLE_EQ(f.at("peak100m_mib"), 140);
  EXPECT_DOUBLE_EQ(f.at("step_max_ms"), -1);
  EXPECT_DOUBLE_EQ(f.at("count"), 3000);
  EXPECT_DOUBLE_EQ(f.at("ratio"), 0.001);
  EXPECT_EQ(f.count("a"), 0u);
  EXPECT_EQ(f.count("bad"), 0u);
  EXPECT_TRUE(ParseFigures("").empty());
}

TEST(BenchFigures, AFigureIsJudgedUnderItsTarget) {
  const Figures f = {{"fast", 12.5}, {"edge", 16}, {"slow", 70}, {"failed", -1}, {"zero", 0}};
  const struct {
    const char* name;
    double limit;
    Verdict verdict;
  } cases[] = {
      {"fast", 16, Verdict::Met},          {"edge", 16, Verdict::Missed},
      {"slow", 16, Verdict::Missed},       {"failed", 16, Verdict::NotMeasured},
      {"absent", 16, Verdict::NotMeasured}, {"zero", 1, Verdict::Met},
      {"slow", 0, Verdict::NoTarget},      {"absent", 0, Verdict::NoTarget},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zvbench::Judge(f, c.name, c.limit), c.verdict) << c.name << " under " << c.limit;
}

}  // namespace
