// Where a stretch of UI-thread work goes, by window message: every message sent on this thread
// (hooked) and every message the benchmark dispatches itself (`Dispatch`), keyed by the window's
// class and the message, with the time spent inside it less the messages nested in it. What
// ran outside any message (plain calls between them) is the stretch's remainder.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace zvbench {

class CMessageProfile {
 public:
  CMessageProfile() = default;
  ~CMessageProfile();
  CMessageProfile(const CMessageProfile&) = delete;
  CMessageProfile& operator=(const CMessageProfile&) = delete;

  // Hooks this thread's sent messages from now on (one profile at a time per process).
  bool Start();
  void Stop();
  // Dispatches a retrieved message, timed as one of the profile.
  LRESULT Dispatch(const MSG& msg);

  struct Row {
    std::string what;  // "class message", e.g. "#32770 WM_PAINT"
    int count = 0;
    double ms = 0;  // inside the message, less nested messages
  };
  // Rows by time spent, the largest first; rows under `minMs` are folded into "(others)".
  std::vector<Row> Rows(double minMs = 0.5) const;
  double TotalMs() const;  // the time inside messages of every row
  void Clear();

 private:
  static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OnReturn(int code, WPARAM wParam, LPARAM lParam);
  void Enter(HWND window, UINT message);
  void Leave();

  struct Frame {
    std::string key;
    double start = 0;
    double nested = 0;
  };
  HHOOK m_call = nullptr;
  HHOOK m_return = nullptr;
  std::vector<Frame> m_stack;
  std::map<std::string, Row> m_rows;
};

// A message's name ("WM_PAINT"), or its number for messages without one here.
std::string MessageName(UINT message);

}  // namespace zvbench
