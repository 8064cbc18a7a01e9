// The timing marks the reader writes into its log ("#Start:..." and "#End:..." lines), caught
// as they are written and stamped with the benchmarks' clock, so an open can be broken down by
// the stages its own code names. The log controller is initialised for it when nothing else
// did (the benchmark's own folder, no monitor, no files).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ZvTrak.h"
#include "winlayer/ComRef.h"

namespace zvbench {

class CMarkDevice;

class CTraceMarks {
 public:
  CTraceMarks() = default;
  ~CTraceMarks();
  CTraceMarks(const CTraceMarks&) = delete;
  CTraceMarks& operator=(const CTraceMarks&) = delete;

  // Starts catching the marks of every thread; `folder` is the log folder when the controller
  // must be initialised. False when the controller takes no device.
  bool Start(const std::wstring& folder);
  void Stop();

  struct Mark {
    double at = 0;  // zvbench::Now()
    std::wstring text;
    bool uiThread = false;  // written on the thread that called Start
  };
  std::vector<Mark> Take();  // the marks so far, oldest first; the list starts again

 private:
  wl::CComRef<ILogOutputDevice> m_device;
  CMarkDevice* m_marks = nullptr;  // m_device as its class
  bool m_initialised = false;
};

}  // namespace zvbench
