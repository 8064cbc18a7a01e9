#include "effects/FrameTimer.h"

#include "kit/Threads.h"
#include "winlayer/LayerLog.h"

FrameTimer::Run::Run() : wake(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

FrameTimer::FrameTimer() : m_run(std::make_shared<Run>()) {}

FrameTimer::~FrameTimer() { StopFrameTimer(this); }

DWORD WINAPI FrameTimer::ThreadProc(void* param) {
  std::unique_ptr<std::shared_ptr<Run>> share(static_cast<std::shared_ptr<Run>*>(param));
  Loop(**share);
  return 0;
}

void FrameTimer::Nap(Run& run, DWORD ms) {
  if (run.wake)
    ::WaitForSingleObject(run.wake.Get(), ms);
  else
    ::Sleep(ms);
}

void FrameTimer::Loop(Run& run) {
  while (!run.stop.load()) {
    int state = run.state.load();
    if (state == kRunning) {
      DWORD begun = ::GetTickCount();
      LRESULT answer = ::SendMessageW(run.host.load(), MessageEffectFrame, 0, run.key.load());
      if (run.stop.load()) break;
      if (answer) {
        DWORD took = ::GetTickCount() - begun;
        int interval = run.interval.load();
        DWORD rest = (interval > 0 && took < static_cast<DWORD>(interval)) ? interval - took : 0;
        Nap(run, rest < 1 ? 1 : rest);
        continue;
      }
      // Idle unless the state changed meanwhile (stopped, or re-armed by the handler).
      run.idleSince.store(::GetTickCount());
      int expected = kRunning;
      run.state.compare_exchange_strong(expected, kIdle);
      continue;
    }
    if (state == kStopped || ::GetTickCount() - run.idleSince.load() >= kIdleLifetimeMs) {
      wl::CCritSecLock lock(run.lock);
      int now = run.state.load();
      if (now == kStopped ||
          (now == kIdle && ::GetTickCount() - run.idleSince.load() >= kIdleLifetimeMs)) {
        run.exiting = true;
        return;
      }
      continue;  // re-armed meanwhile
    }
    Nap(run, kPollMs);
  }
  wl::CCritSecLock lock(run.lock);
  run.exiting = true;
}

bool FrameTimer::Join(DWORD limitMs) {
  if (!m_thread) return true;
  HANDLE thread = m_thread.Get();
  // Asked while answering a sent message (the thread's own frame, say): answer it first, or
  // the thread would wait for that answer while we wait for the thread.
  if (::InSendMessage()) ::ReplyMessage(1);
  const DWORD begun = ::GetTickCount();
  for (;;) {
    const DWORD spent = ::GetTickCount() - begun;
    const DWORD left = spent >= limitMs ? 0 : limitMs - spent;
    DWORD r = ::MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) break;
    if (r != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    // Peeking serves the messages other threads sent to this one (the thread's frame).
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  m_thread.Reset();
  m_threadId = 0;
  wl::CCritSecLock lock(m_run->lock);
  m_run->exiting = false;
  return true;
}

void FrameTimer::Abandon() {
  wl::LayerLog(L"frame timer: the thread %lu did not end within %lu ms of its stop; left to "
               L"end by itself",
               static_cast<unsigned long>(m_threadId), static_cast<unsigned long>(kStopWaitMs));
  m_thread.Reset();
  m_threadId = 0;
  m_run = std::make_shared<Run>();
}

int StartFrameTimer(FrameTimer* timer, HWND host, int interval, int key) {
  if (!timer) return 0;
  {
    FrameTimer::Run& run = *timer->m_run;
    run.host.store(host);
    run.interval.store(interval);
    run.key.store(key);
    wl::CCritSecLock lock(run.lock);
    run.stop.store(0);
    if (run.wake) ::ResetEvent(run.wake.Get());
    if (timer->m_thread && !run.exiting &&
        ::WaitForSingleObject(timer->m_thread.Get(), 0) == WAIT_TIMEOUT) {
      run.state.store(FrameTimer::kRunning);
      return 0;
    }
  }
  // A thread that has decided to end sends no more: wait for it, then start a new one.
  if (!timer->Join(FrameTimer::kStopWaitMs)) {
    timer->Abandon();
    FrameTimer::Run& fresh = *timer->m_run;
    fresh.host.store(host);
    fresh.interval.store(interval);
    fresh.key.store(key);
  }
  timer->m_run->state.store(FrameTimer::kRunning);
  // The thread's share of the record; the thread frees it once it runs.
  auto share = std::make_unique<std::shared_ptr<FrameTimer::Run>>(timer->m_run);
  DWORD id = 0;
  // Returns once the thread runs: a process may end right after an effect started.
  timer->m_thread = kit::StartThread(&FrameTimer::ThreadProc, share.get(), &id);
  timer->m_threadId = timer->m_thread ? id : 0;
  if (!timer->m_thread) {
    timer->m_run->state.store(FrameTimer::kStopped);
    return 0;
  }
  share.release();
  return 1;
}

void StopFrameTimer(FrameTimer* timer) {
  if (!timer) return;
  FrameTimer::Run& run = *timer->m_run;
  run.stop.store(1);
  if (run.wake) ::SetEvent(run.wake.Get());
  if (!timer->Join(FrameTimer::kStopWaitMs)) timer->Abandon();
  timer->m_run->state.store(FrameTimer::kStopped);
}
