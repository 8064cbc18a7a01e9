#pragma once
// The test host with mouse routing: presses, releases and moves go to the root container as
// the host dialog passes them, with the window capture held between press and release.
#include <windows.h>

#include <chrono>
#include <functional>

#include "TestHost.h"
#include "bk/BkWnd.h"

namespace pictest {

class CInputHost : public bktest::CTestHost {
 public:
  WL_BEGIN_MSG_MAP(CInputHost)
  WL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnMouse)
  WL_MESSAGE_HANDLER(WM_LBUTTONUP, OnMouse)
  WL_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnMouse)
  WL_MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouse)
  WL_CHAIN_MSG_MAP(bktest::CTestHost)
  WL_END_MSG_MAP()

  // Lays the root out over the whole client area and paints it.
  void Attach(CBkWnd* root);
  CBkWnd* Root() const { return m_input; }
  // Screen point of a client point.
  POINT ScreenOf(int x, int y) const;

 private:
  LRESULT OnMouse(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
  CBkWnd* m_input = nullptr;
};

// Real input: moves the cursor, presses or releases the left button.
void MoveCursor(POINT screen);
void LeftButton(bool down);
// Pumps this thread's messages for that long.
void PumpFor(int ms);
// Pumps until the test holds or the time is up; whether it held.
bool PumpUntil(const std::function<bool()>& done, int ms);

}  // namespace pictest
