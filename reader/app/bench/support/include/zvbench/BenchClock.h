// The benchmarks' clock and message pumping: what the user waits for is timed from a command
// to the window painted, with this thread's messages dispatched meanwhile.
#pragma once

#include <cstddef>
#include <vector>

namespace zvbench {

// Milliseconds on the performance counter.
double Now();

// Dispatches every message waiting for this thread.
void Pump();

// Waits up to a millisecond for a message to this thread.
void WaitForMessage();

// Pumps until done() or until timeoutMs have passed; whether done() came.
template <class Done>
bool PumpUntil(Done done, double timeoutMs) {
  const double t0 = Now();
  while (!done()) {
    if (Now() - t0 > timeoutMs) return false;
    Pump();
    WaitForMessage();
  }
  return true;
}

// The median and the slowest of a series of times; both -1 for an empty series.
struct Spread {
  double median = -1;
  double slowest = -1;
  size_t count = 0;
};
Spread SpreadOf(std::vector<double> times);

}  // namespace zvbench
