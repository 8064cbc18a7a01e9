#pragma once
// Diagnostics of the layer itself and the guards that keep C++ exceptions out of callbacks
// that the system calls (window, timer and hook procedures).
#include <windows.h>

#include <utility>

#include "kit/Guard.h"

namespace wl {

// Where the layer's diagnostics go; the default writes them to the debugger output.
typedef void (*LayerLogSink)(const wchar_t* line);
void SetLayerLogSink(LayerLogSink sink);

// printf-style with the platform convention ("%s" takes a wide string).
void LayerLog(const wchar_t* format, ...);

// Call only inside a catch block: logs the exception in flight with the place it was caught.
void ReportCaughtException(const wchar_t* where) noexcept;

// The kit's guard for the layer's callbacks: runs body, contains an exception and logs it with
// the place; false then.
template <class F>
bool GuardedReport(const wchar_t* where, F&& body) noexcept {
  return kit::GuardedRun(std::forward<F>(body), [where] { ReportCaughtException(where); });
}

// A timer procedure that contains the exceptions of F:
//   SetTimer(hwnd, id, 500, wl::GuardedTimerProc<&MyTimerProc>);
template <void(CALLBACK* F)(HWND, UINT, UINT_PTR, DWORD)>
void CALLBACK GuardedTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time) {
  GuardedReport(L"timer procedure", [&] { F(hwnd, message, id, time); });
}

}  // namespace wl
