// A thread that owns one PDFDoc and renders what the window thread wants of it, first things
// first. The copy is opened on the worker's thread at its start (or handed over opened). The
// window thread replaces the wanted list whenever the reading place changes; a render that is
// no longer wanted stops at its next drawing operation. Thread, stop, outbox and the guard are
// the engine's worker core (worker/WorkerCore.h): results wait in the outbox until the window
// thread takes them at the worker's one message; a render that throws is logged and comes back
// failed, and a worker whose thread fails answers everything it is asked as failed. A page may
// be drawn in bands at once by band workers of its own (render/BandWorkers.h), which the stop
// test is asked on too; they are joined with the worker.
#pragma once

#include <windows.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "library/PdfFile.h"
#include "render/RenderJob.h"
#include "worker/WorkerCore.h"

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
    const wchar_t* name = L"render worker";  // in the log (a literal)
    // While this worker has work, nothing starts here and a render under way stops (it is
    // made again afterwards); it wakes this one when its work ends. It outlives this one.
    const RenderWorker* yieldTo = nullptr;
    DWORD limitMs = 0;      // a render taking longer is abandoned (0: no limit)
    // Threads that draw bands of a page beside this one, each over a copy that bandCopies
    // opens on its thread (0: every page is drawn whole).
    int bandWorkers = 0;
    PdfOpener bandCopies;
    // With band workers: a page is drawn whole first; a whole draw that runs longer than this
    // with its time mostly in filling and stroking hands the rows below its top band to the
    // band workers and keeps to the top band, and every later draw of the page is in bands (at
    // any zoom); one whose time goes elsewhere, or that cannot hand out, finishes alone and
    // the page stays whole. 0: every page in bands.
    DWORD bandsAfterMs = 0;
  };

  // The worker's copy: opened by `open` on the worker's thread, first thing.
  RenderWorker(PdfOpener open, const Options& options);
  RenderWorker(std::unique_ptr<PDFDoc> doc, const Options& options);
  ~RenderWorker();
  RenderWorker(const RenderWorker&) = delete;
  RenderWorker& operator=(const RenderWorker&) = delete;

  // The whole queue, most wanted first.
  void SetWanted(std::vector<RenderRequest> wanted);
  // One more request, ahead of the others; an equal one already queued moves to the front.
  void Push(const RenderRequest& request);
  std::vector<RenderResultPtr> TakeResults() { return m_core.Take(); }
  // Rendering or with work queued.
  bool HasWork() const { return m_hasWork.load(); }
  // While held, nothing renders: a render under way stops and is made again afterwards, and
  // the queue keeps its requests.
  void Hold(bool held);
  void SetTimeLimit(DWORD limitMs) { m_limitMs.store(limitMs); }
  // No band worker is drawing (for tests).
  bool BandsIdle() const;
  // The worker's thread has ended on an error (for tests).
  bool Failed() const { return m_core.Failed(); }

 private:
  using Core = WorkerCore<std::vector<RenderResultPtr>>;
  static Core::Options CoreOptions(const Options& options);
  void Run();
  // The worker's thread failed: what it was asked, and is asked from now on, comes back failed.
  void OnFailed();
  void FailLocked(const RenderRequest& request);  // with the lock held
  RenderResultPtr RenderOne(const RenderRequest& request, const std::function<bool()>& cancelled);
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
  // A whole draw past the threshold with at least this share of its time (in tenths) in
  // filling and stroking hands out bands.
  enum : int { kRasterBoundTenths = 4 };

  PdfOpener m_open;                        // until the worker's thread has opened its copy
  std::unique_ptr<PageRenderer> m_renderer;  // the worker's thread's
  std::unique_ptr<BandWorkers> m_bands;  // set under the lock
  bool m_bandsFailed = false;
  // Page -> how long its last whole draw took (the worker's thread only).
  std::unordered_map<int, DWORD> m_wholeDrawMs;
  // Pages whose whole draw went on alone (the worker's thread only).
  std::unordered_set<int> m_wholeWins;
  Options m_options;  // its band opener goes once the band workers have theirs
  const bool m_mayBand;
  std::atomic<DWORD> m_limitMs;
  std::deque<RenderRequest> m_queue;  // the rest under the core's lock
  bool m_busy = false;
  RenderRequest m_current;
  std::atomic<bool> m_cancelCurrent{false};
  std::atomic<bool> m_hasWork{false};
  std::atomic<bool> m_held{false};
  bool m_dead = false;  // the thread failed
  mutable std::mutex m_yieldingLock;
  mutable RenderWorker* m_yielding = nullptr;
  Core m_core;  // last: its thread is joined before the rest goes
};

}  // namespace pdfengine
