// A thread that owns one PDFDoc and renders what the window thread wants of it, first things
// first. The window thread replaces the wanted list whenever the reading place changes; a
// render that is no longer wanted stops at its next drawing operation. Results wait in an
// outbox that the window thread empties when the worker's message arrives (the message
// carries nothing, so a message lost with its window loses no memory). The thread is stopped
// cooperatively and joined by the destructor.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "render/RenderJob.h"
#include "kit/Threads.h"

class PDFDoc;

namespace pdfengine {

class PageRenderer;

class RenderWorker {
 public:
  struct Options {
    HWND notify = nullptr;  // gets `message` when results are waiting
    UINT message = 0;
    bool lowest = false;    // the thumbnail worker: lowest priority
    // While this worker has work, nothing starts here and a render under way stops (it is
    // made again afterwards).
    const RenderWorker* yieldTo = nullptr;
    DWORD limitMs = 0;      // a render taking longer is abandoned (0: no limit)
  };

  RenderWorker(std::unique_ptr<PDFDoc> doc, const Options& options);
  ~RenderWorker();
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;

  // The whole queue, most wanted first.
  void SetWanted(std::vector<RenderRequest> wanted);
  // One more request, ahead of the others; an equal one already queued moves to the front.
  void Push(const RenderRequest& request);
  std::vector<RenderResultPtr> TakeResults();
  // Rendering or with work queued.
  bool HasWork() const { return m_hasWork.load(); }
  // While held, nothing renders: a render under way stops and is made again afterwards, and
  // the queue keeps its requests.
  void Hold(bool held);
  void SetTimeLimit(DWORD limitMs) { m_limitMs.store(limitMs); }

 private:
  void Run();
  bool CurrentStillWanted();  // with m_lock held

  std::unique_ptr<PageRenderer> m_renderer;
  Options m_options;
  std::atomic<DWORD> m_limitMs;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<RenderRequest> m_queue;
  bool m_busy = false;
  RenderRequest m_current;
  std::atomic<bool> m_cancelCurrent{false};
  std::atomic<bool> m_hasWork{false};
  std::vector<RenderResultPtr> m_outbox;
  bool m_posted = false;
  std::atomic<bool> m_held{false};
  bool m_stop = false;
  kit::CJoinedThread m_thread;
};

}  // namespace pdfengine
