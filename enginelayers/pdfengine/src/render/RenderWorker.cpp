#include "render/RenderWorker.h"

#include <algorithm>

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "render/BandWorkers.h"
#include "render/PageRenderer.h"

namespace pdfengine {

RenderWorker::Core::Options RenderWorker::CoreOptions(const Options& options) {
  Core::Options core;
  core.name = options.name;
  core.notify = options.notify;
  core.message = options.message;
  return core;
}

RenderWorker::RenderWorker(std::unique_ptr<PDFDoc> doc, const Options& options)
    : RenderWorker(AlreadyOpen(std::move(doc)), options) {}

RenderWorker::RenderWorker(PdfOpener open, const Options& options)
    : m_open(std::move(open)), m_options(options),
      m_mayBand(options.bandWorkers > 0 && static_cast<bool>(options.bandCopies)),
      m_limitMs(options.limitMs), m_core(CoreOptions(options)) {
  if (m_options.yieldTo) m_options.yieldTo->SetYielding(this);
  if (!m_core.Start([this] { Run(); }, [this] { OnFailed(); })) {
    // No thread: nothing is ever drawn, so everything asked comes back failed.
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_dead = true;
  }
}

RenderWorker::~RenderWorker() {
  if (m_options.yieldTo) m_options.yieldTo->SetYielding(nullptr);
  // A render under way returns once its bands have ended; the band workers go after it.
  m_core.StopAndJoin([this] {
    m_queue.clear();
    m_cancelCurrent = true;
  });
  kit::GuardedRun([this] {
    m_bands.reset();
    m_renderer.reset();
    m_open = nullptr;
  });
}

void RenderWorker::FailLocked(const RenderRequest& request) {
  m_core.PutLocked([&](std::vector<RenderResultPtr>& box) {
    auto failed = std::make_unique<RenderResult>();
    failed->request = request;
    failed->outcome = RenderOutcome::kFailed;
    box.push_back(std::move(failed));
  });
}

void RenderWorker::OnFailed() {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_dead = true;
    if (m_busy) FailLocked(m_current);
    for (const RenderRequest& r : m_queue) FailLocked(r);
    m_queue.clear();
    m_busy = false;
    m_hasWork = false;
  }
  WakeYielding();
}

bool RenderWorker::BandsIdle() const {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  return !m_bands || m_bands->Idle();
}

bool RenderWorker::MayBand() const { return m_mayBand; }

BandWorkers* RenderWorker::Bands() {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  // Made at the first page drawn in bands: most documents never have one.
  if (!m_bands && !m_bandsFailed) {
    m_bandsFailed = !kit::GuardedRun([&] {
      m_bands = std::make_unique<BandWorkers>(m_options.bandCopies, m_options.bandWorkers);
    });
    // The band workers have their openers now: this one (and any password it holds) goes.
    m_options.bandCopies = nullptr;
  }
  return m_bands.get();
}

bool RenderWorker::InBands(const RenderRequest& request) const {
  if (!MayBand() || request.IsThumbnail()) return false;
  if (!m_options.bandsAfterMs) return true;
  auto it = m_wholeDrawMs.find(request.page);
  return it != m_wholeDrawMs.end() && it->second > m_options.bandsAfterMs;
}

void RenderWorker::NoteWholeDraw(const RenderRequest& request, const RenderResult& result) {
  if (!MayBand() || !m_options.bandsAfterMs || request.IsThumbnail()) return;
  // A draw stopped half-way says only that the page is at least that slow.
  if (result.outcome == RenderOutcome::kDone || result.outcome == RenderOutcome::kTimedOut ||
      result.milliseconds > m_options.bandsAfterMs)
    m_wholeDrawMs[request.page] = result.milliseconds;
}

void RenderWorker::SetYielding(RenderWorker* yielding) const {
  std::lock_guard<std::mutex> hold(m_yieldingLock);
  m_yielding = yielding;
}

// Called after m_hasWork went false; the yielding worker looks at it under its own lock.
void RenderWorker::WakeYielding() const {
  std::lock_guard<std::mutex> hold(m_yieldingLock);
  if (m_yielding && !m_hasWork) m_yielding->Wake();
}

void RenderWorker::Wake() { m_core.WakeFromOutside(); }

bool RenderWorker::CurrentStillWanted() {
  for (const RenderRequest& r : m_queue) {
    if (r.SameWork(m_current)) return true;
  }
  return false;
}

void RenderWorker::SetWanted(std::vector<RenderRequest> wanted) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    if (m_dead) {
      for (const RenderRequest& r : wanted) FailLocked(r);
      return;
    }
    m_queue.assign(wanted.begin(), wanted.end());
    if (m_busy) {
      if (CurrentStillWanted()) {
        // Being made already: not made twice.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
          if (it->SameWork(m_current)) {
            m_queue.erase(it);
            break;
          }
        }
      } else {
        m_cancelCurrent = true;
      }
    }
    m_hasWork = m_busy || !m_queue.empty();
  }
  m_core.Notify();
  WakeYielding();
}

void RenderWorker::Push(const RenderRequest& request) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    if (m_dead) {
      FailLocked(request);
      return;
    }
    if (m_busy && m_current.SameWork(request)) return;
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
      if (it->SameWork(request)) {
        m_queue.erase(it);
        break;
      }
    }
    m_queue.push_front(request);
    m_hasWork = true;
  }
  m_core.Notify();
}

void RenderWorker::Hold(bool held) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_held.store(held);
  }
  m_core.Notify();
}

void RenderWorker::Run() {
  if (m_options.lowest) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  // The copy opens here, not on the window thread: the open is what the reader waits for.
  m_renderer = std::make_unique<PageRenderer>(m_core.OpenCopy(m_open, L"its pages come back failed"));
  // A thumbnail also stops when the pages get work, and any render when held; it is made again
  // afterwards.
  std::function<bool()> cancelled = [this] {
    return m_cancelCurrent.load() || m_held.load() ||
           (m_options.yieldTo && m_options.yieldTo->HasWork());
  };
  for (;;) {
    RenderRequest request;
    {
      std::unique_lock<std::mutex> hold(m_core.Lock());
      if (!m_core.Wait(hold, [this] { return !m_held && !m_queue.empty(); })) break;
      // Thumbnails wait while the pages have work: they never delay a page turn. The pages
      // wake them when their work ends.
      if (!m_core.Wait(hold, [this] { return !m_options.yieldTo || !m_options.yieldTo->HasWork(); }))
        break;
      if (m_held || m_queue.empty()) continue;
      request = m_queue.front();
      m_queue.pop_front();
      m_current = request;
      m_busy = true;
      m_cancelCurrent = false;
      m_hasWork = true;
    }
    // Timing marks (a benchmark's --stages lists them).
    static const wchar_t* const kOutcomes[] = {L"done", L"failed", L"timed out", L"cancelled"};
    const wchar_t* what = request.IsThumbnail() ? L"PdfThumbnail" : L"PdfRender";
    TrakLog(L"#Start:%s page %d at %d%%", what, request.page + 1, request.zoom);
    RenderResultPtr result;
    // A render that throws is the page's failure, shown as such: never a silent worker.
    if (!m_core.Guard(L"page " + std::to_wstring(request.page + 1),
                      [&] { result = RenderOne(request, cancelled); }) ||
        !result) {
      result = std::make_unique<RenderResult>();
      result->request = request;
      result->outcome = RenderOutcome::kFailed;
    }
    TrakLog(L"#End:%s page %d %s", what, request.page + 1,
            kOutcomes[static_cast<int>(result->outcome)]);
    {
      std::lock_guard<std::mutex> hold(m_core.Lock());
      m_busy = false;
      if (result->outcome == RenderOutcome::kCancelled && !m_cancelCurrent && !m_core.Stopping())
        m_queue.push_front(request);
      m_hasWork = !m_queue.empty();
      if (result->outcome != RenderOutcome::kCancelled)
        m_core.PutLocked([&](std::vector<RenderResultPtr>& box) { box.push_back(std::move(result)); });
    }
    WakeYielding();
  }
  // The copy goes on this thread: closing a document does not wait for it on the window's.
  std::unique_ptr<BandWorkers> bands;
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    bands = std::move(m_bands);
  }
  bands.reset();
  m_renderer.reset();
  m_options.bandCopies = nullptr;
}

RenderResultPtr RenderWorker::RenderOne(const RenderRequest& request,
                                        const std::function<bool()>& cancelled) {
  BandWorkers* bands = InBands(request) ? Bands() : nullptr;
  if (bands) return bands->Render(*m_renderer, request, cancelled, m_limitMs.load());
  // A whole draw that runs past the threshold looks at where its time went. Spent mostly in
  // filling and stroking paths and shadings, it hands the rows below an equal top band to the
  // band workers and keeps to the top band at once, so the work it did is never thrown away
  // (the first page of a heavy file too, which no earlier draw could tell); shadings inside
  // transparency groups and soft masks count, the groups being clipped to every band's rows.
  // Spent anywhere else (pictures, glyphs, the content's own reading), it goes on alone and the
  // page stays whole: every band would repeat that work whole, and the band workers beside it
  // slowed the whole draw itself (the images page by a third).
  const bool mayGiveWay = MayBand() && m_options.bandsAfterMs && !request.IsThumbnail() &&
                          !m_wholeWins.count(request.page);
  const DWORD begun = GetTickCount();
  const int rows = request.slice.bottom - request.slice.top;
  int ownRows = 0;
  // looked: the draw was past the threshold at a check; alone: it goes on without bands.
  bool handedOut = false, looked = false, alone = false;
  const std::function<bool()> wholeCancelled = [&] {
    if (cancelled()) return true;
    if (!mayGiveWay || handedOut || alone) return false;
    const DWORD spent = GetTickCount() - begun;
    if (spent <= m_options.bandsAfterMs) return false;
    looked = true;
    const DWORD pictures = m_renderer->PictureMs(), raster = m_renderer->RasterMs();
    const int groups = m_renderer->Groups();
    // Not yet told apart (a page of text, or of paths after a header), it looks again until
    // twice the threshold: bands handed out later would end after the whole draw.
    alone = pictures * 2 > spent ||
            (raster * 10 < spent * kRasterBoundTenths && spent > 2 * m_options.bandsAfterMs);
    if (alone)
      TrakLog(L"#Start:PdfWhole page %d alone, of %u ms: pictures %u, fills %u, %d groups",
              request.page + 1, spent, pictures, raster, groups);
    if (alone || raster * 10 < spent * kRasterBoundTenths) return false;
    bands = Bands();
    const int count = bands ? bands->Bands() : 1;
    ownRows = rows / std::max(1, count);
    handedOut = count > 1 && ownRows > 0 && ownRows < rows &&
                bands->Begin(request, ownRows, cancelled, m_limitMs.load());
    alone = !handedOut;
    if (!handedOut) return false;
    m_renderer->NarrowTo(ownRows);
    TrakLog(L"#Start:PdfBands page %d, %d rows kept, of %u ms: pictures %u, fills %u, %d groups",
            request.page + 1, ownRows, spent, pictures, raster, groups);
    return false;
  };
  RenderResultPtr result = m_renderer->Render(request, wholeCancelled, m_limitMs.load());
  if (!handedOut) {
    // A page that went on alone, or ended while it was being looked at, stays whole.
    if (looked && result && result->outcome == RenderOutcome::kDone) {
      m_wholeWins.insert(request.page);
      return result;
    }
    if (result) NoteWholeDraw(request, *result);
    return result;
  }
  const bool wholeDone = result && result->outcome == RenderOutcome::kDone;
  RenderResultPtr joined = bands->Finish(std::move(result));
  const DWORD whole = GetTickCount() - begun;
  if (joined && joined->outcome == RenderOutcome::kDone) {
    joined->milliseconds = whole;
    m_wholeDrawMs[request.page] = whole;
    return joined;
  }
  // A band that could not be drawn (its worker had no copy) after this draw kept to its own
  // band: the page is drawn again whole, and stays whole.
  if (wholeDone && !cancelled()) {
    m_wholeWins.insert(request.page);
    const DWORD limit = m_limitMs.load();
    return m_renderer->Render(request, cancelled, !limit ? 0 : (whole < limit ? limit - whole : 1));
  }
  return joined;
}

}  // namespace pdfengine
