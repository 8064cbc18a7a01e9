#include "split/InnerSplitWnd.h"

#include <string.h>

#include "ZvTrakLog.h"
#include "content/ReadTextFile.h"
#include "engine/TxtMessages.h"
#include "kit/Gdi.h"
#include "splitcore/SplitFont.h"

CInnerSplitWnd::CInnerSplitWnd(const SplitRequest& request, HANDLE stopEvent,
                               std::shared_ptr<CResultChannel> result)
    : m_request(request), m_stopEvent(stopEvent), m_result(std::move(result)) {}

CInnerSplitWnd::~CInnerSplitWnd() { DestroySplitWindow(); }

bool CInnerSplitWnd::CreateSplitWindow() {
  RECT rect = {0, 0, m_request.lineWidth, m_request.pageHeight};
  return Create(nullptr, &rect, nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_APPWINDOW | WS_EX_WINDOWEDGE) != nullptr;
}

void CInnerSplitWnd::DestroySplitWindow() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void CInnerSplitWnd::DoSplit() {
  TrakLog(L"#Start:DoSplit_start");
  // A memory DC of the screen measures as the window's DC does; the split needs no window
  // (making a top-level window on the task's thread cost about 50 ms of the first page).
  kit::CMemoryDC dc(nullptr);
  if (!dc) {
    TrakLog(L"#End:DoSplit_end ");
    return;
  }
  m_face = splitcore::ChooseSplitFace(dc.Get(), m_request.font.lfFaceName);
  splitcore::CSelectedSplitFont font(dc.Get(), m_request.fontSize, m_face);
  TEXTMETRICW metrics;
  if (!GetTextMetricsW(dc.Get(), &metrics)) memset(&metrics, 0, sizeof metrics);
  m_source = splitcore::PickWidthSource(metrics);

  std::unique_ptr<splitcore::CTextMeasurer> measurer(
      new splitcore::CTextMeasurer(dc.Get(), m_source));
  splitcore::CLineBreaker breaker(*measurer, m_request.lineWidth);
  splitcore::CPageAssembler pages(m_request.baseOffset, m_request.lastBlock,
                                  m_request.LinesPerPage(), *this);
  int length = 0;
  const bool finished = m_request.arrival ? SplitArriving(breaker, pages, &length)
                                          : SplitWhole(breaker, pages, &length);
  if (finished) {
    if (breaker.Measured() > 0)
      pages.Finish(length, breaker.LastLineEmpty());
    else
      pages.FinishEmpty();
  }
  TrakLog(L"#End:DoSplit_end ");
}

bool CInnerSplitWnd::SplitWhole(splitcore::CLineBreaker& breaker, splitcore::CPageAssembler& pages,
                                int* length) {
  CWString loaded;
  if (!m_request.path.IsEmpty()) ReadTextFile(m_request.path, loaded);
  const CWString& text = m_request.path.IsEmpty() ? m_request.text : loaded;
  *length = text.GetLength();
  return breaker.Run(text.GetString(), text.GetLength(), pages, m_stopEvent) ==
         splitcore::SplitOutcome::Finished;
}

bool CInnerSplitWnd::SplitArriving(splitcore::CLineBreaker& breaker,
                                   splitcore::CPageAssembler& pages, int* length) {
  CTextArrival& arrival = *m_request.arrival;
  // The split's text is the arrival's from the base offset on, read as the loader hands it
  // over (the UI thread's appends are not waited for); a part at a time, so that the UI
  // thread's appends never wait long for the text's shared lock.
  const int base = m_request.baseOffset;
  const int kPart = 256 * 1024;
  int done = 0;
  for (;;) {
    bool complete = false;
    const int available =
        arrival.WaitBeyond(base + done, m_request.arrivalGeneration, m_stopEvent, &complete);
    if (available < 0) return false;  // stopped, or the text started again
    while (base + done < available) {
      const int to = available - base - done > kPart ? done + kPart : available - base;
      const bool read = arrival.ReadHandedOver(
          base + done, base + to, m_request.arrivalGeneration,
          [&](const wchar_t* part, int first, int count) {
            return breaker.RunPart(part, first - base, count, pages, m_stopEvent) ==
                   splitcore::SplitOutcome::Finished;
          });
      if (!read) return false;
      done = to;
    }
    if (complete) break;
  }
  *length = done;
  return true;
}

bool CInnerSplitWnd::Deliver(PageBatch&& pages, bool final) {
  if (!m_result || !m_result->IsOpen()) return false;
  PageBatch* batch = NewPostedBatch(std::move(pages));
  TrakLog(L"Post message LAYOUT_RESULT");
  TrakLog(L"#Start:message_post_time");
  const bool posted = m_result->Post(LAYOUT_RESULT, reinterpret_cast<WPARAM>(batch), final ? 1 : 0);
  if (!posted) FreePostedBatch(batch);
  return posted;
}
