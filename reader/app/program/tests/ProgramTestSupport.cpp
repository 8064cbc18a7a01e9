#include "ProgramTestSupport.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/SingleInstance.h"
#include "app/TrayWnd.h"
#include "dialog/BkDialog.h"

namespace programtest {

const wchar_t kCommandLineVariable[] = L"ZV_PROGRAM_TEST_COMMAND_LINE";

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring tests = path;
  tests = tests.substr(0, tests.find_last_of(L'\\'));
  return tests.substr(0, tests.find_last_of(L'\\')) + L"\\program";
}

TempFolder::TempFolder(const wchar_t* tag) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // A folder made new: Wine reuses process ids, and a folder whose log file a device still held
  // at an earlier program's end stays behind with that file.
  const std::wstring base =
      std::wstring(temp) + L"zvprogram_" + tag + L"_" + std::to_wstring(::GetCurrentProcessId());
  for (unsigned n = 0;; ++n) {
    m_path = base + L"_" + std::to_wstring(n);
    if (::CreateDirectoryW(m_path.c_str(), nullptr) || ::GetLastError() != ERROR_ALREADY_EXISTS)
      break;
  }
}

static void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(folder.c_str());
}

TempFolder::~TempFolder() { RemoveTree(m_path); }

bool WriteText(const std::wstring& path, const std::string& utf8) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  const bool ok = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
  std::fclose(file);
  return ok;
}

std::string ReadText(const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return std::string();
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, n);
  std::fclose(file);
  return text;
}

kit::CHandle StartProgram(const std::wstring& program, const std::wstring& arguments,
                          DWORD* threadId) {
  std::wstring line = L"\"" + program + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
    return kit::CHandle();
  kit::CHandle thread(info.hThread);
  if (threadId) *threadId = info.dwThreadId;
  return kit::CHandle(info.hProcess);
}

DWORD WaitExit(HANDLE process, DWORD ms) {
  if (::WaitForSingleObject(process, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  return code;
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (done && done()) return true;
    const DWORD spent = ::GetTickCount() - start;
    if (spent >= ms) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent > 20 ? 20 : ms - spent, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) { PumpUntil(nullptr, ms); }

void Click(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, where);
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessageW(window, WM_LBUTTONUP, 0, where);
}

TestNames UniqueNames(const wchar_t* tag) {
  const std::wstring id = std::to_wstring(::GetCurrentProcessId()) + L"." + tag;
  return TestNames{L"ZvProgramTest.Mutex." + id, L"ZvProgramTestTray." + id};
}

namespace {

void AppendLine(const std::wstring& file, const std::wstring& line) {
  FILE* out = _wfopen(file.c_str(), L"ab");
  if (!out) return;
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
  if (bytes > 1)
    ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
  utf8 += '\n';
  std::fwrite(utf8.data(), 1, utf8.size(), out);
  std::fclose(out);
}

// --first <mutex> <tray> <main delay ms> <out file> <lifetime ms> [hang ms]: the first
// instance with a tray window and, after the delay, a hidden main window; it writes what
// reaches it and each change of the main window's visibility ("started", "main", "open:<text>", "shown", "hidden") and ends after its lifetime. With a
// hang it stops serving its messages that long once the main window exists, and ends at once
// after the hang when its lifetime is over by then.
int RunFirst(int argc, wchar_t** argv) {
  if (argc < 7) return 2;
  const InstanceNames names{argv[2], argv[3]};
  const DWORD mainDelay = static_cast<DWORD>(_wtoi(argv[4]));
  const std::wstring out = argv[5];
  const DWORD lifetime = static_cast<DWORD>(_wtoi(argv[6]));
  const DWORD hang = argc > 7 ? static_cast<DWORD>(_wtoi(argv[7])) : 0;
  kit::CHandle mutex;
  if (TakeSingleInstance(L"", names, mutex) != InstanceRole::First) return 3;
  CTrayWnd tray;
  if (!tray.CreateTray(names.trayTitle)) return 4;
  AppendLine(out, L"started");
  CBkDialog main;
  bool haveMain = false;
  bool shown = false;
  bool hung = false;
  const DWORD start = ::GetTickCount();
  while (::GetTickCount() - start < lifetime && ::IsWindow(tray.m_hWnd)) {
    if (!haveMain && ::GetTickCount() - start >= mainDelay) {
      RECT r{100, 100, 500, 400};
      main.Create(nullptr, &r, L"first instance", WS_POPUP, WS_EX_TOOLWINDOW);
      tray.SetMainWindow(&main, [] {});
      haveMain = true;
      AppendLine(out, L"main");
    }
    if (haveMain && hang && !hung) {
      hung = true;
      ::Sleep(hang);
      if (::GetTickCount() - start >= lifetime) break;
    }
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == MessageOpenFiles && haveMain && msg.hwnd == main.m_hWnd) {
        if (std::unique_ptr<wchar_t[]> text = TakeOpenCommandLine(msg.lParam))
          AppendLine(out, std::wstring(L"open:") + text.get());
        continue;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (haveMain && shown != (::IsWindowVisible(main.m_hWnd) != FALSE)) {
      shown = !shown;
      AppendLine(out, shown ? L"shown" : L"hidden");
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  AppendLine(out, L"ended");
  tray.SetMainWindow(nullptr, nullptr);
  return 0;
}

// --start <mutex> <tray> <slow ms>: a later start with the command line of the variable
// kCommandLineVariable (quotes and all, as a program receives it) that calls a wait longer
// than <slow ms> slow; 10 when it became the first instance, 11 when it handed over.
int RunStart(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  const InstanceNames names{argv[2], argv[3]};
  HandOverTiming timing;
  timing.slowMs = static_cast<DWORD>(_wtoi(argv[4]));
  wchar_t commandLine[4096] = {};
  ::GetEnvironmentVariableW(kCommandLineVariable, commandLine, 4096);
  kit::CHandle mutex;
  return TakeSingleInstance(commandLine, names, mutex, timing) == InstanceRole::First ? 10 : 11;
}

}  // namespace

int RunHelperMode(int argc, wchar_t** argv) {
  if (argc < 2) return -1;
  const std::wstring mode = argv[1];
  if (mode == L"--first") return RunFirst(argc, argv);
  if (mode == L"--start") return RunStart(argc, argv);
  return -1;
}

}  // namespace programtest
