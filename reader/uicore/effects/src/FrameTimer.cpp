#include "effects/FrameTimer.h"

FrameTimer::FrameTimer() : m_wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FrameTimer::~FrameTimer() { StopFrameTimer(this); }

DWORD WINAPI FrameTimer::ThreadProc(void* param) {
  static_cast<FrameTimer*>(param)->Run();
  return 0;
}

void FrameTimer::Nap(DWORD ms) {
  if (m_wake)
    ::WaitForSingleObject(m_wake.Get(), ms);
  else
    ::Sleep(ms);
}

void FrameTimer::Run() {
  while (!m_stop.load()) {
    int state = m_state.load();
    if (state == kRunning) {
      DWORD begun = ::GetTickCount();
      LRESULT answer = ::SendMessageW(m_host.load(), MessageEffectFrame, 0, m_key.load());
      if (m_stop.load()) break;
      if (answer) {
        DWORD took = ::GetTickCount() - begun;
        int interval = m_interval.load();
        DWORD rest = (interval > 0 && took < static_cast<DWORD>(interval)) ? interval - took : 0;
        Nap(rest < 1 ? 1 : rest);
        continue;
      }
      // Idle unless the state changed meanwhile (stopped, or re-armed by the handler).
      m_idleSince.store(::GetTickCount());
      int expected = kRunning;
      m_state.compare_exchange_strong(expected, kIdle);
      continue;
    }
    if (state == kStopped ||
        ::GetTickCount() - m_idleSince.load() >= kIdleLifetimeMs) {
      wl::CCritSecLock lock(m_lock);
      int now = m_state.load();
      if (now == kStopped || (now == kIdle && ::GetTickCount() - m_idleSince.load() >=
                                                  kIdleLifetimeMs)) {
        m_exiting = true;
        return;
      }
      continue;  // re-armed meanwhile
    }
    Nap(kPollMs);
  }
  wl::CCritSecLock lock(m_lock);
  m_exiting = true;
}

void FrameTimer::Join() {
  if (!m_thread) return;
  HANDLE thread = m_thread.Get();
  // Asked while answering a sent message (the thread's own frame, say): answer it first, or
  // the thread would wait for that answer while we wait for the thread.
  if (::InSendMessage()) ::ReplyMessage(1);
  for (;;) {
    DWORD r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    // Peeking serves the messages other threads sent to this one (the thread's frame).
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  m_thread.Reset();
  m_threadId = 0;
  wl::CCritSecLock lock(m_lock);
  m_exiting = false;
}

int StartFrameTimer(FrameTimer* timer, HWND host, int interval, int key) {
  if (!timer) return 0;
  timer->m_host.store(host);
  timer->m_interval.store(interval);
  timer->m_key.store(key);
  {
    wl::CCritSecLock lock(timer->m_lock);
    timer->m_stop.store(0);
    if (timer->m_wake) ::ResetEvent(timer->m_wake.Get());
    if (timer->m_thread && !timer->m_exiting &&
        ::WaitForSingleObject(timer->m_thread.Get(), 0) == WAIT_TIMEOUT) {
      timer->m_state.store(FrameTimer::kRunning);
      return 0;
    }
  }
  // A thread that has decided to end sends no more: wait for it, then start a new one.
  timer->Join();
  timer->m_state.store(FrameTimer::kRunning);
  DWORD id = 0;
  timer->m_thread.Reset(::CreateThread(nullptr, 0, &FrameTimer::ThreadProc, timer, 0, &id));
  timer->m_threadId = timer->m_thread ? id : 0;
  if (!timer->m_thread) timer->m_state.store(FrameTimer::kStopped);
  return timer->m_thread ? 1 : 0;
}

void StopFrameTimer(FrameTimer* timer) {
  if (!timer) return;
  timer->m_stop.store(1);
  if (timer->m_wake) ::SetEvent(timer->m_wake.Get());
  timer->Join();
  timer->m_state.store(FrameTimer::kStopped);
}
