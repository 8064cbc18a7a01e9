#include "zvbench/Figures.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The heavy pages are set against the faster of two native tools; a tool that is not on the
// host (or failed) gives -1 and must neither win nor turn a ratio into a fake one.
TEST(BenchFigures, TheFasterToolIsTheFloorAndAMissingOneNeverWins) {
  const double nan = std::nan("");
  const struct {
    double a, b, faster;
  } tools[] = {
      {140, 1479, 140}, {1479, 140, 140}, {-1, 448, 448}, {448, -1, 448},
      {-1, -1, -1},     {0, 5, 0},        {nan, 30, 30},  {30, nan, 30},
  };
  for (const auto& t : tools)
    EXPECT_DOUBLE_EQ(zvbench::Faster(t.a, t.b), t.faster) << t.a << " and " << t.b;

  const struct {
    double figure, floor, ratio;
  } ratios[] = {
      {210, 140, 1.5}, {0, 140, 0}, {-1, 140, -1}, {210, -1, -1}, {210, 0, -1}, {nan, 140, -1},
  };
  for (const auto& r : ratios)
    EXPECT_DOUBLE_EQ(zvbench::RatioTo(r.figure, r.floor), r.ratio) << r.figure << " / " << r.floor;
  // Both tools missing: no floor, so no ratio (the table shows n/a, not a judged figure).
  EXPECT_DOUBLE_EQ(zvbench::RatioTo(900, zvbench::Faster(-1, -1)), -1);
}

// The open benchmark's stages, words beside its figures, are shown again under the gathered table.
TEST(BenchFigures, ABlockIsTakenFromItsHeadingToTheNextBlankLine) {
  const std::string output =
      "book  open c\r\n"
      "  longest silence is not the heading\r\n"
      "longest silence of each open:\r\n"
      "  1 MiB GBK, cold   312 ms: began after #End:show_book_time (+870)\r\n"
      "  sample PDF, warm   80 ms: began and ended after #Start:PdfOpen (+40)\r\n"
      "  \t\r\n"
      "targets: ...\r\n"
      "longest silence of each open: a second block is not taken\n";
  EXPECT_EQ(zvbench::Section(output, "longest silence of each open"),
            "longest silence of each open:\n"
            "  1 MiB GBK, cold   312 ms: began after #End:show_book_time (+870)\n"
            "  sample PDF, warm   80 ms: began and ended after #Start:PdfOpen (+40)\n");
  // The block at the output's end, without a blank line after it.
  EXPECT_EQ(zvbench::Section("a\nstages:\n  x\n  y", "stages:"), "stages:\n  x\n  y\n");
  EXPECT_EQ(zvbench::Section(output, "no such heading"), "");
}

}  // namespace
