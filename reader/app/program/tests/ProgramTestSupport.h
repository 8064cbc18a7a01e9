// What the program's tests share: the installed theme started per test, pumped waits, clicks,
// and the second process these tests start (this same test program in a helper mode).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "kit/Handles.h"

namespace programtest {

// The build's program folder ("<tests folder>\..\program").
std::wstring ProgramFolder();
// A new folder of this test process's own under the temporary folder, emptied at the end.
class TempFolder {
 public:
  explicit TempFolder(const wchar_t* tag);
  ~TempFolder();
  const std::wstring& Path() const { return m_path; }
  std::wstring File(const wchar_t* name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};
bool WriteText(const std::wstring& path, const std::string& utf8);
std::string ReadText(const std::wstring& path);

// Starts `program` with `arguments` after its quoted path; an invalid handle when it cannot.
kit::CHandle StartProgram(const std::wstring& program, const std::wstring& arguments,
                          DWORD* threadId = nullptr);
// The process's exit code, or STILL_ACTIVE when it has not ended within `ms`.
DWORD WaitExit(HANDLE process, DWORD ms);
inline DWORD WaitExit(const kit::CHandle& process, DWORD ms) { return WaitExit(process.Get(), ms); }

// Runs the thread's messages until `done` answers true or `ms` passed.
bool PumpUntil(const std::function<bool()>& done, DWORD ms);
void PumpFor(DWORD ms);
// Posted mouse move, button down and up at a client point.
void Click(HWND window, POINT at);

// Names no other test process uses (this process's id in them).
struct TestNames {
  std::wstring mutex;
  std::wstring tray;
};
TestNames UniqueNames(const wchar_t* tag);

// The variable a later start's helper takes its command line from.
extern const wchar_t kCommandLineVariable[];
// The helper modes of this program (argv[1]); answers -1 when not a helper start.
int RunHelperMode(int argc, wchar_t** argv);

}  // namespace programtest
