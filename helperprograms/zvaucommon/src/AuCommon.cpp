// Our stand-in for the update library: it never looks for, downloads or runs anything. An
// automatic check does nothing; a user check says that the program is up to date.
#include "zvaucommon/AuCommon.h"

#include <cwchar>

namespace {

// The update library is called on the UI thread only; its state needs no lock.
struct LibraryState {
  AU::TestCallRecord calls = {};
  bool showUpToDateBox = true;
};

LibraryState& State() {
  static LibraryState s_state;
  return s_state;
}

void CopyText(wchar_t (&to)[64], const wchar_t* from) {
  to[0] = 0;
  if (from) wcsncpy(to, from, 63);
  to[63] = 0;
}

const wchar_t* const kMessageNames[] = {
    L"ZvAuCommon.UpdateFound.{5C1D37A2-8E44-4B6B-9F0E-2B7B1D0C61A1}",
    L"ZvAuCommon.UpdateReady.{5C1D37A2-8E44-4B6B-9F0E-2B7B1D0C61A2}",
    L"ZvAuCommon.ExitToInstall.{5C1D37A2-8E44-4B6B-9F0E-2B7B1D0C61A3}",
};

}  // namespace

namespace AU {

long InitAutoUpdate(HWND window, const wchar_t* moduleId, const wchar_t* version,
                    const wchar_t* extra) {
  TestCallRecord& calls = State().calls;
  ++calls.initCalls;
  calls.window = window;
  CopyText(calls.moduleId, moduleId);
  CopyText(calls.version, version);
  CopyText(calls.extra, extra);
  return S_OK;
}

unsigned GetAutoUpdateMessageID(AuNotifyType type) {
  if (type < AuNotifyUpdateFound || type > AuNotifyExitToInstall) return 0;
  return ::RegisterWindowMessageW(kMessageNames[type]);
}

long StartAutoUpdate(int source) {
  TestCallRecord& calls = State().calls;
  if (source == 0) {
    ++calls.automaticChecks;
    return S_OK;
  }
  if (source == 1) ++calls.userChecks;
  else ++calls.otherChecks;
  if (State().showUpToDateBox) {
    HWND owner = calls.window ? ::GetAncestor(calls.window, GA_ROOT) : nullptr;
    ::MessageBoxW(owner, L"当前已是最新版本。", L"FolianVesp 升级",
                  MB_OK | MB_ICONINFORMATION);
  }
  return S_OK;
}

long InstallPendingUpdate() {
  ++State().calls.installCalls;
  return S_FALSE;
}

long UnInitAutoUpdate() {
  ++State().calls.uninitCalls;
  State().calls.window = nullptr;
  return S_OK;
}

void TestGetCalls(TestCallRecord* out) {
  if (out) *out = State().calls;
}

void TestResetCalls() {
  HWND window = State().calls.window;
  State().calls = TestCallRecord{};
  State().calls.window = window;
}

LRESULT TestSendNotification(AuNotifyType type) {
  const unsigned id = GetAutoUpdateMessageID(type);
  HWND window = State().calls.window;
  if (!id || !window || !::IsWindow(window)) return 0;
  return ::SendMessageW(window, id, 0, 0);
}

void TestShowUpToDateBox(bool show) { State().showUpToDateBox = show; }

}  // namespace AU
