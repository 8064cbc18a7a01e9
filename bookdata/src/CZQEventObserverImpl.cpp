#include "CZQEventObserverImpl.h"

#include <algorithm>

#include "kit/Guard.h"

CZQEventObserverImpl::CZQEventObserverImpl() { InterlockedIncrement(&s_liveInstances); }

CZQEventObserverImpl::~CZQEventObserverImpl() { InterlockedDecrement(&s_liveInstances); }

BOOL CZQEventObserverImpl::AddWindow(HWND window) {
  return kit::Guarded<BOOL>(FALSE, [&] {
    wl::CCritSecLock lock(m_lock);
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
      m_windows.push_back(window);
    return TRUE;
  });
}

BOOL CZQEventObserverImpl::RemoveWindow(HWND window) {
  wl::CCritSecLock lock(m_lock);
  auto it = std::find(m_windows.begin(), m_windows.end(), window);
  if (it != m_windows.end()) m_windows.erase(it);
  return TRUE;
}

BOOL CZQEventObserverImpl::Broadcast(UINT message, WPARAM wParam, LPARAM lParam) {
  // Posting never waits for the receiver, so holding the lock cannot block anyone for long;
  // windows that went away stay listed.
  wl::CCritSecLock lock(m_lock);
  for (HWND window : m_windows) PostMessageW(window, message, wParam, lParam);
  return TRUE;
}
