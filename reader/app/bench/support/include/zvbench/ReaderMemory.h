// Private memory of every process of the reader. Wine leaves PrivateUsage empty, so a process's
// committed private bytes (PagefileUsage, and its peak) stand in for it.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace zvbench {

// The program images of the reader: the program itself and its split helper.
extern const wchar_t* const kReaderProgram;
extern const wchar_t* const kSplitProgram;

struct ProcessMemory {
  double privateMiB = 0;
  double peakPrivateMiB = 0;
  double workingSetMiB = 0;
  int processes = 0;
};

// Summed over every running process whose image is one of `images` (case blind), and over
// this process as well when `self`.
ProcessMemory MeasureProcesses(std::initializer_list<const wchar_t*> images, bool self);

// The peak private memory of this process with the split programs it starts. The split
// programs end when their split is done, so their peaks are sampled while they run: call
// Sample() during the work; TotalMiB() samples once more.
class CPeakMemory {
 public:
  void Sample();
  double TotalMiB();

 private:
  double m_splitPeakMiB = 0;
};

}  // namespace zvbench
