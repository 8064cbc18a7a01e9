#pragma once
// A test double of the log receiver: it serves the logging library's pipe
// "\\.\pipe\zv_log_receiver" on a thread of its own and records every entry it gets. One
// receiver a wine server at a time: tests that use it hold the CTest lock `zv_log_receiver`.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kit/Handles.h"
#include "winlayer/CritSec.h"

namespace zvtests {

struct ReceivedEntry {
  DWORD processId = 0;
  unsigned long long sequence = 0;
  unsigned long long seconds = 0;
  DWORD milliseconds = 0;
  DWORD threadId = 0;
  DWORD logClass = 0;
  std::wstring tag;
  std::wstring text;
};

class CLogReceiver {
 public:
  static const wchar_t kPipeName[];

  CLogReceiver() = default;
  ~CLogReceiver() { Stop(); }
  CLogReceiver(const CLogReceiver&) = delete;
  CLogReceiver& operator=(const CLogReceiver&) = delete;

  // Creates the pipe's first instance and starts serving; false when the pipe could not be made
  // (another receiver holds the name).
  bool Start();
  // Ends the thread cooperatively (its waits also watch a stop event).
  void Stop();

  std::vector<ReceivedEntry> Entries() const;
  // True once an entry whose text contains `part` arrived, within `ms`.
  bool WaitForText(const std::wstring& part, DWORD ms) const;
  // Connections served so far (a client writes its process id right after connecting).
  int Connections() const { return m_connections; }

 private:
  void Serve();
  // Reads what a connected client writes until it goes or the receiver stops.
  void ReadClient(HANDLE pipe);
  // Takes every whole record at the buffer's front.
  void Parse(std::vector<unsigned char>& buffer, bool& havePid, DWORD& pid);

  kit::CHandle m_stop;
  kit::CFileHandle m_first;
  std::thread m_thread;
  std::atomic<int> m_connections{0};
  mutable wl::CCritSec m_lock;
  std::vector<ReceivedEntry> m_entries;
};

}  // namespace zvtests
