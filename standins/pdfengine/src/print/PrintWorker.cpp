/*
 * Runs one thread that draws print previews and prints jobs from its own copy of the document.
 * Callers leave a request or a job in members guarded by m_lock and wake the thread; Run takes
 * them out under the lock and works on them with the lock released. A waiting job goes before a
 * waiting preview. Results leave as records posted to the notify window, and the stop flag is
 * tested between and during pages so that the destructor can join.
 */
#include "print/PrintWorker.h"

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "print/PrintPageDrawer.h"
#include "winlayer/PostedRecords.h"

namespace pdfengine {
namespace {

template <typename T>
void PostOrFree(HWND window, UINT message, int kind, std::unique_ptr<T> record) {
  // Ownership passes to the message only when the post succeeds; otherwise the unique_ptr frees
  // the record here.
  if (wl::PostRecordAsWParam(window, message, kind, record.get())) record.release();
}

}  // namespace

PrintWorker::PrintWorker(PdfOpener open, const Options& options)
    : m_open(std::move(open)), m_options(options) {
  // A worker that stops on an error says so: its document then waits in vain for it.
  if (!m_thread.Start([this] {
        if (!kit::GuardedRun([this] { Run(); })) TrakLog(L"pdf: the print worker stopped on an error");
      }))
    TrakLog(L"pdf: the print worker's thread could not be made");
}

PrintWorker::~PrintWorker() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // Set under the lock so that the thread cannot test the flag, miss the notify and then sleep
    // through the join.
    m_stop = true;
  }
  m_wake.notify_all();
  m_thread.Join();
  // A job that never began still owns its DC: it goes with the job.
  m_job.reset();
  // The drawer inside Run uses this document, so it may go only after the join. The guard keeps an
  // error in the library's clean-up from leaving the destructor.
  kit::GuardedRun([&] { m_doc.reset(); });
}

void PrintWorker::Preview(const PrintPreviewRequest& request) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_preview = request;
    m_hasPreview = true;
  }
  m_wake.notify_all();
}

void PrintWorker::CancelPreviews() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_hasPreview = false;
}

bool PrintWorker::Start(std::unique_ptr<PrintJob> job) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // m_job is a job not yet picked up and m_jobRunning one that has been. Run switches from one
    // to the other under the lock, so no second job slips in between.
    if (m_jobRunning || m_job || m_stop) return false;
    m_job = std::move(job);
  }
  m_wake.notify_all();
  return true;
}

void PrintWorker::Run() {
  m_doc = m_open ? m_open() : nullptr;
  m_open = nullptr;
  // One drawer for previews and jobs: its devices are made once.
  PrintPageDrawer drawer(m_doc.get());
  for (;;) {
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_stop.load() || m_hasPreview || m_job; });
    if (m_stop) return;
    if (m_job) {
      std::unique_ptr<PrintJob> job = std::move(m_job);
      m_jobRunning = true;
      hold.unlock();
      // Made outside the guard so that the end is posted even when the job fails or throws;
      // completed is then still false.
      auto ended = std::make_unique<PrintEnded>();
      kit::GuardedRun([&] {
        if (!job->target || !job->target->StartDoc(job->name)) {
          TrakLog(L"pdf: the printer did not start the document");
          return;
        }
        const PrinterCaps caps = job->target->Caps();
        const std::function<bool()> stop = [this] { return Stopping(); };
        bool ok = true;
        for (int page : job->pages) {
          if (Stopping() || !job->target->StartPage()) {
            ok = false;
            break;
          }
          double w = 0, h = 0;
          // A page that cannot be measured or placed still goes through EndPage, so it comes out
          // blank and counts as printed.
          if (drawer.PageSize(page, job->rotation, &w, &h)) {
            const PagePlacement place = PlaceOnPrinter(caps, w, h);
            if (place.valid)
              drawer.Draw(job->target->Dc(), page, job->rotation, place.target, job->kind, caps.dpiX, stop);
          }
          // A stop during the drawing leaves the page half done: it is not ended, and the document
          // is aborted below.
          if (Stopping()) {
            ok = false;
            break;
          }
          if (!job->target->EndPage()) {
            ok = false;
            break;
          }
          ++ended->pagesPrinted;
        }
        if (ok)
          ended->completed = job->target->EndDoc();
        else
          job->target->AbortDoc();
      });
      // The DC goes here, once, however the job ended.
      job.reset();
      hold.lock();
      // Cleared before the message is posted, so a window that answers it by starting the next job
      // is not refused.
      m_jobRunning = false;
      hold.unlock();
      PostOrFree(m_options.notify, m_options.endedMessage, kRecordPrintEnded, std::move(ended));
      continue;
    }
    // Copied under the lock, since Preview may overwrite m_preview while this one is being drawn.
    const PrintPreviewRequest request = m_preview;
    m_hasPreview = false;
    hold.unlock();
    RunPreview(drawer, request);
  }
}

void PrintWorker::RunPreview(PrintPageDrawer& drawer, const PrintPreviewRequest& request) {
  auto result = std::make_unique<PrintPreviewResult>();
  result->generation = request.generation;
  result->page = request.page;
  kit::GuardedRun([&] {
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
      // The selection lasts for this block, so the bitmap is out of the DC before it is handed on;
      // GDI does not allow a bitmap in two DCs at once.
      kit::CSelect selected(dc.Get(), bitmap.Get());
      RECT all = {0, 0, request.width, request.height};
      FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      const std::function<bool()> stop = [this] { return Stopping(); };
      if (!drawer.Draw(dc.Get(), request.page, request.rotation, place.page.target, request.kind, 0, stop))
        return;
    }
    // GDI batches its calls per thread; the flush makes sure the drawing has reached the bitmap's
    // bits before another thread reads them.
    GdiFlush();
    result->bitmap = std::move(bitmap);
  });
  // A failed or stopped preview posts nothing, unlike a job, whose end is reported either way.
  if (!result->bitmap || Stopping()) return;
  PostOrFree(m_options.notify, m_options.previewMessage, kRecordPrintPreview, std::move(result));
}

}  // namespace pdfengine
