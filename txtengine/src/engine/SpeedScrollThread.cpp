/*
 * Thins out scroll requests so that a view gets paced steps. Request registers a heap pair and
 * posts its address; Run takes the pair back, keeps the newest position for the view and posts it
 * to the window on a timer tick. Start must succeed first, since Request refuses without a thread,
 * and Stop waits for the thread before dropping leftovers.
 */
#include "engine/SpeedScrollThread.h"

#include "engine/TxtMessages.h"

CSpeedScrollThread::~CSpeedScrollThread() { Stop(); }

bool CSpeedScrollThread::Start() {
  if (m_thread) return true;
  m_ready.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!m_ready) return false;
  m_thread.Reset(CreateThread(nullptr, 0, &CSpeedScrollThread::ThreadProc, this, 0, &m_threadId));
  if (!m_thread) return false;
  // Waiting on the thread as well keeps Start from hanging if it ends before setting the event:
  // the wait then gives WAIT_OBJECT_0 + 1 and Start returns false.
  HANDLE both[2] = {m_ready.Get(), m_thread.Get()};
  if (WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0) {
    m_thread.Reset();
    return false;
  }
  return true;
}

void CSpeedScrollThread::Stop() {
  if (!m_thread) return;
  PostThreadMessageW(m_threadId, MessageScrollQuit, 0, 0);
  WaitForSingleObject(m_thread.Get(), INFINITE);
  m_thread.Reset();
  m_threadId = 0;
  wl::CCritSecLock lock(m_lock);
  m_issued.clear();  // requests the thread never took
}

bool CSpeedScrollThread::Request(HWND view, int x, int y) {
  if (!m_thread) return false;
  auto owned = std::make_unique<Pair>(Pair{x, y});
  Pair* pair = owned.get();
  {
    wl::CCritSecLock lock(m_lock);
    // Registered before posting, because the thread may take the message at once and would ignore
    // a pair it cannot find.
    m_issued.emplace(pair, std::move(owned));
  }
  if (PostThreadMessageW(m_threadId, MessageScrollRequest, reinterpret_cast<WPARAM>(view),
                         reinterpret_cast<LPARAM>(pair)))
    return true;
  TakeIssued(pair);  // not posted: freed here
  return false;
}

std::unique_ptr<CSpeedScrollThread::Pair> CSpeedScrollThread::TakeIssued(Pair* pair) {
  wl::CCritSecLock lock(m_lock);
  auto it = m_issued.find(pair);
  if (it == m_issued.end()) return nullptr;
  std::unique_ptr<Pair> taken = std::move(it->second);
  m_issued.erase(it);
  return taken;
}

DWORD WINAPI CSpeedScrollThread::ThreadProc(void* self) {
  return static_cast<CSpeedScrollThread*>(self)->Run();
}

DWORD CSpeedScrollThread::Run() {
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the queue exists from here
  UINT_PTR timer = SetTimer(nullptr, 0, 100, nullptr);
  SetEvent(m_ready.Get());
  std::map<HWND, Pair> latest;
  HWND pending = nullptr;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == MessageScrollRequest) {
      // A pointer this object did not issue is ignored, never freed.
      std::unique_ptr<Pair> pair = TakeIssued(reinterpret_cast<Pair*>(msg.lParam));
      if (!pair) continue;
      HWND view = reinterpret_cast<HWND>(msg.wParam);
      // Overwrites the earlier position: y of 10, 20 and 30 for one view between two ticks gives a
      // single step to 30.
      latest[view] = *pair;
      pending = view;
    } else if (msg.message == WM_TIMER && msg.wParam == timer) {
      if (pending) {
        const Pair& p = latest[pending];
        PostMessageW(pending, MessageScrollStep, static_cast<WPARAM>(p.x), static_cast<LPARAM>(p.y));
        pending = nullptr;
      }
    } else if (msg.message == MessageScrollQuit) {
      // Makes a later GetMessageW return 0, which ends the loop.
      PostQuitMessage(0);
    }
  }
  KillTimer(nullptr, timer);
  return 0;
}
