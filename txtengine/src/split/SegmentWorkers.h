// Stretches of a long arriving text broken into lines on threads of their own while the split's
// thread breaks the start of the book and hands its pages on. A stretch starts at a paragraph:
// after an LF, at a character that is no line break and measures wider than nothing. There the
// line breaking starts anew whatever came before (the LF's line has ended, the next line starts
// at that character), so a stretch's line ends are the ones a break of the whole text finds in
// it; the split's thread takes them in order.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <vector>

#include "WString.h"
#include "content/TextArrival.h"
#include "kit/Handles.h"
#include "splitcore/WidthTables.h"

// One stretch [from, to) of the arrival's text (document indexes) and, once done, its line
// ends (document indexes, the last line's too when it ends the text).
struct SegmentJob {
  int from = 0, to = 0;
  std::vector<int> ends;
  bool lastLineEmpty = false;  // the stretch ended with a line break
  bool ok = false;             // broken to its end (not stopped, not started again)
  bool done = false;
};

class CSegmentWorkers {
 public:
  struct Setup {
    std::shared_ptr<CTextArrival> arrival;
    int generation = 0;
    int lineWidth = 0;
    int fontSize = 0;
    CWString face;
    splitcore::WidthSource source = splitcore::WidthSource::Platform;
    HANDLE stop = nullptr;  // the split task's, not owned
  };

  // Starts that many threads (none when threads is below 1).
  CSegmentWorkers(const Setup& setup, int threads);
  // Lets the running stretches end and joins every thread; stretches not begun are left.
  ~CSegmentWorkers();
  CSegmentWorkers(const CSegmentWorkers&) = delete;
  CSegmentWorkers& operator=(const CSegmentWorkers&) = delete;

  int Threads() const { return static_cast<int>(m_threads.size()); }
  // Without threads the stretch is broken in the call.
  void Submit(const std::shared_ptr<SegmentJob>& job);
  // Waits until the job is done; false when the stop came first.
  bool Wait(const std::shared_ptr<SegmentJob>& job);

  // The threads for a split on this machine: the cores beside the split's own, at most 3.
  static int ThreadsForThisMachine();

 private:
  static unsigned __stdcall Proc(void* self);
  void Loop();
  void Break(SegmentJob& job, HDC dc);

  Setup m_setup;
  SRWLOCK m_lock = SRWLOCK_INIT;
  CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
  std::deque<std::shared_ptr<SegmentJob>> m_todo;
  bool m_ending = false;
  std::vector<kit::CHandle> m_threads;
};
