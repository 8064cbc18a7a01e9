#pragma once
// The process's log set up for a test: the log controller initialised on a folder for the
// object's life (logging ended with it), and the texts its memory device holds, oldest first.
// Inactive when the log could not be set up.
#include <windows.h>

#include <string>
#include <vector>

namespace zvtests {

class LogCapture {
 public:
  // folder: where the log may write its files; history: the memory device's lines.
  LogCapture(const std::wstring& folder, ULONG history);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool IsActive() const { return m_active; }
  std::vector<std::wstring> Texts() const;
  // Some line holds `part`.
  bool Has(const std::wstring& part) const;

 private:
  bool m_active = false;
};

}  // namespace zvtests
