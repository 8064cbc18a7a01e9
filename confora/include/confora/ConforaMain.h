// One run of Confora: one verb, raised to administrator rights when it must be.
#pragma once

#include <string>
#include <vector>

namespace confora {

// Exit codes. Nothing waits for them but scripts and tests; success is only ever 0.
enum ConforaExit : int {
  kExitOk = 0,
  kExitUsage = 1,             // another verb, or another count of arguments
  kExitStepFailed = 2,        // a registry write or delete, or the data copy, failed
  kExitElevationFailed = 3,   // the elevated copy could not be started
};

// arguments: the command line without the program's name.
int ConforaMain(const std::vector<std::wstring>& arguments);

// How long a run that reported something waits before it quits, so that the statistics
// library can deliver (1000 ms; tests shorten it).
void SetQuitDelay(unsigned milliseconds);

}  // namespace confora
