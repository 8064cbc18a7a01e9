#include "tasks/ZQTaskEx.h"

#include <process.h>

#include "ZvTrakLog.h"
#include "engine/TxtMessages.h"

namespace {
int AsNumber(const void* p) { return static_cast<int>(reinterpret_cast<INT_PTR>(p)); }
}  // namespace

CZQTaskEx::CZQTaskEx(int type, HWND notifyWindow, IZQTaskCallback* callback)
    : m_notifyWindow(notifyWindow), m_type(type), m_callback(callback) {}

CZQTaskEx::~CZQTaskEx() {
  if (m_thread) {
    // Only a thread past its last use of this object is left here.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
  }
  if (m_stopEvent) CloseHandle(m_stopEvent);
  if (m_startEvent) CloseHandle(m_startEvent);
}

bool CZQTaskEx::IsStopRequested() const {
  return m_stopEvent && WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0;
}

void CZQTaskEx::RequestStop() {
  if (m_stopEvent) SetEvent(m_stopEvent);
}

bool CZQTaskEx::WaitForThread(DWORD milliseconds) {
  if (!m_thread) return true;
  if (WaitForSingleObject(m_thread, milliseconds) != WAIT_OBJECT_0) return false;
  CloseHandle(m_thread);
  m_thread = nullptr;
  return true;
}

void CZQTaskEx::KillThread() {
  if (!m_thread) return;
  TerminateThread(m_thread, 0xFFFFFFFF);
  WaitForSingleObject(m_thread, INFINITE);
  CloseHandle(m_thread);
  m_thread = nullptr;
}

HANDLE CZQTaskEx::BeginThread(unsigned(__stdcall* proc)(void*), void* arg) {
  return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, arg, 0, nullptr));
}

bool CZQTaskEx::Start() {
  if (m_stopEvent)
    ResetEvent(m_stopEvent);
  else
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!m_startEvent) m_startEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!m_notifyWindow) {
    RunBody();
    TrakLog(L"Sync task Complete!");
    return true;
  }
  if (m_thread) return true;
  m_thread = BeginThread(&CZQTaskEx::ThreadProc, this);
  if (!m_thread) return false;
  if (m_startEvent) WaitForSingleObject(m_startEvent, INFINITE);
  return true;
}

void CZQTaskEx::RunBody() {
  if (m_startEvent) SetEvent(m_startEvent);
  try {
    Run();
  } catch (...) {
    TrakLog(L"Task Run Exception!");
  }
}

unsigned __stdcall CZQTaskEx::ThreadProc(void* self) {
  CZQTaskEx* task = static_cast<CZQTaskEx*>(self);
  task->RunBody();
  const int address = AsNumber(task);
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
