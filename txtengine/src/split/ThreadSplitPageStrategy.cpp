#include "split/ThreadSplitPageStrategy.h"

#include "split/InnerSplitWnd.h"
#include "split/SplitResultWindow.h"

CThreadSplitPageStrategy::CThreadSplitPageStrategy(ISplitPageCallback* callback)
    : CSplitPageStragegyBase(callback),
      m_dispatch(callback),
      m_channel(std::make_shared<CResultChannel>(CreateSplitResultWindow(m_dispatch))) {}

CThreadSplitPageStrategy::~CThreadSplitPageStrategy() { Stop(); }

void CThreadSplitPageStrategy::Start(SplitRequest* request, HANDLE stopEvent) {
  CInnerSplitWnd splitter(*request, stopEvent, m_channel);
  splitter.DoSplit();
}

void CThreadSplitPageStrategy::Stop() {
  m_channel->Close();
  HWND window = m_dispatch.m_hWnd;
  // The window and its queue are the UI thread's; a strategy that goes with a detached task
  // on the task's thread finds the window gone already.
  if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return;
  MSG msg;
  while (PeekMessageW(&msg, window, LAYOUT_RESULT, LAYOUT_RESULT, PM_REMOVE))
    FreePostedBatch(reinterpret_cast<PageBatch*>(msg.wParam));
  DestroyWindow(window);
}

LRESULT CThreadSplitPageStrategy::CThreadSplitMsgDispatch::OnLayoutResult(UINT, WPARAM wParam,
                                                                          LPARAM lParam, BOOL&) {
  PageBatch* batch = reinterpret_cast<PageBatch*>(wParam);
  if (batch && m_callback) m_callback->OnNotifyLineBaseResult(batch, lParam != 0);
  FreePostedBatch(batch);
  return TRUE;
}
