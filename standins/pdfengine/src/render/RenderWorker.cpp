#include "render/RenderWorker.h"

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "render/BandWorkers.h"
#include "render/PageRenderer.h"

namespace pdfengine {

RenderWorker::RenderWorker(std::unique_ptr<PDFDoc> doc, const Options& options)
    : m_renderer(std::make_unique<PageRenderer>(std::move(doc))), m_options(options),
      m_limitMs(options.limitMs) {
  if (m_options.yieldTo) m_options.yieldTo->SetYielding(this);
  // A worker that stops on an error says so: its document then waits in vain for it.
  if (!m_thread.Start([this] {
        if (!kit::GuardedRun([this] { Run(); })) TrakLog(L"pdf: the render worker stopped on an error");
      }))
    TrakLog(L"pdf: the render worker's thread could not be made");
}

RenderWorker::~RenderWorker() {
  if (m_options.yieldTo) m_options.yieldTo->SetYielding(nullptr);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    m_queue.clear();
    m_cancelCurrent = true;
  }
  m_wake.notify_all();
  // A render under way returns once its bands have ended; the band workers go after it.
  m_thread.Join();
  m_bands.reset();
}

bool RenderWorker::BandsIdle() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return !m_bands || m_bands->Idle();
}

bool RenderWorker::MayBand() const { return m_options.bandWorkers > 0 && m_options.bandCopies; }

BandWorkers* RenderWorker::Bands() {
  std::lock_guard<std::mutex> hold(m_lock);
  // Made at the first page drawn in bands: most documents never have one.
  if (!m_bands && !m_bandsFailed) {
    m_bandsFailed = !kit::GuardedRun([&] {
      m_bands = std::make_unique<BandWorkers>(m_options.bandCopies, m_options.bandWorkers);
    });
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

void RenderWorker::Wake() {
  { std::lock_guard<std::mutex> hold(m_lock); }  // a waiter between its test and its sleep is asleep now
  m_wake.notify_all();
}

bool RenderWorker::CurrentStillWanted() {
  for (const RenderRequest& r : m_queue) {
    if (r.SameWork(m_current)) return true;
  }
  return false;
}

void RenderWorker::SetWanted(std::vector<RenderRequest> wanted) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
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
  m_wake.notify_all();
  WakeYielding();
}

void RenderWorker::Push(const RenderRequest& request) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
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
  m_wake.notify_all();
}

void RenderWorker::Hold(bool held) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_held.store(held);
  }
  m_wake.notify_all();
}

std::vector<RenderResultPtr> RenderWorker::TakeResults() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_posted = false;
  std::vector<RenderResultPtr> out;
  out.swap(m_outbox);
  return out;
}

void RenderWorker::Run() {
  if (m_options.lowest) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
  // A thumbnail also stops when the pages get work, and any render when held; it is made again
  // afterwards.
  std::function<bool()> cancelled = [this] {
    return m_cancelCurrent.load() || m_held.load() ||
           (m_options.yieldTo && m_options.yieldTo->HasWork());
  };
  for (;;) {
    RenderRequest request;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_wake.wait(hold, [this] { return m_stop || (!m_held && !m_queue.empty()); });
      if (m_stop) return;
      // Thumbnails wait while the pages have work: they never delay a page turn. The pages
      // wake them when their work ends.
      m_wake.wait(hold, [this] { return m_stop || !m_options.yieldTo || !m_options.yieldTo->HasWork(); });
      if (m_stop) return;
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
    BandWorkers* bands = InBands(request) ? Bands() : nullptr;
    RenderResultPtr result;
    if (bands) {
      result = bands->Render(*m_renderer, request, cancelled, m_limitMs.load());
    } else {
      // A whole draw that runs past the threshold gives way to bands: the page is slow, and
      // the bands finish it sooner than the whole draw would (the first page of a heavy file
      // too, which no earlier draw could tell).
      const bool mayGiveWay = MayBand() && m_options.bandsAfterMs && !request.IsThumbnail();
      const DWORD begun = GetTickCount();
      bool gaveWay = false;
      const std::function<bool()> wholeCancelled = [&] {
        if (cancelled()) return true;
        if (mayGiveWay && GetTickCount() - begun > m_options.bandsAfterMs) gaveWay = true;
        return gaveWay;
      };
      result = m_renderer->Render(request, wholeCancelled, m_limitMs.load());
      if (gaveWay && result && result->outcome == RenderOutcome::kCancelled && !cancelled()) {
        m_wholeDrawMs[request.page] = GetTickCount() - begun;
        bands = Bands();
        const DWORD limit = m_limitMs.load();
        const DWORD spent = GetTickCount() - begun;
        // What is left of the time limit is the bands' (never none: 0 would mean no limit).
        const DWORD left = !limit ? 0 : (spent < limit ? limit - spent : 1);
        result = bands ? bands->Render(*m_renderer, request, cancelled, left)
                       : m_renderer->Render(request, cancelled, left);
      } else if (result) {
        NoteWholeDraw(request, *result);
      }
    }
    TrakLog(L"#End:%s page %d %s", what, request.page + 1,
            kOutcomes[static_cast<int>(result->outcome)]);
    bool post = false;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_busy = false;
      if (result && result->outcome == RenderOutcome::kCancelled && !m_cancelCurrent && !m_stop)
        m_queue.push_front(request);
      m_hasWork = !m_queue.empty();
      if (result && result->outcome != RenderOutcome::kCancelled) {
        m_outbox.push_back(std::move(result));
        post = !m_posted;
        m_posted = true;
      }
    }
    if (post && m_options.notify) PostMessageW(m_options.notify, m_options.message, 0, 0);
    WakeYielding();
  }
}

}  // namespace pdfengine
