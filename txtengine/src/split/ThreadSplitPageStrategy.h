// The split in the engine: measured on the split task's thread, delivered in batches of pages
// to a result window on the UI thread.
#pragma once

#include <memory>

#include "engine/TxtMessages.h"
#include "split/ResultChannel.h"
#include "split/SplitPageStrategyBase.h"
#include "winlayer/WindowObject.h"

class CThreadSplitPageStrategy : public CSplitPageStragegyBase {
 public:
  explicit CThreadSplitPageStrategy(ISplitPageCallback* callback);
  ~CThreadSplitPageStrategy() override;

  void Start(SplitRequest* request, HANDLE stopEvent) override;
  // Closes the result window; batches still queued for it are freed undelivered.
  void Stop() override;

  HWND ResultWindow() const { return m_channel->Window(); }

 private:
  // Hands LAYOUT_RESULT batches to the layout.
  class CThreadSplitMsgDispatch : public wl::CWindowObject {
   public:
    explicit CThreadSplitMsgDispatch(ISplitPageCallback* callback) : m_callback(callback) {}
    WL_BEGIN_MSG_MAP(CThreadSplitMsgDispatch)
    WL_MESSAGE_HANDLER(LAYOUT_RESULT, OnLayoutResult)
    WL_END_MSG_MAP()

   private:
    LRESULT OnLayoutResult(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    ISplitPageCallback* m_callback;
  };

  CThreadSplitMsgDispatch m_dispatch;
  std::shared_ptr<CResultChannel> m_channel;
};
