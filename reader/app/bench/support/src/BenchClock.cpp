/*
 * Times come from the performance counter, turned into milliseconds. Pump and WaitForMessage are
 * the two halves of PumpUntil's loop: one empties the queue, the other then sleeps briefly so that
 * the loop does not spin.
 */
#include "zvbench/BenchClock.h"

#include <windows.h>

#include <algorithm>

namespace zvbench {

double Now() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void Pump() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

void WaitForMessage() { ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT); }

Spread SpreadOf(std::vector<double> times) {
  Spread s;
  if (times.empty()) return s;
  std::sort(times.begin(), times.end());
  // The upper middle for an even count: of four sorted times this takes index 2, the third.
  s.median = times[times.size() / 2];
  s.slowest = times.back();
  s.count = times.size();
  return s;
}

}  // namespace zvbench
