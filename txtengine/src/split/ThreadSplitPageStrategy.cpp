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
  while (PeekMessageW(&msg, window, LAYOUT_RESULT, LAYOUT_RESULT, PM_REMOVE)) {
    PostedBatch unread(reinterpret_cast<PageBatch*>(msg.wParam));
  }
  m_dispatch.FreeWaiting();
  DestroyWindow(window);
}

CTextArrival::Step CThreadSplitPageStrategy::TextStep(const PageBatch& batch, bool final) {
  if (!m_arrival) return CTextArrival::Step::kReached;
  int end = -1;
  for (auto page = batch.rbegin(); page != batch.rend() && end < 0; ++page)
    if (!page->empty()) end = page->back();
  // Taking the text tells the view, which may start another split and so stop this one.
  const CTextArrival::Step step = m_arrival->CatchUpStep(end + 1, final);
  return m_channel->IsOpen() ? step : CTextArrival::Step::kNever;
}

LRESULT CThreadSplitPageStrategy::CThreadSplitMsgDispatch::OnLayoutResult(UINT, WPARAM wParam,
                                                                          LPARAM lParam, BOOL&) {
  if (PageBatch* batch = reinterpret_cast<PageBatch*>(wParam))
    m_waiting.emplace_back(PostedBatch(batch), lParam != 0);
  DeliverWaiting();
  return TRUE;
}

LRESULT CThreadSplitPageStrategy::CThreadSplitMsgDispatch::OnBatchesWaiting(UINT, WPARAM, LPARAM,
                                                                            BOOL&) {
  m_stepPosted = false;
  DeliverWaiting();
  return TRUE;
}

void CThreadSplitPageStrategy::CThreadSplitMsgDispatch::DeliverWaiting() {
  while (!m_waiting.empty()) {
    PageBatch* batch = m_waiting.front().first.get();
    const bool final = m_waiting.front().second;
    // The split runs ahead of the UI thread's text; a batch of a text that started again is
    // dropped with it.
    CTextArrival::Step step = m_callback ? m_owner->TextStep(*batch, final) : CTextArrival::Step::kNever;
    if (step == CTextArrival::Step::kMore) {
      if (m_stepPosted) return;
      if (m_hWnd && PostMessageW(m_hWnd, MessageBatchesWaiting, 0, 0)) {
        m_stepPosted = true;
        return;
      }
      // Nowhere to post: the rest of the text now.
      while (step == CTextArrival::Step::kMore) step = m_owner->TextStep(*batch, final);
    }
    PostedBatch delivered = std::move(m_waiting.front().first);
    m_waiting.pop_front();
    if (step == CTextArrival::Step::kReached) m_callback->OnNotifyLineBaseResult(batch, final);
    delivered.reset();
    // The layout may have stopped this split meanwhile (a new split of the same view).
    if (!m_owner->m_channel->IsOpen()) {
      FreeWaiting();
      return;
    }
  }
}

void CThreadSplitPageStrategy::CThreadSplitMsgDispatch::FreeWaiting() {
  m_waiting.clear();
}
