// The update window: a hidden child of the main window through which the update library
// checks for, announces and installs new versions. It decides when automatic checks run and
// relays the library's three notifications to the main window. UI thread only.
#pragma once

#include <windows.h>

#include "winlayer/WindowObject.h"

struct IZQConfMgr;

// Messages of the update window and the main window.
enum : UINT {
  MessageUpdateNotify0 = 1477,     // posted to the main window: an update was found
  MessageUpdateNotify1 = 1478,     // posted to the main window: an update is ready
  MessageUpdateNotify2 = 1479,     // sent to the main window: exit so the update installs
  MessageReviseUpdateMode = 1480,  // to the update window; wParam the new action_auto_update
};

class AutoUpdate : public wl::CWindowObject {
 public:
  // The time source of the check timer (GetTickCount when null).
  using Clock = DWORD (*)();

  static constexpr UINT_PTR kCheckTimerId = 1274;
  static constexpr UINT kFirstCheckDelayMs = 30000;    // after the window's creation
  static constexpr UINT kCheckIntervalMs = 1800000;    // later ticks: 30 minutes
  static constexpr DWORD kMinCheckGapMs = 1199999;     // a tick checks after more than this
  static const wchar_t kWindowName[];                  // "AUTO_UPDATE_WND_NAME"

  explicit AutoUpdate(Clock clock = nullptr);
  ~AutoUpdate() override;

  // The process's update object: set by its constructor, cleared by its destructor.
  static AutoUpdate* Instance();

  // Start-up: reads action_auto_update (1, 8) through the settings manager (0 when the
  // manager or the value is missing); automatic mode installs a pending update at once.
  void CheckUpdateMode();
  // The same with a given manager (null counts as 0).
  void ApplyUpdateMode(IZQConfMgr* settings);

  // The hidden child window of the main window (style WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
  // | WS_CLIPCHILDREN; the caller hides it).
  HWND CreateUpdateWindow(HWND mainWindow);

  // A check the user asked for (menu, settings dialog): it touches neither the timer nor the
  // time of the last automatic check.
  static void StartUserCheck();

  bool IsManual() const { return m_manual; }
  UINT_PTR GetTimerId() const { return m_timerId; }
  // The interval the check timer was last started with (0 when none runs).
  UINT GetTimerInterval() const { return m_timerId ? m_timerInterval : 0; }
  bool IsFirstCheckPending() const { return m_firstCheckPending; }
  DWORD GetLastCheck() const { return m_lastCheck; }
  // The library's message for notification type 0, 1 or 2; (UINT)-1 before the window exists.
  UINT GetNotificationId(int type) const { return type >= 0 && type < 3 ? m_notifyIds[type] : -1; }

  WL_BEGIN_MSG_MAP(AutoUpdate)
    WL_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    WL_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    WL_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    WL_MESSAGE_HANDLER(m_notifyIds[0], OnUpdateNotify)
    WL_MESSAGE_HANDLER(m_notifyIds[1], OnUpdateNotify)
    WL_MESSAGE_HANDLER(m_notifyIds[2], OnUpdateNotify)
    WL_MESSAGE_HANDLER(MessageReviseUpdateMode, OnReviseUpdateMode)
  WL_END_MSG_MAP()

 private:
  LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnTimer(UINT, WPARAM timerId, LPARAM, BOOL& handled);
  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnUpdateNotify(UINT message, WPARAM, LPARAM, BOOL& handled);
  LRESULT OnReviseUpdateMode(UINT, WPARAM value, LPARAM, BOOL& handled);

  void StartCheckTimer(UINT intervalMs);
  void KillCheckTimer();
  DWORD Now() const { return m_clock ? m_clock() : ::GetTickCount(); }

  Clock m_clock;
  UINT m_notifyIds[3] = {static_cast<UINT>(-1), static_cast<UINT>(-1), static_cast<UINT>(-1)};
  bool m_manual = false;
  UINT_PTR m_timerId = 0;
  UINT m_timerInterval = 0;
  bool m_firstCheckPending = true;
  DWORD m_lastCheck = 0;
};

// "Time %d: %s" through TrakLog, with the milliseconds since the process's first timing line.
void LogTimingLine(const wchar_t* what);
