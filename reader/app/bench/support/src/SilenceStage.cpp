/*
 * Places a silence between the window thread's timing marks and puts that into words. StageOf
 * yields indexes into the mark list, so DescribeStage must get the same list, unchanged; -1 means
 * that no mark came before that moment.
 */
#include "zvbench/SilenceStage.h"

#include <cstdio>

namespace zvbench {

namespace {

// The window thread's latest mark at or before `t`.
int LastAtOrBefore(const std::vector<TimedMark>& marks, double t) {
  int found = -1;
  for (size_t i = 0; i < marks.size(); ++i) {
    const TimedMark& m = marks[i];
    if (!m.windowThread || m.at > t) continue;
    // Marks may be out of time order, so the whole list is searched. With >=, the later entry wins
    // a tie: of two marks at 1030, indexes 3 and 4, the result is 4.
    if (found < 0 || m.at >= marks[found].at) found = static_cast<int>(i);
  }
  return found;
}

std::wstring Named(const std::vector<TimedMark>& marks, int index, double origin) {
  if (index < 0) return L"the first mark";
  std::wstring text = marks[index].text;
  while (!text.empty() && text.back() == L' ') text.pop_back();
  wchar_t at[32];
  // The sign is always printed: a mark at 1030 with origin 1000 gives (+30), with origin 1040
  // (-10).
  std::swprintf(at, 32, L" (%+.0f)", marks[index].at - origin);
  return text + at;
}

}  // namespace

SilenceStage StageOf(const std::vector<TimedMark>& marks, double start, double ms) {
  SilenceStage stage;
  stage.began = LastAtOrBefore(marks, start);
  stage.ended = LastAtOrBefore(marks, start + ms);
  return stage;
}

std::wstring DescribeStage(const std::vector<TimedMark>& marks, const SilenceStage& stage,
                           double origin) {
  const std::wstring began = stage.began < 0 ? L"before " + Named(marks, -1, origin)
                                             : L"after " + Named(marks, stage.began, origin);
  // Equal indexes mean no window-thread mark fell inside the silence, or that it ended before the
  // first one.
  if (stage.ended == stage.began) return L"began and ended " + began;
  return L"began " + began + L", ended after " + Named(marks, stage.ended, origin);
}

}  // namespace zvbench
