// Which page ends from the split program are taken: only those sent by the process this run
// started, only ascending from the last one taken and never past the end of the text.
#pragma once

#include <windows.h>

#include <vector>

class CPageEndFilter {
 public:
  // A run of the program with that process id splits from baseOffset; no end may exceed
  // limit.
  void Begin(DWORD processId, int baseOffset, long long limit);
  // The program has ended: nothing more is taken.
  void End() { m_processId = 0; }
  DWORD ProcessId() const { return m_processId; }
  // True with the ends in out when the whole message is acceptable; otherwise out is empty
  // and nothing changes.
  bool Accept(DWORD sender, const int* ends, int count, std::vector<int>& out);

 private:
  DWORD m_processId = 0;
  int m_last = -1;
  long long m_limit = 0;
};
