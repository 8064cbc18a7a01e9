#include "render/BandWorkers.h"

#include <string.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "PDFDoc.h"
#include "kit/Guard.h"
#include "render/PageRenderer.h"
#include "worker/WorkerCore.h"

namespace pdfengine {
namespace {

RenderResultPtr Failed(const RenderRequest& band) {
  auto result = std::make_unique<RenderResult>();
  result->request = band;
  result->outcome = RenderOutcome::kFailed;
  return result;
}

// A band worker hands its band back through its own fields, not an outbox.
struct NoOutbox {};
using BandCore = WorkerCore<NoOutbox>;

BandCore::Options BandCoreOptions() {
  BandCore::Options options;
  options.name = L"band worker";
  return options;
}

DWORD LimitLeft(DWORD limit, DWORD start) {
  if (!limit) return 0;
  const DWORD spent = GetTickCount() - start;
  return spent < limit ? limit - spent : 1;
}

}  // namespace

struct BandWorkers::Worker {
  Worker() : core(BandCoreOptions()) {}
  PdfOpener open;  // until the worker's first band
  // The worker's thread only.
  std::unique_ptr<PageRenderer> renderer;
  // Under core.Lock().
  bool tried = false;  // the copy was opened, or could not be
  bool noCopy = false;
  bool busy = false;
  RenderRequest request;
  int top = 0, bottom = 0;  // the band's rows in the request's picture
  RenderResultPtr result;   // null when the worker had no copy to draw with
  BandCore core;            // last: joined before the rest goes
};

BandWorkers::BandWorkers(const PdfOpener& copies, int workers) {
  for (int i = 0; i < workers; ++i) {
    auto w = std::make_unique<Worker>();
    w->open = copies;  // a copy each: no two threads call one function object
    m_workers.push_back(std::move(w));
  }
  for (auto& w : m_workers) {
    Worker* worker = w.get();
    const bool started = worker->core.Start([this, worker] { Run(worker); }, [worker] {
      // A worker that cannot go on draws nothing more, and no caller waits for it.
      {
        std::lock_guard<std::mutex> hold(worker->core.Lock());
        worker->noCopy = true;
        worker->busy = false;
      }
      worker->core.Notify();
    });
    if (!started) {
      std::lock_guard<std::mutex> hold(worker->core.Lock());
      worker->tried = worker->noCopy = true;  // no thread: its bands go to the others
    }
  }
}

BandWorkers::~BandWorkers() {
  // A band under way stops at once, so that each join is short.
  m_abandon = true;
  for (auto& w : m_workers) w->core.StopAndJoin();
  // The copies go on this thread, after their threads: nothing draws with them any more.
  kit::GuardedRun([&] { m_workers.clear(); });
}

int BandWorkers::Bands() const { return static_cast<int>(Helpers().size()) + 1; }

bool BandWorkers::Idle() const {
  for (const auto& w : m_workers) {
    std::lock_guard<std::mutex> hold(w->core.Lock());
    if (w->busy) return false;
  }
  return true;
}

std::vector<RECT> BandWorkers::Split(const RECT& slice, int count) {
  const LONG rows = slice.bottom - slice.top;
  count = std::max(1, std::min<int>(count, rows / kMinBandRows));
  std::vector<RECT> bands;
  for (int i = 0; i < count; ++i) {
    const LONG top = slice.top + static_cast<LONG>(static_cast<long long>(rows) * i / count);
    const LONG bottom = slice.top + static_cast<LONG>(static_cast<long long>(rows) * (i + 1) / count);
    bands.push_back(RECT{slice.left, top, slice.right, bottom});
  }
  return bands;
}

void BandWorkers::Run(Worker* worker) {
  for (;;) {
    RenderRequest band;
    int top, bottom;
    bool tried;
    {
      std::unique_lock<std::mutex> hold(worker->core.Lock());
      if (!worker->core.Wait(hold, [&] { return worker->busy; })) return;
      band = worker->request;
      top = worker->top;
      bottom = worker->bottom;
      tried = worker->tried;
    }
    RenderResultPtr result;
    bool noCopy = false;
    // Whatever happens here, the caller hears that the band ended.
    worker->core.Guard(L"a band of page " + std::to_wstring(band.page + 1), [&] {
      if (!worker->renderer && !tried) {
        std::unique_ptr<PDFDoc> doc =
            worker->core.OpenCopy(worker->open, L"its bands are drawn by the page's own thread");
        if (doc) worker->renderer = std::make_unique<PageRenderer>(std::move(doc));
      }
      if (!worker->renderer) {
        noCopy = true;
        return;
      }
      // The page's time limit counts from the render's start, not the band's.
      const std::function<bool()> stop = [this] { return m_abandon.load() || (*m_cancelled)(); };
      result = worker->renderer->RenderRows(band, top, bottom, stop, LimitLeft(m_limit, m_start));
    });
    if (!noCopy && !result) kit::GuardedRun([&] { result = Failed(band); });
    // The page cannot be whole: the other bands stop too.
    if (!noCopy && (!result || result->outcome != RenderOutcome::kDone)) m_abandon = true;
    {
      std::lock_guard<std::mutex> hold(worker->core.Lock());
      worker->tried = true;
      worker->noCopy = noCopy;
      worker->result = std::move(result);
      worker->busy = false;
    }
    worker->core.Notify();
  }
}

std::vector<BandWorkers::Worker*> BandWorkers::Helpers() const {
  std::vector<Worker*> helpers;
  for (auto& w : m_workers) {
    std::lock_guard<std::mutex> hold(w->core.Lock());
    if (!w->noCopy) helpers.push_back(w.get());
  }
  return helpers;
}

void BandWorkers::Hand(Worker* worker, const RenderRequest& request, int top, int bottom) {
  {
    std::lock_guard<std::mutex> hold(worker->core.Lock());
    worker->request = request;
    worker->top = top;
    worker->bottom = bottom;
    worker->result.reset();
    worker->busy = true;
  }
  worker->core.Notify();
}

void BandWorkers::WaitForHelpers() {
  // The worker and whoever waits for its band share its condition: every change is told to all.
  for (auto& w : m_workers) {
    std::unique_lock<std::mutex> hold(w->core.Lock());
    w->core.Wait(hold, [&] { return !w->busy; });
  }
}

RenderResultPtr BandWorkers::Render(PageRenderer& own, const RenderRequest& request,
                                    const std::function<bool()>& cancelled, DWORD limitMs) {
  const DWORD start = GetTickCount();
  const RECT& slice = request.slice;
  std::vector<Worker*> helpers = Helpers();
  const std::vector<RECT> bands =
      request.IsThumbnail() || slice.right <= slice.left || slice.bottom <= slice.top
          ? std::vector<RECT>()
          : Split(slice, static_cast<int>(helpers.size()) + 1);
  if (bands.size() < 2) return own.Render(request, cancelled, limitMs);
  helpers.resize(bands.size() - 1);

  m_abandon = false;
  m_cancelled = &cancelled;
  m_start = start;
  m_limit = limitMs;
  for (size_t i = 0; i < helpers.size(); ++i)
    Hand(helpers[i], request, bands[i + 1].top - slice.top, bands[i + 1].bottom - slice.top);

  std::vector<RenderResultPtr> parts(bands.size());
  const std::function<bool()> stop = [&] { return m_abandon.load() || cancelled(); };
  // Nothing leaves before the workers' bands have ended: they ask this thread's stop test.
  bool broke = !kit::GuardedRun([&] {
    parts[0] = own.RenderRows(request, 0, bands[0].bottom - slice.top, stop, limitMs);
    if (!parts[0]) parts[0] = Failed(request);
  });
  if (broke || parts[0]->outcome != RenderOutcome::kDone) m_abandon = true;
  WaitForHelpers();
  for (size_t i = 0; i < helpers.size(); ++i) {
    std::lock_guard<std::mutex> hold(helpers[i]->core.Lock());
    parts[i + 1] = std::move(helpers[i]->result);
  }
  m_cancelled = nullptr;
  // A worker without a copy of the file leaves its band to this thread.
  for (size_t i = 1; i < parts.size(); ++i) {
    if (parts[i] || m_abandon) continue;
    if (!kit::GuardedRun([&] {
          parts[i] = own.RenderRows(request, bands[i].top - slice.top, bands[i].bottom - slice.top,
                                    cancelled, LimitLeft(limitMs, start));
        }) || !parts[i]) {
      broke = true;
      break;
    }
    if (parts[i]->outcome != RenderOutcome::kDone) m_abandon = true;
  }
  return Join(request, bands, parts, broke, start);
}

bool BandWorkers::Begin(const RenderRequest& request, int ownRows,
                        const std::function<bool()>& cancelled, DWORD limitMs) {
  const RECT& slice = request.slice;
  if (request.IsThumbnail() || slice.right <= slice.left || slice.bottom <= slice.top) return false;
  std::vector<Worker*> helpers = Helpers();
  const RECT rest{slice.left, slice.top + ownRows, slice.right, slice.bottom};
  if (helpers.empty() || ownRows <= 0 || rest.bottom <= rest.top) return false;
  std::vector<RECT> bands{RECT{slice.left, slice.top, slice.right, rest.top}};
  for (const RECT& b : Split(rest, static_cast<int>(helpers.size()))) bands.push_back(b);
  helpers.resize(bands.size() - 1);
  m_handed.request = request;
  m_handed.bands = bands;
  m_handed.helpers = helpers;
  m_handed.start = GetTickCount();
  m_abandon = false;
  m_cancelled = &cancelled;
  m_start = m_handed.start;
  m_limit = limitMs;
  for (size_t i = 0; i < helpers.size(); ++i)
    Hand(helpers[i], request, bands[i + 1].top - slice.top, bands[i + 1].bottom - slice.top);
  return true;
}

RenderResultPtr BandWorkers::Finish(RenderResultPtr own) {
  if (!own || own->outcome != RenderOutcome::kDone) m_abandon = true;
  WaitForHelpers();
  std::vector<RenderResultPtr> parts(m_handed.bands.size());
  for (size_t i = 0; i < m_handed.helpers.size(); ++i) {
    std::lock_guard<std::mutex> hold(m_handed.helpers[i]->core.Lock());
    parts[i + 1] = std::move(m_handed.helpers[i]->result);
  }
  m_cancelled = nullptr;
  m_handed.helpers.clear();
  if (!own) return nullptr;
  parts[0] = std::move(own);
  return Join(m_handed.request, m_handed.bands, parts, false, m_handed.start);
}

RenderResultPtr BandWorkers::Join(const RenderRequest& request, const std::vector<RECT>& bands,
                                  std::vector<RenderResultPtr>& parts, bool broke, DWORD start) {
  const RECT& slice = request.slice;
  auto result = std::make_unique<RenderResult>();
  result->request = request;
  // The page's outcome is what went wrong first: a stop caused by another band's failure or
  // time-out is not the page's. A band left undrawn (its worker had no copy) was stopped.
  RenderOutcome outcome = broke ? RenderOutcome::kFailed : RenderOutcome::kDone;
  for (const RenderResultPtr& p : parts) {
    if (broke) break;
    const RenderOutcome o = p ? p->outcome : RenderOutcome::kCancelled;
    if (o == RenderOutcome::kTimedOut || o == RenderOutcome::kFailed) {
      outcome = o;
      break;
    }
    if (o == RenderOutcome::kCancelled) outcome = o;
  }
  const int width = slice.right - slice.left;
  if (outcome == RenderOutcome::kDone) {
    kit::GuardedRun([&] {
      const size_t row = static_cast<size_t>(width) * 4;
      for (size_t i = 0; i < parts.size(); ++i) {
        const int rows = bands[i].bottom - bands[i].top;
        // The first may be a whole draw that gave way: its top rows are the band.
        if (parts[i]->width != width || parts[i]->height < rows || (i > 0 && parts[i]->height != rows) ||
            parts[i]->pixels.size() != row * parts[i]->height)
          return;
      }
      result->pixels.resize(row * (slice.bottom - slice.top));
      uint8_t* at = result->pixels.data();
      for (size_t i = 0; i < parts.size(); ++i) {
        const size_t bytes = row * (bands[i].bottom - bands[i].top);
        memcpy(at, parts[i]->pixels.data(), bytes);
        at += bytes;
      }
      result->width = width;
      result->height = slice.bottom - slice.top;
      result->bands = static_cast<int>(parts.size());
      result->outcome = RenderOutcome::kDone;
    });
    if (result->outcome != RenderOutcome::kDone) {
      result->pixels.clear();
      result->pixels.shrink_to_fit();
    }
  } else {
    result->outcome = outcome;
  }
  result->milliseconds = GetTickCount() - start;
  return result;
}

}  // namespace pdfengine
