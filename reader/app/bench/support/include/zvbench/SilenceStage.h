// Where in an open the window thread's silence was: the timing marks ("#Start:..."/"#End:...")
// its own code wrote last before the silence began and last before it ended. A mark of another
// thread says nothing of what held the window thread, so only the window thread's count.
#pragma once

#include <string>
#include <vector>

namespace zvbench {

struct TimedMark {
  double at = 0;  // ms, on the clock the silences are taken on
  std::wstring text;
  bool windowThread = false;
};

struct SilenceStage {
  int began = -1;  // the window thread's last mark at or before the silence's start; -1: none
  int ended = -1;  // its last mark at or before the silence's end; -1: none
};

// The stage of the silence of `ms` from `start`, the marks in any order (of equal times, the
// later in the list was written later).
SilenceStage StageOf(const std::vector<TimedMark>& marks, double start, double ms);

// The stage in words, the marks' times in ms from `origin`: "began after A (+12), ended after
// B (+60)", or "began and ended after A (+12)" when no mark of the window thread fell within.
std::wstring DescribeStage(const std::vector<TimedMark>& marks, const SilenceStage& stage,
                           double origin);

}  // namespace zvbench
