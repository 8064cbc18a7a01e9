#include "app/SingleInstance.h"

#include <cwchar>
#include <vector>

#include "ZvTrakLog.h"

const InstanceNames kReaderInstance = {L"Zorvo.FolianVesp.Reader.SingleInstance",
                                       kTrayWindowTitle};

bool MutexExists(const wchar_t* name) {
  kit::CHandle probe(::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name));
  // A mutex held by an elevated first instance refuses full access: it still exists.
  return probe.Valid() || ::GetLastError() == ERROR_ACCESS_DENIED;
}

bool CreateSingleInstanceMutex(const wchar_t* name, kit::CHandle& owned) {
  kit::CHandle made(::CreateMutexW(nullptr, TRUE, name));
  if (!made || ::GetLastError() == ERROR_ALREADY_EXISTS) return false;
  owned = std::move(made);
  return true;
}

HandOverResult HandOverCommandLine(const wchar_t* commandLine, const InstanceNames& names,
                                   const HandOverTiming& timing) {
  const size_t length = std::wcslen(commandLine);
  std::vector<wchar_t> copy(commandLine, commandLine + length + 1);
  COPYDATASTRUCT data{};
  data.dwData = 0;
  data.cbData = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
  data.lpData = copy.data();

  const DWORD start = ::GetTickCount();
  bool waitLogged = false;
  HWND tray = ::FindWindowW(nullptr, names.trayTitle);
  for (;;) {
    if (tray) {
      DWORD_PTR answer = 0;
      if (::SendMessageTimeoutW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                SMTO_ABORTIFHUNG, timing.sendTimeoutMs, &answer) &&
          answer != 0) {
        ::PostMessageW(tray, MessageShowMainWindow, 0, 0);
        return HandOverResult::Delivered;
      }
      // 0: the first instance has no main window yet, is busy, or its window went away.
      ::Sleep(timing.retrySleepMs);
    } else {
      ::Sleep(timing.pollMs);
    }
    // The documents wait for the first instance as long as it lives; once it has gone, this
    // start opens them itself.
    if (!MutexExists(names.mutex)) return HandOverResult::NoInstance;
    if (!waitLogged && ::GetTickCount() - start >= timing.slowMs) {
      waitLogged = true;
      TrakLog(L"hand-over: the running reader has not answered for %u ms; still trying",
              static_cast<unsigned>(::GetTickCount() - start));
    }
    tray = ::FindWindowW(nullptr, names.trayTitle);
  }
}

InstanceRole TakeSingleInstance(const wchar_t* commandLine, const InstanceNames& names,
                                kit::CHandle& mutex, const HandOverTiming& timing) {
  if (!commandLine) commandLine = L"";
  for (;;) {
    if (!MutexExists(names.mutex)) {
      // Another start may make it between the test and the creation: then test again.
      if (CreateSingleInstanceMutex(names.mutex, mutex)) return InstanceRole::First;
      if (!MutexExists(names.mutex)) {
        // The name cannot be made at all: run, unguarded, rather than spin.
        TrakLog(L"single-instance mutex not created: %u", static_cast<unsigned>(::GetLastError()));
        return InstanceRole::First;
      }
      continue;
    }
    if (!*commandLine) {
      if (HWND tray = ::FindWindowW(nullptr, names.trayTitle))
        ::PostMessageW(tray, MessageShowMainWindow, 0, 0);
      return InstanceRole::Handed;
    }
    if (HandOverCommandLine(commandLine, names, timing) == HandOverResult::Delivered)
      return InstanceRole::Handed;
    // The first instance ended: try to become it.
  }
}
