// A way of splitting: the engine's own split thread or the split program. A strategy is made
// on the UI thread with the layout's callback, started on the split task's thread and stopped
// on the UI thread; its result window turns what the split sends into callback calls.
#pragma once

#include <windows.h>

#include "split/SplitRequest.h"

class CSplitPageStragegyBase {
 public:
  // callback (not owned, may be null) gets the results on the UI thread.
  explicit CSplitPageStragegyBase(ISplitPageCallback* callback) : m_callback(callback) {}
  virtual ~CSplitPageStragegyBase() = default;

  CSplitPageStragegyBase(const CSplitPageStragegyBase&) = delete;
  CSplitPageStragegyBase& operator=(const CSplitPageStragegyBase&) = delete;

  // On the task thread.
  virtual void Start(SplitRequest* request, HANDLE stopEvent) = 0;
  // On the UI thread: no result reaches the callback afterwards.
  virtual void Stop() = 0;
  // On the UI thread: the split task ended by itself (it was not stopped).
  virtual void OnSplitTaskComplete() {}

 protected:
  ISplitPageCallback* Callback() const { return m_callback; }

 private:
  ISplitPageCallback* m_callback;
};
