// The document engines readied as the reader starts, on a thread of its own: each engine's
// module is loaded and its factory made once (the PDF engine's readies its library), so that
// the first open does not wait for them on the window thread (under Wine 15-20 ms a module,
// 20-30 ms the PDF library). The thread is joined when the object goes.
#pragma once

#include <atomic>

#include "kit/Threads.h"

class EngineWarmUp {
 public:
  EngineWarmUp();
  ~EngineWarmUp() = default;  // the thread's join
  EngineWarmUp(const EngineWarmUp&) = delete;
  EngineWarmUp& operator=(const EngineWarmUp&) = delete;

 private:
  void Run();

  std::atomic<int> m_made{0};
  kit::CJoinedThread m_thread;  // last: joined before the rest goes
};
