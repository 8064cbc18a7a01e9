// The print window's work as a state machine, apart from its window and browser: the pages of
// a job in the order of its ranges, previews asked for in between, one content request in
// flight at a time (the layout answers one request at a time; a second would replace the
// first), each answer matched to the request it belongs to, so a preview's content never
// becomes a printed page and a page's content never a preview.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <vector>

#include "WString.h"
#include "kit/Gdi.h"
#include "pages/TxtPrintContent.h"
#include "print/PrintDevice.h"
#include "print/PrintRecords.h"

// The pages of ranges in the order given; inverted ranges and pages below 1 are left out.
class CPrintPageSequence {
 public:
  CPrintPageSequence() = default;
  explicit CPrintPageSequence(std::vector<PrintRange> ranges);
  // The next page and whether it opens its range; false at the end.
  bool Next(int* page, bool* newSequence);
  bool AtEnd() const { return m_range >= m_ranges.size(); }

 private:
  std::vector<PrintRange> m_ranges;
  size_t m_range = 0;
  int m_page = 0;  // the next page of the current range
};

// Where the runner's requests and results go (the view's window in the product).
class IPrintRunnerSink {
 public:
  virtual ~IPrintRunnerSink() = default;
  // Asks for the content of page; false when it could not be asked (the job ends).
  virtual bool PostContentRequest(int page, bool newSequence) = 0;
  // A finished preview; the sink owns the bitmap (null when none could be drawn).
  virtual void PostThumbnail(HBITMAP bitmap, int page) = 0;
  // The job has ended: S_OK when every page was printed.
  virtual void OnJobEnded(HRESULT result) = 0;
};

// Draws content (the print browser in the product).
class IPrintPageRenderer {
 public:
  virtual ~IPrintPageRenderer() = default;
  virtual void FillPage(const TxtPrintContentRecord& content) = 0;
  virtual void RenderPage(IPrintDevice& device) = 0;
  // A width x height 32-bpp DIB section for the preview; dc is the request's memory DC.
  virtual HBITMAP RenderThumbnail(HDC dc, int width, int height) = 0;
};

class CPrintJobRunner {
 public:
  CPrintJobRunner(IPrintRunnerSink& sink, IPrintPageRenderer& renderer)
      : m_sink(sink), m_renderer(renderer) {}
  ~CPrintJobRunner();

  // Starts a job on device. A missing device, a device that cannot start its document or a
  // job already running ends it at once with an error (OnJobEnded); the device is freed
  // when the job ends either way.
  void StartJob(std::unique_ptr<IPrintDevice> device, const CWString& name,
                std::vector<PrintRange> ranges);
  void RequestThumbnail(kit::CCreatedDC dc, int page, int width, int height);
  // The answer to the request in flight; an answer to no request is dropped.
  void OnContent(std::unique_ptr<TxtPrintContentRecord> content);
  // Ends a running job (E_ABORT) and drops the previews still waiting.
  void Cancel();

  bool IsPrinting() const { return m_device != nullptr; }
  bool IsWaiting() const { return m_inFlight; }

 private:
  struct Wanted {
    bool thumbnail = false;
    int page = 0;
    bool newSequence = false;
    bool dropped = false;  // its answer is still awaited but no longer used
    kit::CCreatedDC dc;
    int width = 0;
    int height = 0;
  };
  void QueueNextPage();
  void PostNext();
  void EndJob(HRESULT result);
  void DropWaiting(bool previewsToo);

  IPrintRunnerSink& m_sink;
  IPrintPageRenderer& m_renderer;
  std::unique_ptr<IPrintDevice> m_device;
  CPrintPageSequence m_sequence;
  std::deque<Wanted> m_queue;  // front is in flight when m_inFlight
  bool m_inFlight = false;
};
