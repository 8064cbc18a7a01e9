#include "split/InnerSplitWnd.h"

#include <string.h>

#include "ZvTrakLog.h"
#include "content/ReadTextFile.h"
#include "engine/TxtMessages.h"
#include "kit/Gdi.h"
#include "split/SegmentWorkers.h"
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
  SplitEnd end;
  const bool finished = m_request.arrival ? SplitArriving(breaker, *measurer, pages, &end)
                                          : SplitWhole(breaker, pages, &end);
  if (finished) {
    if (end.measured)
      pages.Finish(end.length, end.lastLineEmpty);
    else
      pages.FinishEmpty();
  }
  TrakLog(L"#End:DoSplit_end ");
}

void CInnerSplitWnd::SetSegmentChars(int chars) { SegmentChars() = chars; }

int& CInnerSplitWnd::SegmentChars() {
  static int chars = 0;
  return chars;
}

bool CInnerSplitWnd::SplitWhole(splitcore::CLineBreaker& breaker, splitcore::CPageAssembler& pages,
                                SplitEnd* end) {
  CWString loaded;
  if (!m_request.path.IsEmpty()) ReadTextFile(m_request.path, loaded);
  const CWString& text = m_request.path.IsEmpty() ? m_request.text : loaded;
  const bool finished = breaker.Run(text.GetString(), text.GetLength(), pages, m_stopEvent) ==
                        splitcore::SplitOutcome::Finished;
  *end = SplitEnd{text.GetLength(), breaker.Measured() > 0, breaker.LastLineEmpty()};
  return finished;
}

// Passes line ends on and keeps the last one.
class CInnerSplitWnd::CLastEndSink : public splitcore::ILineSink {
 public:
  explicit CLastEndSink(splitcore::ILineSink& to) : m_to(to) {}
  bool AddLine(int index) override {
    m_last = index;
    return m_to.AddLine(index);
  }
  int Last() const { return m_last; }

 private:
  splitcore::ILineSink& m_to;
  int m_last = -1;
};

int CInnerSplitWnd::FindStretchStart(splitcore::CTextMeasurer& measurer, int* from, int to) {
  CTextArrival& arrival = *m_request.arrival;
  const int base = m_request.baseOffset;
  if (*from < 1 || *from >= to) return -1;
  int found = -1;
  wchar_t before = 0;
  const bool read = arrival.ReadHandedOver(
      base + *from - 1, base + to, m_request.arrivalGeneration,
      [&](const wchar_t* part, int first, int count) {
        for (int k = 0; k < count; ++k) {
          const wchar_t ch = part[k];
          const int at = first + k - base;
          if (at >= *from && before == L'\n' && ch != L'\r' && ch != L'\n') {
            int width = 0;
            measurer.Measure(&ch, 1, &width);
            if (width > 0) {
              found = at;
              return false;
            }
          }
          before = ch;
        }
        return true;
      });
  if (found >= 0) return found;
  // Looked at up to there: the next look starts where this one ended.
  if (read) *from = to;
  return -1;
}

bool CInnerSplitWnd::SplitArriving(splitcore::CLineBreaker& breaker,
                                   splitcore::CTextMeasurer& measurer,
                                   splitcore::CPageAssembler& pages, SplitEnd* end) {
  CTextArrival& arrival = *m_request.arrival;
  // The split's text is the arrival's from the base offset on, read as the loader hands it
  // over (the UI thread's appends are not waited for); a part at a time, so that the UI
  // thread's appends never wait long for the text's shared lock. The start of the book is
  // broken here, its pages handed on as they fill; a long book's later stretches are broken
  // on the segment workers meanwhile and taken in order.
  const int base = m_request.baseOffset;
  const int kPart = 256 * 1024;
  const int stretch = SegmentChars() > 0 ? SegmentChars() : kSegmentChars;
  const int threads = CSegmentWorkers::ThreadsForThisMachine();
  CLastEndSink sink(pages);
  int done = 0;
  int mainEnd = -1;  // where the stretches of the workers start, once found
  int lookFrom = stretch;
  for (;;) {
    bool complete = false;
    const int available =
        arrival.WaitBeyond(base + done, m_request.arrivalGeneration, m_stopEvent, &complete);
    if (available < 0) return false;  // stopped, or the text started again
    if (threads > 0 && mainEnd < 0 && available - base > lookFrom)
      mainEnd = FindStretchStart(measurer, &lookFrom, available - base);
    const int limit = mainEnd >= 0 ? mainEnd : available - base;
    while (done < limit) {
      const int to = limit - done > kPart ? done + kPart : limit;
      const bool read = arrival.ReadHandedOver(
          base + done, base + to, m_request.arrivalGeneration,
          [&](const wchar_t* part, int first, int count) {
            return breaker.RunPart(part, first - base, count, sink, m_stopEvent) ==
                   splitcore::SplitOutcome::Finished;
          });
      if (!read) return false;
      done = to;
    }
    if (mainEnd >= 0) break;
    if (complete) {
      *end = SplitEnd{done, breaker.Measured() > 0, breaker.LastLineEmpty()};
      return true;
    }
  }
  return SplitStretches(sink, mainEnd, threads, stretch, end);
}

bool CInnerSplitWnd::SplitStretches(CLastEndSink& sink, int from, int threads, int stretch,
                                    SplitEnd* end) {
  CTextArrival& arrival = *m_request.arrival;
  const int base = m_request.baseOffset;
  CSegmentWorkers::Setup setup;
  setup.arrival = m_request.arrival;
  setup.generation = m_request.arrivalGeneration;
  setup.lineWidth = m_request.lineWidth;
  setup.fontSize = m_request.fontSize;
  setup.face = m_face;
  setup.source = m_source;
  setup.stop = m_stopEvent;
  CSegmentWorkers workers(setup, threads);
  // Widths for the stretch starts, measured as the split measures.
  kit::CMemoryDC dc(nullptr);
  splitcore::CSelectedSplitFont font(dc.Get(), m_request.fontSize, m_face);
  splitcore::CTextMeasurer measurer(dc.Get(), m_source);
  std::deque<std::shared_ptr<SegmentJob>> jobs;
  const size_t inFlight = 2 * static_cast<size_t>(workers.Threads()) + 1;
  int next = from;           // where the next stretch starts
  int lookFrom = from + stretch;
  bool tail = false;         // the last stretch, to the end of the text, is given out
  int seen = base + from;    // characters handed over when last looked
  for (;;) {
    while (!tail && jobs.size() < inFlight) {
      bool complete = false;
      const int available =
          arrival.WaitBeyond(-1, m_request.arrivalGeneration, m_stopEvent, &complete);
      if (available < 0) return false;
      seen = available;
      int cut = available - base > lookFrom
                    ? FindStretchStart(measurer, &lookFrom, available - base)
                    : -1;
      if (cut < 0 && !complete) break;
      if (cut < 0) {
        cut = available - base;
        tail = true;
      }
      auto job = std::make_shared<SegmentJob>();
      job->from = base + next;
      job->to = base + cut;
      jobs.push_back(job);
      workers.Submit(job);
      next = cut;
      lookFrom = cut + stretch;
    }
    if (jobs.empty()) {
      // More text is needed to know where the next stretch ends.
      bool complete = false;
      if (arrival.WaitBeyond(seen, m_request.arrivalGeneration, m_stopEvent, &complete) < 0)
        return false;
      continue;
    }
    std::shared_ptr<SegmentJob> job = jobs.front();
    jobs.pop_front();
    // The line before a stretch ends at the LF before it, whether its breaker saw the end
    // (CR LF) or would have seen it at the stretch's first character.
    if (sink.Last() != job->from - 1 - base && !sink.AddLine(job->from - 1 - base)) return false;
    if (!workers.Wait(job) || !job->ok) return false;
    for (int e : job->ends)
      if (!sink.AddLine(e - base)) return false;
    if (tail && jobs.empty()) {
      *end = SplitEnd{job->to - base, true, job->lastLineEmpty};
      return true;
    }
  }
}
bool CInnerSplitWnd::Deliver(PageBatch&& pages, bool final) {
  if (!m_result || !m_result->IsOpen()) return false;
  PostedBatch batch = NewPostedBatch(std::move(pages));
  TrakLog(L"Post message LAYOUT_RESULT");
  TrakLog(L"#Start:message_post_time");
  const bool posted =
      m_result->Post(LAYOUT_RESULT, reinterpret_cast<WPARAM>(batch.get()), final ? 1 : 0);
  if (posted) batch.release();  // the window's now
  return posted;
}
