// The thread that owns the document's print copy of the file (a PDFDoc of its own): print
// previews and one print job at a time. A preview waits as the one pending request (a newer one
// replaces it); a job's pages go out one after another, each with StartPage/EndPage. Results
// go back to the view window as records in posted messages, taken only when this module
// issued them (winlayer/PostedRecords.h): a preview's picture (handed on to the reader) and the
// end of a job. A job stopped by the worker's end is aborted and its DC deleted once.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/Gdi.h"
#include "library/PdfFile.h"
#include "print/PrintPlacement.h"
#include "print/PrintTarget.h"
#include "kit/Threads.h"

class PDFDoc;

namespace pdfengine {

class PrintPageDrawer;

// Record kinds of this module's print messages.
enum : int { kRecordPrintPreview = 1, kRecordPrintEnded = 2 };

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

class PrintWorker {
 public:
  struct Options {
    HWND notify = nullptr;
    UINT previewMessage = 0;  // wParam a PrintPreviewResult
    UINT endedMessage = 0;    // wParam a PrintEnded
  };

  // The worker's copy of the file is opened (or taken) on its thread, first thing.
  PrintWorker(PdfOpener open, const Options& options);
  ~PrintWorker();
  PrintWorker(const PrintWorker&) = delete;
  PrintWorker& operator=(const PrintWorker&) = delete;

  void Preview(const PrintPreviewRequest& request);
  // The waiting preview is dropped (one being drawn still comes; its generation tells).
  void CancelPreviews();
  // False (and the job freed here, its DC with it) while another job runs.
  bool Start(std::unique_ptr<PrintJob> job);

 private:
  void Run();
  void RunPreview(PrintPageDrawer& drawer, const PrintPreviewRequest& request);
  bool Stopping() const { return m_stop.load(); }

  PdfOpener m_open;
  std::unique_ptr<PDFDoc> m_doc;  // the worker thread's
  Options m_options;
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::atomic<bool> m_stop{false};
  bool m_hasPreview = false;
  PrintPreviewRequest m_preview;
  std::unique_ptr<PrintJob> m_job;
  bool m_jobRunning = false;
  kit::CJoinedThread m_thread;
};

}  // namespace pdfengine
