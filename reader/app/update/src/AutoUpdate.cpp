/*
 * Hosts the update library inside a child window of the main window. Creating the window hands its
 * handle to the library, whose notification messages then come back to it and are relayed to the
 * parent. In automatic mode a timer that is killed and re-armed on every tick starts the
 * background checks; in manual mode no timer runs and StartUserCheck is the way to ask for one.
 * Apply the mode before creating the window, because OnCreate reads m_manual to decide whether to
 * arm the timer.
 */
#include "app/AutoUpdate.h"

#include "ZQConfMgr.h"
#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "app/ProductValues.h"
#include "app/ReaderPaths.h"
#include "zvaucommon/AuCommon.h"

namespace {

// Points to the latest object constructed and owns nothing; the destructor clears it only if it
// still points to that same object.
AutoUpdate* g_autoUpdate = nullptr;

constexpr unsigned kSettingsManagerClass = 1025;
constexpr WORD kAutoUpdateSetting = 8;  // (1, 8) action_auto_update: non-zero = manual

// The library's message ids arrive as numbers; 0 (no message) must not catch WM_NULL.
UINT UsableMessageId(unsigned id) { return id ? id : static_cast<UINT>(-1); }

}  // namespace

const wchar_t AutoUpdate::kWindowName[] = L"AUTO_UPDATE_WND_NAME";

void LogTimingLine(const wchar_t* what) {
  static const DWORD s_first = ::GetTickCount();
  TrakLog(L"Time %d: %s", static_cast<int>(::GetTickCount() - s_first), what);
}

AutoUpdate::AutoUpdate(Clock clock) : m_clock(clock) { g_autoUpdate = this; }

AutoUpdate::~AutoUpdate() {
  if (g_autoUpdate == this) g_autoUpdate = nullptr;
}

AutoUpdate* AutoUpdate::Instance() { return g_autoUpdate; }

void AutoUpdate::CheckUpdateMode() {
  CZVPtr<IZQConfMgr> settings;
  settings.CreateInstance(kSettingsManagerClass);
  ApplyUpdateMode(settings.p);
}

void AutoUpdate::ApplyUpdateMode(IZQConfMgr* settings) {
  int value = 0;
  // A missing manager or a failed read counts as 0, so updates are automatic unless a non-zero
  // value was really read.
  if (!settings || !settings->GetInt(ZQSettingGroupGeneral, kAutoUpdateSetting, &value)) value = 0;
  m_manual = value != 0;
  if (!m_manual) AU::InstallPendingUpdate();
}

HWND AutoUpdate::CreateUpdateWindow(HWND mainWindow) {
  return Create(mainWindow, nullptr, kWindowName,
                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0);
}

void AutoUpdate::StartUserCheck() { AU::StartAutoUpdate(1); }

void AutoUpdate::StartCheckTimer(UINT intervalMs) {
  m_timerId = ::SetTimer(m_hWnd, kCheckTimerId, intervalMs, nullptr);
  m_timerInterval = intervalMs;
}

void AutoUpdate::KillCheckTimer() {
  // Without a window handle KillTimer would address the thread's timers instead of this window's.
  if (m_hWnd) ::KillTimer(m_hWnd, kCheckTimerId);
  m_timerId = 0;
}

LRESULT AutoUpdate::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  const CWString version = ReadFileVersionText(GetModulePath(nullptr));
  LogTimingLine(L"InitAutoUpdate");
  AU::InitAutoUpdate(m_hWnd, L"Vespmainmodule", version, L"");
  LogTimingLine(L"InitAutoUpdate completed");
  for (int type = 0; type < 3; ++type)
    m_notifyIds[type] =
        UsableMessageId(AU::GetAutoUpdateMessageID(static_cast<AU::AuNotifyType>(type)));
  m_lastCheck = Now();
  // Lets the first tick through the minimum-gap test, which measures from the creation time just
  // stored.
  m_firstCheckPending = true;
  if (!m_manual) {
    TrakLog(L"AutoUpdate::OnCreate");
    StartCheckTimer(kFirstCheckDelayMs);
  }
  return 0;
}

LRESULT AutoUpdate::OnTimer(UINT, WPARAM timerId, LPARAM, BOOL& handled) {
  // Another timer of this window is none of the check timer's business.
  if (timerId != kCheckTimerId) {
    handled = FALSE;
    return 0;
  }
  KillCheckTimer();
  // A tick that arrives in manual mode (sent, or queued before the switch) checks nothing and
  // does not bring automatic checks back.
  if (m_manual) return 0;
  const DWORD now = Now();
  // The unsigned difference stays right when the tick count wraps: from 0xFFF00000 to 0 it is
  // 1,048,576 ms.
  if (now - m_lastCheck > kMinCheckGapMs || m_firstCheckPending) {
    TrakLog(L"AutoUpdate::OnTimer Called");
    AU::StartAutoUpdate(0);
    m_lastCheck = now;
    m_firstCheckPending = false;
  }
  StartCheckTimer(kCheckIntervalMs);
  TrakLog(L"timer value:%d", static_cast<int>(m_timerId));
  return 0;
}

LRESULT AutoUpdate::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  AU::UnInitAutoUpdate();
  KillCheckTimer();
  handled = FALSE;
  return 0;
}

LRESULT AutoUpdate::OnUpdateNotify(UINT message, WPARAM, LPARAM, BOOL& handled) {
  HWND parent = ::GetParent(m_hWnd);
  if (!parent || !::IsWindow(parent)) {
    handled = FALSE;
    return 0;
  }
  // The first two are posted, so the library does not wait for the main window; the last is sent
  // and handled before its call returns.
  if (message == m_notifyIds[0]) ::PostMessageW(parent, MessageUpdateNotify0, 0, 0);
  else if (message == m_notifyIds[1]) ::PostMessageW(parent, MessageUpdateNotify1, 0, 0);
  else ::SendMessageW(parent, MessageUpdateNotify2, 0, 0);
  return 0;
}

LRESULT AutoUpdate::OnReviseUpdateMode(UINT, WPARAM value, LPARAM, BOOL&) {
  TrakLog(L"OnReviseUpdateMode");
  m_manual = value != 0;
  // Killing first covers both directions: manual mode is left without a timer, automatic mode
  // starts a full new interval.
  KillCheckTimer();
  if (!m_manual) StartCheckTimer(kCheckIntervalMs);
  return 1;
}
