// A page drawn in horizontal bands at once, for a page that takes long: the calling thread's
// renderer draws the first band and each band worker, a thread with a copy of the document
// of its own (the library is not safe for two threads on one document), draws one more, each
// with the whole page's placement (PageRenderer::RenderRows), so the bands are its pixels. A
// worker opens its copy on its own thread the first time it draws, so the open of the file
// does not wait for them. The bands' pictures are joined into the one picture of the
// request. A band that fails or runs out of time stops the others, and the page has its
// outcome; a stop of the render stops every band. Render returns only once every band has
// ended, so no worker is busy after it and no half picture leaves it. Each worker is a thread
// of the engine's worker skeleton (WorkerCore: started, logged and stopped like the others);
// its lock holds its band. The destructor stops and joins the threads.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "library/PdfFile.h"
#include "render/RenderJob.h"

namespace pdfengine {

class PageRenderer;

class BandWorkers {
 public:
  // workers: threads beside the caller's (so a page is drawn in up to workers + 1 bands);
  // copies: opens one copy of the document, called once on each worker's thread.
  BandWorkers(const PdfOpener& copies, int workers);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // The bands a page is drawn in: the caller's and one per worker that has its copy (or has
  // not tried to open it yet).
  int Bands() const;
  // Draws `request` (a page or a slice of one, not a thumbnail) in bands, the first by `own`
  // on the calling thread, as PageRenderer::Render would draw it whole. `cancelled` is asked
  // on the workers' threads too. Bands whose worker has no copy are drawn by `own`.
  RenderResultPtr Render(PageRenderer& own, const RenderRequest& request,
                         const std::function<bool()>& cancelled, DWORD limitMs);
  // No worker is drawing a band (for tests).
  bool Idle() const;

  // Bands handed out while the caller goes on with a draw of its own (a whole draw that runs
  // long keeps its work and becomes the top band): Begin gives the workers the bands of
  // `request`'s slice below `ownRows` (none drawn here) and returns at once, false when no
  // worker can take one; Finish waits for every band to end and joins `own` (the caller's
  // picture of at least the top `ownRows` rows) with theirs, stopping them first if the
  // caller's draw did not end well. Between Begin and Finish the caller's `cancelled` is asked
  // on the workers' threads.
  bool Begin(const RenderRequest& request, int ownRows, const std::function<bool()>& cancelled,
             DWORD limitMs);
  // own null: nothing to join, null back.
  RenderResultPtr Finish(RenderResultPtr own);

  // The fewest rows of a band: thinner bands would only repeat the page's interpretation.
  enum : int { kMinBandRows = 64 };
  // Horizontal bands of `slice`, `count` of them of (nearly) equal height.
  static std::vector<RECT> Split(const RECT& slice, int count);

 private:
  struct Worker;
  void Run(Worker* worker);
  // The workers that can draw.
  std::vector<Worker*> Helpers() const;
  // Gives `worker` the rows [top, bottom) of `request`'s picture and wakes it.
  static void Hand(Worker* worker, const RenderRequest& request, int top, int bottom);
  void WaitForHelpers();
  // The bands' pictures joined into one of `request`'s slice; a failed outcome if any is not
  // done. `bands[i]` are the rows of `parts[i]` (the first may be taller than its band).
  static RenderResultPtr Join(const RenderRequest& request, const std::vector<RECT>& bands,
                              std::vector<RenderResultPtr>& parts, bool broke, DWORD start);

  // The render under way, set before its bands are handed out (a worker reads them once it
  // has its band, under its lock): every band's stop test also asks for these.
  std::atomic<bool> m_abandon{false};
  const std::function<bool()>* m_cancelled = nullptr;
  DWORD m_start = 0;
  DWORD m_limit = 0;
  std::vector<std::unique_ptr<Worker>> m_workers;
  // The bands handed out by Begin (the caller's thread only).
  struct Handed {
    RenderRequest request;
    std::vector<RECT> bands;  // the caller's first
    std::vector<Worker*> helpers;
    DWORD start = 0;
  } m_handed;
};

}  // namespace pdfengine
