#include "split/ThreadSplitPageStrategy.h"

#include "split/InnerSplitWnd.h"

HWND CreateSplitResultWindow(wl::CWindowObject& window) {
  return window.Create(nullptr, nullptr, nullptr,
                       WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
}

CThreadSplitPageStrategy::CThreadSplitPageStrategy(CSplitPageStrategyHandler* handler)
    : m_dispatch(handler),
      m_channel(std::make_shared<CResultChannel>(CreateSplitResultWindow(m_dispatch))) {}

CThreadSplitPageStrategy::~CThreadSplitPageStrategy() { Stop(); }

void CThreadSplitPageStrategy::Start(SplitRequest* request, HANDLE stopEvent) {
  CInnerSplitWnd splitter(*request, stopEvent, m_channel);
  if (splitter.CreateSplitWindow()) splitter.DoSplit();
  splitter.DestroySplitWindow();
}

void CThreadSplitPageStrategy::Stop() {
  m_channel->Close();
  HWND window = m_dispatch.m_hWnd;
  if (!window) return;
  MSG msg;
  while (PeekMessageW(&msg, window, LAYOUT_RESULT, LAYOUT_RESULT, PM_REMOVE))
    FreePostedBatch(reinterpret_cast<PageBatch*>(msg.wParam));
  DestroyWindow(window);
}

LRESULT CThreadSplitPageStrategy::CThreadSplitMsgDispatch::OnLayoutResult(UINT, WPARAM wParam,
                                                                          LPARAM lParam, BOOL&) {
  PageBatch* batch = reinterpret_cast<PageBatch*>(wParam);
  if (batch && m_handler && m_handler->GetLayout())
    m_handler->GetLayout()->OnNotifyLineBaseResult(batch, lParam != 0);
  FreePostedBatch(batch);
  return TRUE;
}
