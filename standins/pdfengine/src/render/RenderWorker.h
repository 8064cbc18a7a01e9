// A thread that owns one PDFDoc and renders what the window thread wants of it, first things
// first. The window thread replaces the wanted list whenever the reading place changes; a
// render that is no longer wanted stops at its next drawing operation. Results wait in an
// outbox that the window thread empties when the worker's message arrives (the message
// carries nothing, so a message lost with its window loses no memory). The thread is stopped
// cooperatively and joined by the destructor. A page may be drawn in bands at once by band
// workers of its own (render/BandWorkers.h), which the stop test is asked on too; they are
// joined with the worker.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "kit/Threads.h"
#include "library/PdfFile.h"
#include "render/RenderJob.h"

class PDFDoc;

namespace pdfengine {

class BandWorkers;
class PageRenderer;

class RenderWorker {
 public:
  struct Options {
    HWND notify = nullptr;  // gets `message` when results are waiting
    UINT message = 0;
    bool lowest = false;    // the thumbnail worker: lowest priority
    // While this worker has work, nothing starts here and a render under way stops (it is
    // made again afterwards); it wakes this one when its work ends. It outlives this one.
    const RenderWorker* yieldTo = nullptr;
    DWORD limitMs = 0;      // a render taking longer is abandoned (0: no limit)
    // Threads that draw bands of a page beside this one, each over a copy that bandCopies
    // opens on its thread (0: every page is drawn whole).
    int bandWorkers = 0;
    PdfOpener bandCopies;
    // With band workers: a page is drawn whole first; a whole draw that runs longer than this
    // stops and the page is drawn in bands, and so is every later draw of it (at any zoom).
    // 0: every page in bands.
    DWORD bandsAfterMs = 0;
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
  // No band worker is drawing (for tests).
  bool BandsIdle() const;

 private:
  void Run();
  bool CurrentStillWanted();  // with m_lock held
  // The worker that yields to this one (null: none), woken when this one's work ends.
  void SetYielding(RenderWorker* yielding) const;
  void WakeYielding() const;
  void Wake();
  bool MayBand() const;
  // The worker's thread only.
  bool InBands(const RenderRequest& request) const;
  // The band workers, made at the first call; null if they cannot be made.
  BandWorkers* Bands();
  void NoteWholeDraw(const RenderRequest& request, const RenderResult& result);

  std::unique_ptr<PageRenderer> m_renderer;
  std::unique_ptr<BandWorkers> m_bands;  // set under m_lock
  bool m_bandsFailed = false;
  // Page -> how long its last whole draw took (the worker's thread only).
  std::unordered_map<int, DWORD> m_wholeDrawMs;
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
  mutable std::mutex m_yieldingLock;
  mutable RenderWorker* m_yielding = nullptr;
  kit::CJoinedThread m_thread;
};

}  // namespace pdfengine
