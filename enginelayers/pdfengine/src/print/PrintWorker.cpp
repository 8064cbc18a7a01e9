/*
 * Runs printing on one worker thread, fed by two single slots under the core's lock: a pending
 * preview and a pending job. Preview and Start fill a slot and wake the thread; Run empties it,
 * releases the lock and draws through one shared page drawer. A waiting job is taken before a
 * waiting preview. Pictures and job endings go into the core's outbox, and each item is guarded by
 * itself, so one that throws does not end the loop.
 */
#include "print/PrintWorker.h"

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "print/PrintPageDrawer.h"

namespace pdfengine {
namespace {

WorkerCore<std::vector<PrintResult>>::Options CoreOptions(const PrintWorker::Options& options) {
  WorkerCore<std::vector<PrintResult>>::Options core;
  core.name = L"print worker";
  core.notify = options.notify;
  core.message = options.message;
  return core;
}

}  // namespace

PrintWorker::PrintWorker(PdfOpener open, const Options& options)
    : m_open(std::move(open)), m_core(CoreOptions(options)) {
  // The thread starts in the body, when every member exists, since Run may read them at once.
  m_core.Start([this] { Run(); }, [this] { OnFailed(); });
}

PrintWorker::~PrintWorker() {
  // Joining comes first: after it no other thread touches the job or the document, so they are
  // freed without the lock.
  m_core.StopAndJoin();
  // A job that never began still owns its DC: it goes with the job. Results never taken go
  // with the core (their pictures deleted by their owners).
  kit::GuardedRun([&] {
    m_job.reset();
    m_doc.reset();
    m_open = nullptr;
  });
}

void PrintWorker::Preview(const PrintPreviewRequest& request) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    m_preview = request;
    m_hasPreview = true;
  }
  m_core.Notify();
}

void PrintWorker::CancelPreviews() {
  std::lock_guard<std::mutex> hold(m_core.Lock());
  m_hasPreview = false;
}

bool PrintWorker::Start(std::unique_ptr<PrintJob> job) {
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    // A job is refused both while one waits and while one prints; m_job is already empty in the
    // second case, so m_jobRunning is tested too.
    if (m_jobRunning || m_job || m_core.Stopping() || m_core.Failed() || !m_core.Started())
      return false;
    m_job = std::move(job);
  }
  m_core.Notify();
  return true;
}

void PrintWorker::OnFailed() {
  std::unique_ptr<PrintJob> job;  // its DC goes with it, after the lock
  {
    std::lock_guard<std::mutex> hold(m_core.Lock());
    job = std::move(m_job);
    // A job under way when the thread failed was ended by its own guard; one waiting ends here.
    if (job)
      m_core.PutLocked([](std::vector<PrintResult>& box) {
        PrintResult r;
        r.ended = true;
        box.push_back(std::move(r));
      });
    m_hasPreview = false;
  }
}

void PrintWorker::Run() {
  m_doc = m_core.OpenCopy(m_open, L"nothing prints");
  // One drawer for previews and jobs: its devices are made once.
  PrintPageDrawer drawer(m_doc.get());
  for (;;) {
    std::unique_lock<std::mutex> hold(m_core.Lock());
    if (!m_core.Wait(hold, [this] { return m_hasPreview || m_job; })) break;
    if (m_job) {
      std::unique_ptr<PrintJob> job = std::move(m_job);
      // Set under the same lock that empties m_job, so Start cannot find the worker apparently
      // free in between.
      m_jobRunning = true;
      hold.unlock();
      PrintResult result;
      result.ended = true;
      // A job whose drawing throws is aborted and reported ended, like any job that fails.
      if (!m_core.Guard(L"a print job", [&] { RunJob(drawer, *job, &result.end); })) {
        result.end.completed = false;
        kit::GuardedRun([&] {
          if (job->target) job->target->AbortDoc();
        });
      }
      // The DC goes here, once, however the job ended.
      kit::GuardedRun([&] { job.reset(); });
      m_core.Put([&](std::vector<PrintResult>& box) {
        // Cleared in the same step that stores the ending, so a new job is accepted only once this
        // one's end is in the outbox.
        m_jobRunning = false;
        box.push_back(std::move(result));
      });
      continue;
    }
    // Copied under the lock, because Preview may overwrite m_preview while this one is drawn.
    const PrintPreviewRequest request = m_preview;
    m_hasPreview = false;
    hold.unlock();
    if (!m_core.Guard(L"the preview of page " + std::to_wstring(request.page + 1),
                      [&] { RunPreview(drawer, request); }))
      continue;  // no picture: the dialog keeps what it shows
  }
  kit::GuardedRun([&] { m_doc.reset(); });
}

void PrintWorker::RunJob(PrintPageDrawer& drawer, PrintJob& job, PrintEnded* ended) {
  if (!job.target || !job.target->StartDoc(job.name)) {
    TrakLog(L"pdf: the printer did not start the document");
    return;
  }
  const PrinterCaps caps = job.target->Caps();
  const std::function<bool()> stop = [this] { return Stopping(); };
  bool ok = true;
  for (int page : job.pages) {
    if (Stopping() || !job.target->StartPage()) {
      ok = false;
      break;
    }
    double w = 0, h = 0;
    if (drawer.PageSize(page, job.rotation, &w, &h)) {
      const PagePlacement place = PlaceOnPrinter(caps, w, h);
      if (place.valid) drawer.Draw(job.target->Dc(), page, job.rotation, place.target, job.kind, caps.dpiX, stop);
    }
    // The stop test may have cut the drawing short, so a stop seen here keeps the half-drawn page
    // from being ended and counted. With pages {4, 5, 6} and a stop while 6 is drawn, pagesPrinted
    // stays 2 and the document is aborted.
    if (Stopping()) {
      ok = false;
      break;
    }
    if (!job.target->EndPage()) {
      ok = false;
      break;
    }
    ++ended->pagesPrinted;
  }
  if (ok)
    ended->completed = job.target->EndDoc();
  else
    job.target->AbortDoc();
}

void PrintWorker::RunPreview(PrintPageDrawer& drawer, const PrintPreviewRequest& request) {
  double w = 0, h = 0;
  if (!drawer.PageSize(request.page, request.rotation, &w, &h)) return;
  const PreviewPlacement place = PlaceOnPreview(request.caps, request.width, request.height, w, h);
  if (!place.valid) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = request.width;
  info.bmiHeader.biHeight = request.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  kit::CBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  kit::CMemoryDC dc(nullptr);
  if (!bitmap || !bits || !dc) return;
  {
    // The scope ends the selection before the bitmap is moved into the result: GDI lets a bitmap
    // be selected into only one DC at a time.
    kit::CSelect selected(dc.Get(), bitmap.Get());
    RECT all = {0, 0, request.width, request.height};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const std::function<bool()> stop = [this] { return Stopping(); };
    if (!drawer.Draw(dc.Get(), request.page, request.rotation, place.page.target, request.kind, 0, stop))
      return;
  }
  // GDI may still hold batched calls; flushing finishes the pixels before the bitmap goes to
  // another thread.
  GdiFlush();
  if (Stopping()) return;
  PrintResult result;
  result.preview.generation = request.generation;
  result.preview.page = request.page;
  result.preview.bitmap = std::move(bitmap);
  m_core.Put([&](std::vector<PrintResult>& box) { box.push_back(std::move(result)); });
}

}  // namespace pdfengine
