// The memory one open takes, over every process and mapping it uses: this process's committed
// private memory and its views of page-file-backed sections (the split program's shared text
// block while it is being filled), and the same for every split program this process started.
#pragma once

#include <windows.h>

#include <vector>

#include "kit/Handles.h"
#include "winlayer/CritSec.h"

namespace txtload {

struct MemoryFigures {
  size_t ownPrivate = 0;      // committed private memory of this process
  size_t ownSections = 0;     // views of page-file-backed sections in this process
  size_t programPrivate = 0;  // committed private memory of the split programs
  size_t programSections = 0; // their views of page-file-backed sections (the text block)
  size_t Total() const { return ownPrivate + ownSections + programPrivate + programSections; }
};

// One process's figures, from its address space.
void AddProcessMemory(HANDLE process, size_t& privateBytes, size_t& sectionBytes);

// Samples every few milliseconds on its own thread and keeps the sample with the largest total.
// Sampling another process interrupts it, so timed passes run without a probe.
class CMemoryProbe {
 public:
  explicit CMemoryProbe(const wchar_t* programName);
  ~CMemoryProbe();
  CMemoryProbe(const CMemoryProbe&) = delete;
  CMemoryProbe& operator=(const CMemoryProbe&) = delete;

  // Forgets the peak so far (a new phase starts).
  void Reset();
  MemoryFigures Peak();
  MemoryFigures Now();

 private:
  static DWORD WINAPI Loop(void* self);
  void Sample();
  // Split programs started by this process that are still running.
  void FindPrograms();

  const wchar_t* m_programName;
  kit::CHandle m_stop;
  kit::CHandle m_thread;
  wl::CCritSec m_lock;
  MemoryFigures m_peak;
  struct Program {
    DWORD id;
    kit::CHandle process;
  };
  std::vector<Program> m_programs;  // sampler thread only
};

}  // namespace txtload
