#pragma once
// The frame timer: a thread that asks a host window, by a synchronous MessageEffectFrame,
// to draw the next frame on the UI thread, paced by an interval. Effects and fading windows
// own one each. The UI thread owns the thread handle; the thread only reads the record,
// sends and sleeps, and stops cooperatively.
#include <windows.h>

#include <atomic>

#include "kit/Handles.h"
#include "winlayer/CritSec.h"

// Sent by the frame timer: wParam 0, lParam = the timer's key. A zero answer idles the timer.
constexpr UINT MessageEffectFrame = 3157;

class FrameTimer {
 public:
  enum State : int { kRunning = 0, kStopped = -1, kIdle = 1 };
  // An idle or stopped thread ends after this long without a re-arm.
  static const DWORD kIdleLifetimeMs = 60000;
  static const DWORD kPollMs = 50;

  FrameTimer();
  ~FrameTimer();
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;

  int GetState() const { return m_state.load(); }
  // Stopped: the thread leaves its loop and ends (used while a frame is being answered, where
  // waiting for the thread would wait for the very call being served).
  void SetStopped() { m_state.store(kStopped); }
  bool StopRequested() const { return m_stop.load() != 0; }
  bool HasThread() const { return m_thread.Valid(); }
  HWND Host() const { return m_host.load(); }
  int Key() const { return m_key.load(); }
  DWORD ThreadId() const { return m_threadId; }
  // Waits (serving messages sent to this thread) until the thread has ended, closing its
  // handle; nothing without a thread.
  void Join();

 private:
  friend int StartFrameTimer(FrameTimer* timer, HWND host, int interval, int key);
  friend void StopFrameTimer(FrameTimer* timer);
  static DWORD WINAPI ThreadProc(void* param);
  void Run();
  // Sleeps up to `ms`, woken early by a stop request.
  void Nap(DWORD ms);

  kit::CHandle m_thread;
  DWORD m_threadId = 0;
  std::atomic<int> m_stop{0};
  std::atomic<HWND> m_host{nullptr};
  std::atomic<int> m_interval{0};
  std::atomic<int> m_key{0};
  std::atomic<int> m_state{kStopped};
  std::atomic<DWORD> m_idleSince{0};
  // Set by the thread, under the lock, once it has decided to end.
  bool m_exiting = false;
  wl::CCritSec m_lock;
  kit::CHandle m_wake;  // manual-reset event: a stop request
};

// Sets host, interval and key, running state and a clear stop flag; starts a thread only when
// the timer has none that still runs. 1 when a thread was started, 0 when one was re-armed.
int StartFrameTimer(FrameTimer* timer, HWND host, int interval, int key);
// Asks the thread to stop and joins it, serving sent messages meanwhile, so a thread that sits
// in SendMessageW to the waiting thread gets its answer and ends.
void StopFrameTimer(FrameTimer* timer);
