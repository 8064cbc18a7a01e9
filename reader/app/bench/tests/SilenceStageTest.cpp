#include "zvbench/SilenceStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zvbench::DescribeStage;
using zvbench::SilenceStage;
using zvbench::StageOf;
using zvbench::TimedMark;

// An open's marks as the log gives them: the window thread's beside a worker's, out of time
// order where two threads' entries crossed, two of the same millisecond.
const std::vector<TimedMark> kMarks = {
    {1000, L"#Start:TraceOpenBook", true},                  // 0
    {1005, L"#Start:TraceOpenBook_Frame_Open", true},       // 1
    {1040, L"#Start:page page 1 at 100%", false},           // 2: the render worker
    {1030, L"#End:TraceOpenBook_Frame_Open", true},         // 3: listed after a later one
    {1030, L"#Start:TraceOpenBook_UI_After_Open", true},    // 4: the same ms, written after 3
    {1090, L"#End:TraceOpenBook_UI_After_Open", true},      // 5
    {1200, L"#End:DoSplit_end ", true},                     // 6
    {1210, L"#End:page page 1 done", false},                // 7
};

TEST(SilenceStage, TheWindowThreadsLastMarksBeforeTheStartAndTheEndHoldIt) {
  const struct {
    double start, ms;
    int began, ended;
  } cases[] = {
      {1010, 15, 1, 1},    // within one stage
      {1010, 50, 1, 4},    // over the frame's end into the next stage: of 3 and 4, the later
      {1035, 10, 4, 4},    // a worker's mark within it (at 1040) is not the window thread's
      {1031, 200, 4, 6},   // from a stage over several marks to after the last
      {1030, 5, 4, 4},     // a mark at the silence's very start is before it
      {1100, 150, 5, 6},   // the worker's last mark (1210) nearer its end: not the window's
      {990, 5, -1, -1},    // before any mark
      {990, 20, -1, 1},    // from before the first mark into the open
  };
  for (const auto& c : cases) {
    const SilenceStage stage = StageOf(kMarks, c.start, c.ms);
    EXPECT_EQ(stage.began, c.began) << c.start << " for " << c.ms;
    EXPECT_EQ(stage.ended, c.ended) << c.start << " for " << c.ms;
  }
  EXPECT_EQ(StageOf({}, 10, 20).began, -1);
  EXPECT_EQ(StageOf({{5, L"#Start:x", false}}, 10, 20).ended, -1);
}

TEST(SilenceStage, TheStageIsSaidWithTheMarksAndTheirTimesFromTheOpen) {
  EXPECT_EQ(DescribeStage(kMarks, StageOf(kMarks, 1031, 200), 1000),
            L"began after #Start:TraceOpenBook_UI_After_Open (+30), ended after "
            L"#End:DoSplit_end (+200)");
  EXPECT_EQ(DescribeStage(kMarks, StageOf(kMarks, 1010, 15), 1000),
            L"began and ended after #Start:TraceOpenBook_Frame_Open (+5)");
  EXPECT_EQ(DescribeStage(kMarks, StageOf(kMarks, 990, 20), 1000),
            L"began before the first mark, ended after #Start:TraceOpenBook_Frame_Open (+5)");
  EXPECT_EQ(DescribeStage(kMarks, StageOf(kMarks, 990, 5), 1000),
            L"began and ended before the first mark");
  // A mark before the open's own (a silence from the program's start) shows as before it.
  EXPECT_EQ(DescribeStage(kMarks, StageOf(kMarks, 1010, 15), 1020),
            L"began and ended after #Start:TraceOpenBook_Frame_Open (-15)");
}

}  // namespace
