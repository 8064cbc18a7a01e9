/*
 * Starts a program with one optional argument, finds its visible main window by process id and
 * class name, and ends it by asking before forcing a quit message. ReaderProcess carries the
 * process handle from start to end, and the ids that the window search and the fallback quit need.
 */
#include "zvbench/ReaderProcess.h"

namespace zvbench {

ReaderProcess StartReader(const std::wstring& program, const std::wstring& argument) {
  ReaderProcess reader;
  std::wstring line = L"\"" + program + L"\"";
  if (!argument.empty()) line += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, hence the writable buffer. On failure the
  // reader goes back without a process, which EndReader accepts.
  if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
    return reader;
  kit::CHandle thread(info.hThread);
  reader.process.Reset(info.hProcess);
  reader.pid = info.dwProcessId;
  reader.thread = info.dwThreadId;
  return reader;
}

namespace {

struct Match {
  DWORD pid;
  HWND window;
};

BOOL CALLBACK FindMain(HWND window, LPARAM data) {
  auto* m = reinterpret_cast<Match*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  if (owner == m->pid && std::wstring(name) == L"BkDialog" && ::IsWindowVisible(window)) {
    m->window = window;
    // FALSE stops the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND ReaderMainWindow(const ReaderProcess& reader) {
  Match m{reader.pid, nullptr};
  ::EnumWindows(&FindMain, reinterpret_cast<LPARAM>(&m));
  return m.window;
}

void EndReader(ReaderProcess& reader) {
  if (!reader.process) return;
  if (HWND tray = ::FindWindowW(nullptr, L"FolianVespTray")) ::PostMessageW(tray, WM_COMMAND, 3602, 0);
  // The 10 second wait runs even when no tray window was found; only after it does the main thread
  // get WM_QUIT, with up to 30 seconds more.
  if (::WaitForSingleObject(reader.process.Get(), 10000) != WAIT_OBJECT_0)
    ::PostThreadMessageW(reader.thread, WM_QUIT, 0, 0);
  ::WaitForSingleObject(reader.process.Get(), 30000);
  reader.process.Reset();
}

}  // namespace zvbench
