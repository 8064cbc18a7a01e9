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
  // arrival (may be null): the text the split reads as the loader hands it over; a batch is
  // handed to the layout once the UI thread's text holds its pages.
  CThreadSplitPageStrategy(ISplitPageCallback* callback,
                           std::shared_ptr<CTextArrival> arrival = nullptr);
  ~CThreadSplitPageStrategy() override;

  void Start(SplitRequest* request, HANDLE stopEvent) override;
  // Closes the result window; batches still queued for it are freed undelivered.
  void Stop() override;

  HWND ResultWindow() const { return m_channel->Window(); }

 private:
  // Hands LAYOUT_RESULT batches to the layout.
  class CThreadSplitMsgDispatch : public wl::CWindowObject {
   public:
    explicit CThreadSplitMsgDispatch(CThreadSplitPageStrategy* owner, ISplitPageCallback* callback)
        : m_owner(owner), m_callback(callback) {}
    WL_BEGIN_MSG_MAP(CThreadSplitMsgDispatch)
    WL_MESSAGE_HANDLER(LAYOUT_RESULT, OnLayoutResult)
    WL_END_MSG_MAP()

   private:
    LRESULT OnLayoutResult(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    CThreadSplitPageStrategy* m_owner;
    ISplitPageCallback* m_callback;
  };

  // UI thread: the UI's text holds the batch's pages (final: the whole text, its end told);
  // false when the text started again first or the strategy was stopped meanwhile.
  bool TextCovers(const PageBatch& batch, bool final);

  std::shared_ptr<CTextArrival> m_arrival;

  CThreadSplitMsgDispatch m_dispatch;
  std::shared_ptr<CResultChannel> m_channel;
};
