/*
 * Pumps a thread's messages, offering them to the registered filters before dispatch and running
 * the idle handlers when the queue runs empty. Run and RunUntil share Pump, and loops may nest on
 * a thread, so a WM_QUIT taken by an inner one is posted again for the outer. CWaitPump is a
 * separate small pump that waits in steps, optionally on a handle, and consults neither filters
 * nor idle handlers.
 */
#include "winlayer/MessageLoop.h"

#include <algorithm>

#include "winlayer/LayerLog.h"

namespace wl {
namespace {

thread_local int t_runningLoops = 0;

template <class T>
bool AddEntry(std::vector<T*>& list, T* entry) {
  if (!entry) return false;
  return kit::GuardedRun([&] { list.push_back(entry); });
}

// Removes the most recent occurrence; while the list is walked only its slot is cleared.
template <class T>
bool RemoveEntry(std::vector<T*>& list, T* entry, bool walking) {
  if (!entry) return false;
  auto it = std::find(list.rbegin(), list.rend(), entry);
  if (it == list.rend()) return false;
  // Erasing would shift the entries under a walk in progress, so a cleared slot waits for
  // DropRemoved. The reverse iterator has to advance once before base(): for {a, b, a} that yields
  // index 2, the later a.
  if (walking)
    *it = nullptr;
  else
    list.erase(std::next(it).base());
  return true;
}

template <class T>
void DropRemoved(std::vector<T*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

struct RunningScope {
  RunningScope() { ++t_runningLoops; }
  ~RunningScope() { --t_runningLoops; }
};

}  // namespace

bool CMsgLoop::AddMessageFilter(IMsgFilter* filter) { return AddEntry(m_filters, filter); }

bool CMsgLoop::RemoveMessageFilter(IMsgFilter* filter) {
  return RemoveEntry(m_filters, filter, m_askingFilters > 0);
}

bool CMsgLoop::HasMessageFilter(const IMsgFilter* filter) const {
  return filter && std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end();
}

bool CMsgLoop::AddIdleHandler(IIdleTask* handler) { return AddEntry(m_idle, handler); }

bool CMsgLoop::RemoveIdleHandler(IIdleTask* handler) {
  return RemoveEntry(m_idle, handler, m_runningIdle > 0);
}

BOOL CMsgLoop::PreTranslateMessage(MSG* pMsg) {
  BOOL consumed = FALSE;
  ++m_askingFilters;
  // Filters added while asking wait for the next message.
  for (size_t i = m_filters.size(); i-- > 0 && !consumed;) {
    if (i >= m_filters.size()) continue;  // entries are never erased while asking
    IMsgFilter* filter = m_filters[i];
    if (!filter) continue;
    if (!GuardedReport(L"message filter", [&] { consumed = filter->PreTranslateMessage(pMsg); }))
      consumed = FALSE;
  }
  // A filter may run a nested loop that asks the same list again; only the outermost call compacts
  // it, since the outer walk still relies on its indexes.
  if (--m_askingFilters == 0) DropRemoved(m_filters);
  return consumed;
}

BOOL CMsgLoop::OnIdle(int) {
  ++m_runningIdle;
  for (size_t i = 0, n = m_idle.size(); i < n && i < m_idle.size(); ++i) {
    IIdleTask* handler = m_idle[i];
    if (!handler) continue;
    GuardedReport(L"idle handler", [&] { handler->OnIdle(); });
  }
  if (--m_runningIdle == 0) DropRemoved(m_idle);
  return FALSE;  // once per idle period
}

bool CMsgLoop::IsIdleMessage(const MSG* pMsg) {
  switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case 0x0118:  // the system's caret-blink timer
      return false;
    default:
      return true;
  }
}

int CMsgLoop::RunningDepth() { return t_runningLoops; }

int CMsgLoop::Run() {
  int code = 0;
  Pump(nullptr, &code);
  return code;
}

bool CMsgLoop::RunUntil(const std::function<bool()>& finished, int* quitCode) {
  int code = 0;
  bool done = Pump(&finished, &code);
  if (!done && quitCode) *quitCode = code;
  return done;
}

bool CMsgLoop::Pump(const std::function<bool()>* finished, int* quitCode) {
  RunningScope running;
  bool doIdle = true;
  int idleCount = 0;
  MSG msg;
  for (;;) {
    while (doIdle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) doIdle = false;
    }
    // Tested before the blocking wait, so a condition that becomes true without a message arriving
    // is noticed only after the next message. A condition that throws ends the loop as if it were
    // met.
    if (finished) {
      bool stop = false;
      if (!GuardedReport(L"message loop condition", [&] { stop = (*finished)(); })) stop = true;
      if (stop) return true;
    }
    BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) continue;  // a bad argument can only be transient here; try again
    if (got == 0) {
      *quitCode = static_cast<int>(msg.wParam);
      // A nested loop must not swallow the quit meant for the loops around it.
      if (t_runningLoops > 1 || finished) ::PostQuitMessage(*quitCode);
      return false;
    }
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (IsIdleMessage(&msg)) {
      doIdle = true;
      idleCount = 0;
    }
  }
}

CWaitPump::~CWaitPump() {
  // Step took WM_QUIT off the queue. Posting it back at once would make the next peek find it
  // again, so it is handed to the enclosing loop only when the wait is over.
  if (m_quit) ::PostQuitMessage(m_quitCode);
}

bool CWaitPump::Step(HANDLE wake, DWORD ms, HWND dialog) {
  if (m_quit) return false;
  ::MsgWaitForMultipleObjects(wake ? 1 : 0, wake ? &wake : nullptr, FALSE, ms, QS_ALLINPUT);
  MSG msg;
  // Drained fully because MsgWaitForMultipleObjects does not wake for messages that an earlier
  // peek has already seen.
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      m_quit = true;
      m_quitCode = static_cast<int>(msg.wParam);
      return false;
    }
    if (dialog && ::IsWindow(dialog) && ::IsDialogMessageW(dialog, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // True means only that no quit came: a signalled handle, a timeout and input look alike, so the
  // caller has to check the handle itself.
  return true;
}

}  // namespace wl
