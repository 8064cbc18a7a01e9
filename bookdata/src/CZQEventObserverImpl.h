// The windows that hear about setting changes (a singleton of the module).
#pragma once

#include <vector>

#include "ZQEventObserver.h"
#include "winlayer/CritSec.h"

class CZQEventObserverImpl : public CZVObjectRoot<IZQEventObserver, 1064> {
 public:
  CZQEventObserverImpl();
  ~CZQEventObserverImpl() override;

  BOOL AddWindow(HWND window) override;
  BOOL RemoveWindow(HWND window) override;
  BOOL Broadcast(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<HWND> m_windows;  // registration order, no duplicates
  wl::CCritSec m_lock;
};
