// The store's events: what a page store tells its layout when the split catches up.
// Implemented by the page layouts; called by the page stores on the UI thread, from inside
// OnLineBatch, OnPageEnds, OnSplitFinished, RequestShow, RequestPrint and ContinueSplit.
#pragma once

#include <windows.h>

class ITxtPageStoreEvents {
 public:
  // The pages of a show request are there.
  virtual void RenderPages() = 0;
  // The pages of a print request are there.
  virtual void PrintPageDataReady() = 0;
  // The whole book (or its last block) is split.
  virtual void OnLayoutFinished() = 0;
  // New pages arrived: the view's scroll extent changes.
  virtual void UpdateContentHeight() = 0;
  // The view window, which receives MessageContinueSplit and MessageLayoutComplete; null
  // posts nothing.
  virtual HWND GetViewWindow() const = 0;

 protected:
  ~ITxtPageStoreEvents() = default;
};
