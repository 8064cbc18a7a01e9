/*
 * Drives printing and previews through one queue of content requests. StartJob queues the first
 * page, PostNext asks the sink for the front entry, and OnContent draws the answer, queues the
 * job's next page and posts again until the sequence runs out. At most one page of a job is queued
 * at a time, so previews requested meanwhile are served between pages.
 */
#include "print/PrintJobRunner.h"

#include <utility>

CPrintPageSequence::CPrintPageSequence(std::vector<PrintRange> ranges) {
  for (PrintRange r : ranges) {
    // The start is clamped before the test: -2 to 3 becomes 1 to 3, while 5 to 2 and -3 to 0 are
    // dropped.
    if (r.from < 1) r.from = 1;
    if (r.to >= r.from) m_ranges.push_back(r);
  }
  if (!m_ranges.empty()) m_page = m_ranges.front().from;
}

bool CPrintPageSequence::Next(int* page, bool* newSequence) {
  if (AtEnd()) return false;
  const PrintRange& r = m_ranges[m_range];
  *page = m_page;
  *newSequence = m_page == r.from;
  // Tested before the increment, so a range ending at the largest int cannot overflow. Ranges 2-3
  // and 5-5 yield 2, 3, 5, with newSequence true for 2 and 5.
  if (m_page >= r.to) {
    if (++m_range < m_ranges.size()) m_page = m_ranges[m_range].from;
  } else {
    ++m_page;
  }
  return true;
}

CPrintJobRunner::~CPrintJobRunner() {
  // Aborts without calling OnJobEnded, so the sink hears nothing from a runner being destroyed.
  if (m_device) m_device->AbortDoc();
}

void CPrintJobRunner::StartJob(std::unique_ptr<IPrintDevice> device, const CWString& name,
                               std::vector<PrintRange> ranges) {
  if (m_device) {
    m_sink.OnJobEnded(E_PENDING);  // the running job goes on; this one is refused
    return;
  }
  if (!device || !device->Dc()) {
    m_sink.OnJobEnded(E_HANDLE);
    return;
  }
  if (!device->StartDoc(name)) {
    m_sink.OnJobEnded(E_FAIL);
    return;
  }
  m_device = std::move(device);
  m_sequence = CPrintPageSequence(std::move(ranges));
  // With no usable range this ends the document at once, and the job reports S_OK if EndDoc
  // succeeds.
  QueueNextPage();
  PostNext();
}

// Needs a running job, since the end of the sequence closes the document on m_device.
void CPrintJobRunner::QueueNextPage() {
  Wanted page;
  if (m_sequence.Next(&page.page, &page.newSequence)) {
    m_queue.push_back(std::move(page));
  } else {
    EndJob(m_device->EndDoc() ? S_OK : E_FAIL);
  }
}

void CPrintJobRunner::RequestThumbnail(kit::CCreatedDC dc, int page, int width, int height) {
  Wanted wanted;
  wanted.thumbnail = true;
  wanted.page = page;
  wanted.newSequence = true;
  wanted.dc = std::move(dc);
  wanted.width = width;
  wanted.height = height;
  m_queue.push_back(std::move(wanted));
  PostNext();
}

void CPrintJobRunner::PostNext() {
  while (!m_inFlight && !m_queue.empty()) {
    const Wanted& next = m_queue.front();
    // m_inFlight is set only after this returns, so the sink must deliver the content later; an
    // answer from inside the call would be ignored.
    if (m_sink.PostContentRequest(next.page, next.newSequence)) {
      m_inFlight = true;
      return;
    }
    // A preview that cannot be asked for is dropped; a page that cannot ends its job.
    bool wasPage = !next.thumbnail;
    // Destroys the entry that next refers to, which is why its kind was copied first.
    m_queue.pop_front();
    if (wasPage) EndJob(E_FAIL);
  }
}

void CPrintJobRunner::OnContent(std::unique_ptr<TxtPrintContentRecord> content) {
  if (!content || !m_inFlight || m_queue.empty()) return;
  if (content->firstPage != m_queue.front().page) return;  // not this request's answer
  // Taken off the queue before drawing, so that an EndJob below does not mistake the following
  // entry for one in flight.
  Wanted done = std::move(m_queue.front());
  m_queue.pop_front();
  m_inFlight = false;
  if (done.dropped) {
    // answered after its job ended or was cancelled
  } else if (done.thumbnail) {
    m_renderer.FillPage(*content);
    HBITMAP bitmap =
        done.dc ? m_renderer.RenderThumbnail(done.dc.Get(), done.width, done.height) : nullptr;
    done.dc.Reset();
    m_sink.PostThumbnail(bitmap, done.page);
  } else if (m_device) {
    if (!m_device->StartPage()) {
      EndJob(E_FAIL);
    } else {
      m_renderer.FillPage(*content);
      m_renderer.RenderPage(*m_device);
      if (!m_device->EndPage()) EndJob(E_FAIL);
      else QueueNextPage();
    }
  }
  PostNext();
}

void CPrintJobRunner::Cancel() {
  DropWaiting(true);
  if (m_device) EndJob(E_ABORT);
}

void CPrintJobRunner::DropWaiting(bool previewsToo) {
  for (auto it = m_queue.begin(); it != m_queue.end();) {
    if (!previewsToo && it->thumbnail) {
      ++it;
    } else if (m_inFlight && it == m_queue.begin()) {
      // The entry in flight is marked, not erased: its answer still has to be matched, and
      // PostNext must not ask again before then.
      it->dropped = true;
      it->dc.Reset();
      ++it;
    } else {
      it = m_queue.erase(it);
    }
  }
}

void CPrintJobRunner::EndJob(HRESULT result) {
  if (!m_device) return;
  if (FAILED(result)) m_device->AbortDoc();
  // Freed before the sink is told, so IsPrinting is already false inside OnJobEnded.
  m_device.reset();
  DropWaiting(false);  // pages still waiting belong to the job that ended
  m_sink.OnJobEnded(result);
}
