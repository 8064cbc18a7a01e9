#include "split/ThreadSplitPageStrategy.h"

#include "split/InnerSplitWnd.h"
#include "split/SplitResultWindow.h"

CThreadSplitPageStrategy::CThreadSplitPageStrategy(ISplitPageCallback* callback,
                                                   std::shared_ptr<CTextArrival> arrival)
    : CSplitPageStragegyBase(callback),
      m_arrival(std::move(arrival)),
      m_dispatch(this, callback),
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

bool CThreadSplitPageStrategy::TextCovers(const PageBatch& batch, bool final) {
  if (!m_arrival) return true;
  int end = -1;
  for (auto page = batch.rbegin(); page != batch.rend() && end < 0; ++page)
    if (!page->empty()) end = page->back();
  // Taking the text tells the view, which may start another split and so stop this one.
  return m_arrival->CatchUp(end + 1, final) && m_channel->IsOpen();
}

LRESULT CThreadSplitPageStrategy::CThreadSplitMsgDispatch::OnLayoutResult(UINT, WPARAM wParam,
                                                                          LPARAM lParam, BOOL&) {
  PageBatch* batch = reinterpret_cast<PageBatch*>(wParam);
  const bool final = lParam != 0;
  // The split runs ahead of the UI thread's text; a batch of a text that started again is
  // dropped with it.
  if (batch && m_callback && m_owner->TextCovers(*batch, final))
    m_callback->OnNotifyLineBaseResult(batch, final);
  FreePostedBatch(batch);
  return TRUE;
}
