// The split in the engine: measured on the split task's thread, delivered in batches of pages
// to a result window on the UI thread.
#pragma once

#include <deque>
#include <memory>
#include <utility>

#include "content/TextArrival.h"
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
  // A batch whose pages the UI's text does not hold yet waits here, in order with the later
  // ones, while the text is taken a step a message (a 100 MiB book's last batch wanted 90 MiB
  // of text at once, 70-100 ms of the window thread).
  class CThreadSplitMsgDispatch : public wl::CWindowObject {
   public:
    explicit CThreadSplitMsgDispatch(CThreadSplitPageStrategy* owner, ISplitPageCallback* callback)
        : m_owner(owner), m_callback(callback) {}
    ~CThreadSplitMsgDispatch() { FreeWaiting(); }
    WL_BEGIN_MSG_MAP(CThreadSplitMsgDispatch)
    WL_MESSAGE_HANDLER(LAYOUT_RESULT, OnLayoutResult)
    WL_MESSAGE_HANDLER(MessageBatchesWaiting, OnBatchesWaiting)
    WL_END_MSG_MAP()
    void FreeWaiting();

   private:
    LRESULT OnLayoutResult(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    LRESULT OnBatchesWaiting(UINT, WPARAM, LPARAM, BOOL&);
    void DeliverWaiting();
    CThreadSplitPageStrategy* m_owner;
    ISplitPageCallback* m_callback;
    std::deque<std::pair<PostedBatch, bool>> m_waiting;  // with whether it is the last
    bool m_stepPosted = false;
  };

  // UI thread: one step towards the UI's text holding the batch's pages (final: the whole
  // text, its end told); kNever when the text started again first or the strategy was
  // stopped meanwhile.
  CTextArrival::Step TextStep(const PageBatch& batch, bool final);

  std::shared_ptr<CTextArrival> m_arrival;

  CThreadSplitMsgDispatch m_dispatch;
  std::shared_ptr<CResultChannel> m_channel;
};
