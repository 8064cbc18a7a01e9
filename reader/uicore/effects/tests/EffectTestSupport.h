#pragma once
// What the effect tests share: a host window that answers the frame message as the host
// dialog does (and counts it), a target control placed in it, and a test effect that fills
// its area with one colour.
#include <windows.h>

#include <atomic>
#include <vector>

#include "Doubles.h"
#include "TestHost.h"
#include "bk/BkWnd.h"
#include "effects/EffectObject.h"

namespace efftest {

class CFrameHost : public bktest::CTestHost {
 public:
  BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                            LRESULT& lResult, DWORD id) override {
    if (uMsg == MessageEffectFrame) {
      ++frames;
      lastKey = static_cast<int>(lParam);
      int a = answer.load();
      lResult = a >= 0 ? a : HandleEffectFrameMessage(hWnd, wParam, lParam);
      return TRUE;
    }
    return bktest::CTestHost::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, id);
  }
  std::atomic<int> frames{0};
  std::atomic<int> lastKey{0};
  // >= 0: answer this without drawing; -1: the host dialog's answer (frame step, 1).
  std::atomic<int> answer{-1};
};

// A control of the host at `rect`.
inline bktest::CTestControl* PlaceTarget(HWND host, const RECT& rect) {
  auto* c = new bktest::CTestControl();
  c->SetHostHwnd(host);
  c->SetRect(&rect);
  return c;
}

// Fills its area with one colour; counts what the framework calls.
class CFillEffect : public CBkEffectObject {
 public:
  BOOL IsClass(const char* tag) override { return IsAttributeName("effect-fill", tag); }
  const char* GetClass() override { return "effect-fill"; }
  void Paint(HDC* dc) override {
    ++paints;
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(*dc, &m_area, brush);
    ::DeleteObject(brush);
    // What the frame's bitmap holds at the area's corners and middle (CLR_INVALID outside).
    seen = {::GetPixel(*dc, m_area.left, m_area.top),
            ::GetPixel(*dc, m_area.right - 1, m_area.bottom - 1),
            ::GetPixel(*dc, (m_area.left + m_area.right) / 2, (m_area.top + m_area.bottom) / 2)};
  }
  std::vector<COLORREF> seen;
  void NextFrame() override { ++nextFrames; }
  void OnFirstFrame() override { ++firstFrames; }
  void OnStopped() override { ++stops; }
  void SetType(int t) { m_type = t; }
  COLORREF color = RGB(255, 0, 0);
  int paints = 0, nextFrames = 0, firstFrames = 0, stops = 0;
};

// Pumps this thread's messages for about `ms` milliseconds.
inline void PumpFor(DWORD ms) {
  DWORD until = ::GetTickCount() + ms;
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    ::Sleep(2);
  } while (static_cast<int>(until - ::GetTickCount()) > 0);
}

// The screen pixel of the host's client point (Xvfb has no compositor: what GetDC reads is
// what was drawn).
inline COLORREF ClientPixel(HWND host, int x, int y) {
  HDC dc = ::GetDC(host);
  COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(host, dc);
  return c;
}

}  // namespace efftest
