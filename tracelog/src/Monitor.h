// The directory monitor: a thread that watches the log folder and tells the hidden window on
// the thread of Init when the configuration file changed or a plug-in came or should go.
#pragma once

#include <windows.h>

#include <string>

#include "kit/Handles.h"
#include "winlayer/WindowObject.h"

class CLogController;

// Messages of the hidden window: wParam the controller; lParam 0 or a heap std::wstring (the
// library path) that the handler frees.
const UINT MessageLogConfigChanged = WM_USER + 1;
const UINT MessageLogPluginAdded = WM_USER + 2;
const UINT MessageLogPluginRemoved = WM_USER + 3;

// The message-only window "zvtrak_monitor_wnd" of class "zvtrak_monitor".
class CMonitorWindow : public wl::CWindowObject {
 public:
  explicit CMonitorWindow(CLogController* controller) : m_controller(controller) {}
  wl::CWindowClass& GetWindowClass() override;

  // Creates the hidden window on the calling thread (self-logging the outcome).
  bool CreateHidden();

  WL_BEGIN_MSG_MAP(CMonitorWindow)
    WL_MESSAGE_HANDLER(MessageLogConfigChanged, OnConfigChanged)
    WL_MESSAGE_HANDLER(MessageLogPluginAdded, OnPluginAdded)
    WL_MESSAGE_HANDLER(MessageLogPluginRemoved, OnPluginRemoved)
  WL_END_MSG_MAP()

 private:
  LRESULT OnConfigChanged(UINT, WPARAM wParam, LPARAM, BOOL&);
  LRESULT OnPluginAdded(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
  LRESULT OnPluginRemoved(UINT, WPARAM wParam, LPARAM lParam, BOOL&);

  CLogController* m_controller;
};

class CLogMonitor {
 public:
  // Starts the thread that posts to `window` and waits (at most 5000 ms) until it runs; false
  // when the thread cannot start.
  bool Start(HWND window, CLogController* controller, const std::wstring& configPath,
             const std::wstring& logFolder);
  bool Running() const { return m_thread.Valid(); }
  // Sets the quit flag and event and waits for the thread at most 5000 ms.
  void Stop();
  // Tells a running thread to end, without waiting (for the loader-lock path).
  void SignalQuit();

 private:
  kit::CHandle m_thread;
  kit::CHandle m_quitEvent;
};
