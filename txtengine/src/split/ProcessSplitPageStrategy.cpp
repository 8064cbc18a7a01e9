/*
 * Start runs on the task's thread: it puts the text in a shared block, launches the program and
 * stays until the program ends or the stop event is set. Meanwhile the program's page ends arrive
 * at the window made in the constructor, pass the filter and go to the callback. Both sides use
 * the process handle, the block and the filter, which m_lock guards.
 */
#include "split/ProcessSplitPageStrategy.h"

#include <limits.h>

#include "ZvTrakLog.h"
#include "content/EnginePaths.h"
#include "split/SplitResultWindow.h"
#include "splitcore/SplitArgs.h"

CProcessSplitPageStrategy::CProcessSplitPageStrategy(ISplitPageCallback* callback)
    : CSplitPageStragegyBase(callback), m_dispatch(this) {
  // A window's messages are handled on the thread that creates it, so page ends reach the callback
  // on the constructing thread, not in Start.
  CreateSplitResultWindow(m_dispatch);
}

CProcessSplitPageStrategy::~CProcessSplitPageStrategy() { Stop(); }

CWString CProcessSplitPageStrategy::ProgramPath() {
  return GetEngineInstallDir() + L"\\ZQWBProcess.exe";
}

DWORD CProcessSplitPageStrategy::ProgramProcessId() {
  wl::CCritSecLock guard(m_lock);
  return m_filter.ProcessId();
}

bool CProcessSplitPageStrategy::Launch(const CWString& program, const CWString& commandLine,
                                       PROCESS_INFORMATION& info) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  info = PROCESS_INFORMATION{};
  CWString line = commandLine;  // CreateProcessW may write into its command line
  wchar_t* buffer = line.GetBuffer();
  const BOOL started = CreateProcessW(program, buffer, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                      &startup, &info);
  line.ReleaseBuffer();
  return started != FALSE;
}

void CProcessSplitPageStrategy::Start(SplitRequest* request, HANDLE stopEvent) {
  {
    wl::CCritSecLock guard(m_lock);
    m_stopEvent = stopEvent;
  }
  request->replyWindow = m_dispatch.m_hWnd;
  const CWString program = ProgramPath();

  splitcore::SplitArgs args;
  args.mode = request->mode;
  args.lineWidth = request->lineWidth;
  args.pageHeight = request->pageHeight;
  args.fontSize = request->fontSize;
  args.baseOffset = request->baseOffset;
  args.replyWindow = request->replyWindow;
  args.path = request->path;
  // The program splits from the base offset inside the whole text it is given.
  long long limit = request->documentLength >= 0 ? request->documentLength : INT_MAX;
  if (!request->text.IsEmpty()) {
    wl::CCritSecLock guard(m_lock);
    // The limit is read before the block's name replaces the text. A text of 1000 characters split
    // from 200 can have ends from 200 to 1000.
    limit = request->text.GetLength();
    if (!m_block.Create(request->text)) return;
    request->text = m_block.Name();
    args.blockName = m_block.Name();
  }

  PROCESS_INFORMATION info;
  {
    // Under the lock: a reply cannot be looked at before the filter knows the process.
    wl::CCritSecLock guard(m_lock);
    if (!Launch(program, splitcore::FormatSplitCommandLine(args), info)) {
      TrakLog(L"Start split program failed [%d]", static_cast<int>(GetLastError()));
      return;
    }
    kit::CHandle thread(info.hThread);
    m_process.Reset(info.hProcess);
    m_filter.Begin(info.dwProcessId, request->baseOffset, limit);
  }
  // The wait holds no lock, or AcceptPageEnds and Stop would block until the program ended. The
  // process comes first because the lowest signalled index is returned: a program that ended just
  // as the stop came is not terminated.
  HANDLE waits[2] = {info.hProcess, stopEvent};
  const DWORD which = WaitForMultipleObjects(stopEvent ? 2 : 1, waits, FALSE, INFINITE);
  wl::CCritSecLock guard(m_lock);
  if (which != WAIT_OBJECT_0) TerminateProcess(m_process.Get(), 0xFFFFFFFF);
  m_process.Reset();
  // From here a late message with that process id is refused.
  m_filter.End();
}

void CProcessSplitPageStrategy::Stop() {
  {
    wl::CCritSecLock guard(m_lock);
    m_block.Close();
    // A zero wait only asks whether the program still runs; ending it also wakes the wait in
    // Start, which then resets the handle.
    if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT)
      TerminateProcess(m_process.Get(), 0);
  }
  // Only the UI thread, which made it, can destroy the window; a strategy that goes with a
  // detached task on its thread finds it gone already.
  const HWND window = m_dispatch.m_hWnd;
  if (window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
    DestroyWindow(window);
}

void CProcessSplitPageStrategy::OnSplitTaskComplete() {
  if (Callback()) Callback()->OnNotifyLayoutFinished();
}

bool CProcessSplitPageStrategy::AcceptPageEnds(DWORD sender, const int* ends, int count,
                                               std::vector<int>& out) {
  wl::CCritSecLock guard(m_lock);
  if (m_filter.Accept(sender, ends, count, out)) return true;
  TrakLog(L"Refused page ends from process %u", static_cast<unsigned>(sender));
  return false;
}

LRESULT CProcessSplitPageStrategy::CProcessSplitMsgDispatch::OnCopyData(UINT, WPARAM wParam,
                                                                        LPARAM lParam, BOOL&) {
  const COPYDATASTRUCT* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!data || !m_owner) return TRUE;
  std::vector<int> ends;
  // Whole ints only: 10 bytes give 2 ends and the rest is ignored.
  const int count = static_cast<int>(data->cbData / sizeof(int));
  // The lock is released again before the callback runs; ends is local, so its pointer holds only
  // during the call.
  if (m_owner->AcceptPageEnds(static_cast<DWORD>(wParam), static_cast<const int*>(data->lpData),
                              count, ends) &&
      m_owner->Callback())
    m_owner->Callback()->OnNotifyLayoutResult(&ends);
  return TRUE;
}
