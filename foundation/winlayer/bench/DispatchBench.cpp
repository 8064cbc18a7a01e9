// Measures what a message costs through a window object's map compared with a plain window
// procedure, and through a stack of two layer procedures. Prints nanoseconds per message.
#include <windows.h>

#include <cstdio>

#include "winlayer/WindowObject.h"

namespace {

// Times synchronous sends of one private message to message-only windows and prints the average
// cost of each route. The windows belong to the calling thread, so SendMessageW calls their
// procedures directly and no message loop is needed. Both kinds of handler return wParam + 1,
// which leaves the route to the handler as the main difference.
constexpr UINT kPing = WM_APP + 1;
constexpr int kMessages = 200000;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kPing) return wParam + 1;
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Pinged : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(Pinged)
    WL_MESSAGE_HANDLER(kPing, OnPing)
  WL_END_MSG_MAP()
  LRESULT OnPing(UINT, WPARAM wParam, LPARAM, BOOL&) { return wParam + 1; }
};

class PassOn : public wl::CWindowObject {
 public:
  WL_BEGIN_MSG_MAP(PassOn)
  WL_END_MSG_MAP()
};

double NanosPerMessage(HWND hwnd) {
  LARGE_INTEGER f, a, b;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&a);
  for (int i = 0; i < kMessages; ++i) ::SendMessageW(hwnd, kPing, i, 0);
  ::QueryPerformanceCounter(&b);
  // The double factor 1e9 comes first, so no integer division drops the fraction: 2000000 ticks at
  // 10 MHz give 1000 ns for each of 200000 messages.
  return (b.QuadPart - a.QuadPart) * 1e9 / f.QuadPart / kMessages;
}

}  // namespace

int main() {
  WNDCLASSEXW wc = {sizeof(wc)};
  wc.lpfnWndProc = &PlainProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"WlBenchPlain";
  ::RegisterClassExW(&wc);
  HWND plain = ::CreateWindowExW(0, L"WlBenchPlain", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
  Pinged object;
  object.Create(HWND_MESSAGE);
  Pinged stacked;
  stacked.Create(HWND_MESSAGE);
  PassOn over;
  // PassOn's empty map handles nothing, so each ping crosses it before reaching Pinged's map.
  over.SubclassWindow(stacked.m_hWnd);

  std::printf("plain window procedure:      %.0f ns/message\n", NanosPerMessage(plain));
  std::printf("window object map:           %.0f ns/message\n", NanosPerMessage(object.m_hWnd));
  std::printf("subclass over window object: %.0f ns/message\n", NanosPerMessage(stacked.m_hWnd));
  // Layers come off in reverse order, before the window beneath is destroyed.
  over.UnsubclassWindow();
  stacked.Destroy();
  object.Destroy();
  ::DestroyWindow(plain);
  return 0;
}
