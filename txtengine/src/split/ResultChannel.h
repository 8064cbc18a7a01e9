// The way from a split thread to its strategy's result window. Once the strategy closes it no
// post gets through, so the strategy can free every batch still queued for its window.
#pragma once

#include <windows.h>

#include <memory>

#include "split/SplitRequest.h"
#include "winlayer/CritSec.h"

class CResultChannel {
 public:
  explicit CResultChannel(HWND window) : m_window(window) {}

  HWND Window() const { return m_window; }
  bool IsOpen();
  // Posts unless the channel was closed or the window is gone.
  bool Post(UINT message, WPARAM wParam, LPARAM lParam);
  // No post gets through afterwards.
  void Close();

 private:
  wl::CCritSec m_lock;
  HWND m_window;
  bool m_open = true;
};

// Batches that travel in LAYOUT_RESULT, counted so that a leak shows. The sender lets go of
// one once it is posted; the receiver holds it again by the message's pointer.
struct PostedBatchFree {
  void operator()(PageBatch* batch) const;
};
using PostedBatch = std::unique_ptr<PageBatch, PostedBatchFree>;
PostedBatch NewPostedBatch(PageBatch&& pages);
int LivePostedBatches();
