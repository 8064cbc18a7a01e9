#pragma once
// The frame timer: a thread that asks a host window, by a synchronous MessageEffectFrame,
// to draw the next frame on the UI thread, paced by an interval. Effects and fading windows
// own one each. The UI thread owns the thread handle; the thread only reads the record,
// sends and sleeps, and stops cooperatively.
#include <windows.h>

#include <atomic>
#include <memory>

#include "kit/Handles.h"
#include "winlayer/CritSec.h"

// Sent by the frame timer: wParam 0, lParam = the timer's key. A zero answer idles the timer.
constexpr UINT MessageEffectFrame = 3157;

class FrameTimer {
 public:
  enum State : int { kRunning = 0, kStopped = -1, kIdle = 1 };
  // An idle or stopped thread ends after this long without a re-arm.
  static constexpr DWORD kIdleLifetimeMs = 60000;
  static constexpr DWORD kPollMs = 50;
  // How long a stop waits for the thread to end; one still sending to a window whose thread
  // does not answer is logged and left to end by itself (it reads only its own record).
  static constexpr DWORD kStopWaitMs = 500;

  FrameTimer();
  ~FrameTimer();
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;

  int GetState() const { return m_run->state.load(); }
  // Stopped: the thread leaves its loop and ends (used while a frame is being answered, where
  // waiting for the thread would wait for the very call being served).
  void SetStopped() { m_run->state.store(kStopped); }
  bool StopRequested() const { return m_run->stop.load() != 0; }
  bool HasThread() const { return m_thread.Valid(); }
  HWND Host() const { return m_run->host.load(); }
  int Key() const { return m_run->key.load(); }
  DWORD ThreadId() const { return m_threadId; }

 private:
  // What the thread reads and writes. The thread holds a share of it, so that a thread left
  // to end by itself never touches a timer that is gone.
  struct Run {
    Run();
    std::atomic<int> stop{0};
    std::atomic<HWND> host{nullptr};
    std::atomic<int> interval{0};
    std::atomic<int> key{0};
    std::atomic<int> state{kStopped};
    std::atomic<DWORD> idleSince{0};
    // Set by the thread, under the lock, once it has decided to end.
    bool exiting = false;
    wl::CCritSec lock;
    kit::CHandle wake;  // manual-reset event: a stop request
  };

  friend int StartFrameTimer(FrameTimer* timer, HWND host, int interval, int key);
  friend void StopFrameTimer(FrameTimer* timer);
  static DWORD WINAPI ThreadProc(void* param);
  static void Loop(Run& run);
  // Sleeps up to `ms`, woken early by a stop request.
  static void Nap(Run& run, DWORD ms);
  // Waits up to `limitMs` (serving messages sent to this thread) for the thread to end and
  // closes its handle; true when it ended (or there was none).
  bool Join(DWORD limitMs);
  // Lets go of a thread that did not end: logged, its handle closed, never terminated; the
  // timer goes on with a record of its own.
  void Abandon();

  kit::CHandle m_thread;
  DWORD m_threadId = 0;
  std::shared_ptr<Run> m_run;
};

// Sets host, interval and key, running state and a clear stop flag; starts a thread only when
// the timer has none that still runs. 1 when a thread was started, 0 when one was re-armed.
int StartFrameTimer(FrameTimer* timer, HWND host, int interval, int key);
// Asks the thread to stop and waits for it up to FrameTimer::kStopWaitMs, serving sent
// messages meanwhile, so a thread that sits in SendMessageW to the waiting thread gets its
// answer and ends.
void StopFrameTimer(FrameTimer* timer);
