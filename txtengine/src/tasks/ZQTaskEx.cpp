#include "tasks/ZQTaskEx.h"

#include <process.h>

#include "ZvTrakLog.h"
#include "engine/TxtMessages.h"
#include "kit/Guard.h"
#include "tasks/DetachedTasks.h"

namespace {

int AsNumber(const void* p) { return static_cast<int>(reinterpret_cast<INT_PTR>(p)); }

// The module that holds the task code, pinned so that it stays mapped; null when that is the
// program itself (never unloaded) or it cannot be pinned.
kit::CLibrary PinCodeModule() {
  kit::CLibrary module;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&PinCodeModule), module.Receive()))
    return kit::CLibrary();
  if (module.Get() == GetModuleHandleW(nullptr)) module.Reset();
  return module;
}

}  // namespace

CZQTaskEx::CZQTaskEx(int type, HWND notifyWindow, IZQTaskCallback* callback)
    : m_notifyWindow(notifyWindow), m_type(type), m_callback(callback) {}

CZQTaskEx::~CZQTaskEx() {
  // Only a thread past its last use of this object is left here; a detached one has no
  // handle here any more (it is deleting the task itself).
  if (m_thread) WaitForSingleObject(m_thread.Get(), INFINITE);
}

bool CZQTaskEx::IsStopRequested() const {
  return m_stopEvent && WaitForSingleObject(m_stopEvent.Get(), 0) == WAIT_OBJECT_0;
}

void CZQTaskEx::RequestStop() {
  if (m_stopEvent) SetEvent(m_stopEvent.Get());
}

bool CZQTaskEx::WaitForThread(DWORD milliseconds) {
  if (!m_thread) return true;
  if (WaitForSingleObject(m_thread.Get(), milliseconds) != WAIT_OBJECT_0) return false;
  m_thread.Reset();
  return true;
}

bool CZQTaskEx::Detach() {
  if (!m_thread) return false;
  // Counted and pinned before the hand-over: once it is done the thread may free the task
  // (and leave) at any moment, so nothing of the task is touched afterwards.
  detachedtasks::Enter();
  m_pin = PinCodeModule();
  kit::CHandle thread(m_thread.Release());
  if (InterlockedCompareExchange(&m_state, kDetached, kRunning) == kRunning) return true;
  // Run had returned already: the thread is about to end and the task stays ours.
  m_pin.Reset();
  detachedtasks::Leave();
  WaitForSingleObject(thread.Get(), INFINITE);
  return false;
}

HANDLE CZQTaskEx::BeginThread(unsigned(__stdcall* proc)(void*), void* arg) {
  return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, arg, 0, nullptr));
}

bool CZQTaskEx::Start() {
  if (m_stopEvent)
    ResetEvent(m_stopEvent.Get());
  else
    m_stopEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!m_startEvent) m_startEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!m_notifyWindow) {
    RunBody();
    TrakLog(L"Sync task Complete!");
    return true;
  }
  if (m_thread) return true;
  m_state = kRunning;
  m_thread.Reset(BeginThread(&CZQTaskEx::ThreadProc, this));
  if (!m_thread) return false;
  if (m_startEvent) WaitForSingleObject(m_startEvent.Get(), INFINITE);
  return true;
}

void CZQTaskEx::RunBody() {
  if (m_startEvent) SetEvent(m_startEvent.Get());
  if (!kit::GuardedRun([this] { Run(); })) TrakLog(L"Task Run Exception!");
}

unsigned __stdcall CZQTaskEx::ThreadProc(void* self) {
  CZQTaskEx* task = static_cast<CZQTaskEx*>(self);
  task->RunBody();
  const int address = AsNumber(task);
  if (InterlockedCompareExchange(&task->m_state, kRunEnded, kRunning) == kDetached) {
    // Its owner let go of it during the stop: the task is this thread's to free.
    const HMODULE pin = task->m_pin.Release();
    TrakLog(L"Detached task ended [%d]", address);
    delete task;
    detachedtasks::Leave();
    if (pin) FreeLibraryAndExitThread(pin, 0);
    return 0;
  }
  if (task->IsStopRequested()) {
    TrakLog(L"Task canceled [%d]!", address);
  } else {
    // The owner may delete the task as soon as the message is posted: nothing of it is used
    // after this line.
    const HWND window = task->m_notifyWindow;
    const int id = task->m_id;
    TrakLog(L"Task completed! [%d]", address);
    PostMessageW(window, MessageTaskComplete, static_cast<WPARAM>(id), 0);
  }
  return 0;
}
