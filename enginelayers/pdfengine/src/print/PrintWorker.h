// The thread that owns the document's print copy of the file (a PDFDoc of its own): print
// previews and one print job at a time. A preview waits as the one pending request (a newer one
// replaces it); a job's pages go out one after another, each with StartPage/EndPage. Thread,
// stop, outbox and guard are the engine's worker core (worker/WorkerCore.h): results (a
// preview's picture, to be handed on to the reader, and the end of a job) wait in the outbox
// until the window thread takes them at the worker's one message, and what is not taken goes
// with the worker (a picture deleted once, by its owner). A job stopped by the worker's end,
// or whose drawing throws, is aborted, its DC deleted once and its end reported.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/Gdi.h"
#include "library/PdfFile.h"
#include "print/PrintPlacement.h"
#include "print/PrintTarget.h"
#include "worker/WorkerCore.h"

class PDFDoc;

namespace pdfengine {

class PrintPageDrawer;

struct PrintPreviewRequest {
  int generation = 0;
  int page = 0;  // 0-based
  int rotation = 0;
  int kind = 1;
  PrinterCaps caps;
  int width = 0;
  int height = 0;
};

struct PrintPreviewResult {
  int generation = 0;
  int page = 0;  // 0-based
  kit::CBitmap bitmap;
};

struct PrintJob {
  std::unique_ptr<IPrintTarget> target;
  std::wstring name;
  int kind = 1;
  int rotation = 0;
  std::vector<int> pages;  // 0-based, in the order they print
};

struct PrintEnded {
  bool completed = false;
  int pagesPrinted = 0;
};

// One result of the worker, in the order made: a preview, or a job's end.
struct PrintResult {
  bool ended = false;
  PrintEnded end;              // when ended
  PrintPreviewResult preview;  // otherwise
};

class PrintWorker {
 public:
  struct Options {
    HWND notify = nullptr;  // gets `message` when results are waiting
    UINT message = 0;
  };

  // The worker's copy of the file is opened (or taken) on its thread, first thing.
  PrintWorker(PdfOpener open, const Options& options);
  ~PrintWorker();
  PrintWorker(const PrintWorker&) = delete;
  PrintWorker& operator=(const PrintWorker&) = delete;

  void Preview(const PrintPreviewRequest& request);
  // The waiting preview is dropped (one being drawn still comes; its generation tells).
  void CancelPreviews();
  // False (and the job freed here, its DC with it) while another job runs, or when the
  // worker's thread has ended on an error.
  bool Start(std::unique_ptr<PrintJob> job);
  std::vector<PrintResult> TakeResults() { return m_core.Take(); }
  // The worker's thread has ended on an error, or could not be made: it takes no work.
  bool Failed() const { return m_core.Failed() || !m_core.Started(); }

 private:
  using Core = WorkerCore<std::vector<PrintResult>>;
  void Run();
  void RunJob(PrintPageDrawer& drawer, PrintJob& job, PrintEnded* ended);
  void RunPreview(PrintPageDrawer& drawer, const PrintPreviewRequest& request);
  // The thread failed: a job it held ends, reported.
  void OnFailed();
  bool Stopping() const { return m_core.Stopping(); }

  PdfOpener m_open;
  std::unique_ptr<PDFDoc> m_doc;  // the worker thread's
  // Under the core's lock.
  bool m_hasPreview = false;
  PrintPreviewRequest m_preview;
  std::unique_ptr<PrintJob> m_job;
  bool m_jobRunning = false;
  Core m_core;  // last: its thread is joined before the rest goes
};

}  // namespace pdfengine
