#include "render/RenderWorker.h"

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "render/PageRenderer.h"

namespace pdfengine {

RenderWorker::RenderWorker(std::unique_ptr<PDFDoc> doc, const Options& options)
    : m_renderer(std::make_unique<PageRenderer>(std::move(doc))), m_options(options),
      m_limitMs(options.limitMs) {
  if (!m_thread.Start([this] { kit::GuardedRun([this] { Run(); }); }))
    TrakLog(L"pdf: the render worker's thread could not be made");
}

RenderWorker::~RenderWorker() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    m_queue.clear();
    m_cancelCurrent = true;
  }
  m_wake.notify_all();
  m_thread.Join();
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
      // Thumbnails wait while the pages have work: they never delay a page turn.
      while (m_options.yieldTo && m_options.yieldTo->HasWork() && !m_stop)
        m_wake.wait_for(hold, std::chrono::milliseconds(5));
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
    RenderResultPtr result = m_renderer->Render(request, cancelled, m_limitMs.load());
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
  }
}

}  // namespace pdfengine
