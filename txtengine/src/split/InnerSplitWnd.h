// One in-engine split on the split task's thread: it measures the request's text with the
// request's font on a memory DC of the screen, breaks it into lines and pages and posts the
// pages in batches (4 pages first, then 501 at a time) to the result window. The hidden
// window it can make is not needed for the split.
#pragma once

#include <memory>
#include <vector>

#include "split/ResultChannel.h"
#include "split/SplitRequest.h"
#include "splitcore/LineBreaker.h"
#include "splitcore/PageAssembler.h"
#include "winlayer/WindowObject.h"

class CInnerSplitWnd : public wl::CWindowObject, private splitcore::CPageAssembler::IBatchTarget {
 public:
  CInnerSplitWnd(const SplitRequest& request, HANDLE stopEvent,
                 std::shared_ptr<CResultChannel> result);
  ~CInnerSplitWnd() override;

  // A hidden top-level window of line width x page height.
  bool CreateSplitWindow();
  void DestroySplitWindow();

  // Measures and delivers the whole text, unless stopped or the result window goes.
  void DoSplit();

  // The face the split measured with, and the width source (for inspection).
  const CWString& MeasuredFace() const { return m_face; }
  splitcore::WidthSource MeasuredSource() const { return m_source; }

  // Characters of a stretch given to a segment worker (tests: a small value; 0 restores it).
  static void SetSegmentChars(int chars);

  WL_BEGIN_MSG_MAP(CInnerSplitWnd)
  WL_MESSAGE_HANDLER(WM_CREATE, AnswerOne)
  WL_MESSAGE_HANDLER(WM_DESTROY, AnswerOne)
  WL_MESSAGE_HANDLER(WM_USER + 1, AnswerOne)
  WL_END_MSG_MAP()

 private:
  LRESULT AnswerOne(UINT, WPARAM, LPARAM, BOOL&) { return 1; }

  class CLastEndSink;
  enum : int { kSegmentChars = 1 << 20 };
  // Where a split ended: the characters measured and its last line's state.
  struct SplitEnd {
    int length = 0;
    bool measured = false;
    bool lastLineEmpty = false;
  };
  static int& SegmentChars();

  // The request's whole text (or its file's) and the text that still arrives, measured into
  // pages; false when stopped or cut short.
  bool SplitWhole(splitcore::CLineBreaker& breaker, splitcore::CPageAssembler& pages, SplitEnd* end);
  bool SplitArriving(splitcore::CLineBreaker& breaker, splitcore::CTextMeasurer& measurer,
                     splitcore::CPageAssembler& pages, SplitEnd* end);
  // The stretches from `from` (split-relative) to the text's end on the segment workers, their
  // line ends passed to pages in order.
  bool SplitStretches(CLastEndSink& sink, int from, int threads, int stretch,
                      SplitEnd* end);
  // The first stretch start (split-relative) in [*from, to) of the text handed over, -1 when
  // there is none yet (*from then moves on to `to`).
  int FindStretchStart(splitcore::CTextMeasurer& measurer, int* from, int to);
  // Posts a batch to the result window; false once that is gone (the batch is freed).
  bool Deliver(PageBatch&& batch, bool final) override;

  SplitRequest m_request;
  HANDLE m_stopEvent;  // the task's, not owned
  std::shared_ptr<CResultChannel> m_result;
  CWString m_face;
  splitcore::WidthSource m_source = splitcore::WidthSource::Platform;
};
