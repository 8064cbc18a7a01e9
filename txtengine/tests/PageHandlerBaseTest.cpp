// The page handler base: finding pages by offset, pending offsets and the pending last page,
// the event dispatch object, and the base's answers without a document.
#include <gtest/gtest.h>

#include <vector>

#include "FakeTxtPageView.h"
#include "TxtTestSupport.h"
#include "pages/FunctionObject.h"
#include "pages/TxtPageHandlerBase.h"

namespace {

// A layout whose pages are a fixed table of ends; it records where it was sent.
class ProbeHandler : public CTxtPageHandlerBase {
 public:
  explicit ProbeHandler(ITxtPageView* view) : CTxtPageHandlerBase(view) {}

  std::vector<int> ends;  // page p ends at ends[p - 1]
  std::vector<int> gotoPages;
  int lastPages = 0;
  std::vector<int> offsetRequests;

  // Writes the base's own flag directly, so a test decides when the layout counts as ready.
  // GotoOffset consults that state before it tries to go anywhere.
  void SetReady(bool ready) { m_documentReady = ready; }
  void SetPendingPage(int page) { m_pendingPosition.page = page; }

  int GetPageCount() override { return static_cast<int>(ends.size()); }
  int GetPageEndOffset(int page) override {
    // Pages count from 1 and the table from 0. With ends {9, 19}, page 2 gives 19, while pages 0
    // and 3 give -1 instead of reading outside the vector.
    return page >= 1 && page <= GetPageCount() ? ends[page - 1] : -1;
  }
  int GetPageMode() override { return 0; }
  bool HtmlToText(CWString&) override { return false; }
  void BeginLayout(int, const CWString&, const std::vector<int>&) override {}
  void FirstPage() override {}
  // Only counts, so a test can tell whether the base asked for the last page and how often.
  void LastPage() override { ++lastPages; }
  void PrevPage() override {}
  void NextPage() override {}
  // Keeps the page alone. GotoOffset and ApplyPendingOffset arrive here once the base has turned
  // the offset into a page, so this list shows the result of that lookup.
  void GotoPage(ZQPosition position) override { gotoPages.push_back(position.page); }
  void OnZoomChanged(int) override {}
  int GetCurrentPageEnd() override { return 0; }
  void GetDocumentExtent(int out[2]) override { out[0] = out[1] = 0; }
  void GetScrollPos(int out[2]) override { out[0] = out[1] = 0; }
  void SetScrollPos(int, int) override {}
  void LineUp() override {}
  void LineDown() override {}
  void ScrollLines(int) override {}
  void GetPageSize(int out[2]) override { out[0] = out[1] = 0; }
  void SetBackgroundImage(const CWString&) override {}
  void OnColorChanged() override {}
  void OnBackColorChanged() override {}
  void SetTextStyle(LOGFONTW) override {}
  void ApplySelectMode(int) override {}
  void GetPosition(ZQPosition* out) override { *out = {1, 0, 0, 0}; }
  void GetPositionString(ZQPosition* out, CWString*) override { GetPosition(out); }
  void GotoPositionEx(int, int, int, int) override {}
  void FireSplitPage(const CWString&, int, bool, bool) override {}
  pv::RangePtr GetAnchorRange() override { return nullptr; }
  pv::ElementPtr GetAnchorElement() override { return nullptr; }
  pv::ElementPtr FindPageElement(POINT) override { return nullptr; }
  bool IsSameScreen(int a, int b) override { return a == b; }
};

// Ends are inclusive: offset 9 is still on page 1 and 10 opens page 2. Page 4 holds the single
// offset 30, and 31 lies past the last end, so it has no page.
TEST(PageHandlerBase, FindPageOfOffsetIsTheFirstPageNotEndingBeforeIt) {
  FakeTxtPageView view;
  ProbeHandler handler(&view);
  handler.ends = {9, 19, 29, 30};
  const struct {
    int offset;
    int page;
  } cases[] = {
      {0, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {29, 3}, {30, 4}, {31, -1}, {1000, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.page, handler.FindPageOfOffset(c.offset)) << c.offset;
  // With no pages even offset 0 has no page; the search must cope with an empty table.
  handler.ends.clear();
  EXPECT_EQ(-1, handler.FindPageOfOffset(0));
}

TEST(PageHandlerBase, GotoOffsetWaitsForTheLayoutThenApplyGoesThereOnce) {
  FakeTxtPageView view;
  ProbeHandler handler(&view);
  handler.ends = {9, 19};
  // Not ready: only remembered.
  handler.GotoOffset(15);
  EXPECT_TRUE(handler.gotoPages.empty());
  EXPECT_EQ(15, handler.GetPendingOffset());
  // The offset is remembered apart from the pending position, whose page stays at -1.
  EXPECT_EQ(-1, handler.GetPendingPosition().page);
  // Ready and laid out that far: at once.
  handler.SetReady(true);
  handler.GotoOffset(12);
  // Offset 12 is past the first end, 9, but not past the second, 19, so it becomes page 2.
  EXPECT_EQ((std::vector<int>{2}), handler.gotoPages);
  // Beyond the layout: pending until the pages exist.
  handler.GotoOffset(25);
  EXPECT_EQ(25, handler.GetPendingOffset());
  // No page reaches 25 yet, so nothing is gone to and the answer is 0. The request is dropped all
  // the same, which is why the offset has to be requested again below before the third page is
  // added.
  EXPECT_EQ(0, handler.ApplyPendingOffset());
  EXPECT_EQ(-1, handler.GetPendingOffset());
  handler.GotoOffset(25);
  handler.ends.push_back(29);
  // The new page covers 20 to 29, so 25 now resolves to page 3 and the call answers 1.
  EXPECT_EQ(1, handler.ApplyPendingOffset());
  EXPECT_EQ((std::vector<int>{2, 3}), handler.gotoPages);
  EXPECT_EQ(-1, handler.GetPendingOffset());
  // The successful call used up the request, so a repeat answers 0 and adds no entry to the
  // recorded pages.
  EXPECT_EQ(0, handler.ApplyPendingOffset());
  EXPECT_EQ(2u, handler.gotoPages.size());
}

TEST(PageHandlerBase, LastPageRequestedDuringTheLayoutRunsWhenItFinishes) {
  FakeTxtPageView view;
  ProbeHandler handler(&view);
  // A new handler counts as still laying out, though no layout was begun; OnLayoutFinished is what
  // ends that state.
  EXPECT_TRUE(handler.IsLayoutRunning());
  handler.SetPendingPage(CTxtPageHandlerBase::kPendingLastPage);
  handler.OnLayoutFinished();
  EXPECT_FALSE(handler.IsLayoutRunning());
  EXPECT_EQ(1, handler.lastPages);
  EXPECT_EQ(-1, handler.GetPendingPosition().page);
  // An ordinary page number is cleared at the end of the layout too, but must not be taken for the
  // last-page mark: the count stays at 1.
  handler.SetPendingPage(7);
  handler.OnLayoutFinished();
  EXPECT_EQ(1, handler.lastPages);
  EXPECT_EQ(-1, handler.GetPendingPosition().page);
}

TEST(PageHandlerBase, WithoutADocumentNothingIsShownOrHit) {
  FakeTxtPageView view;
  ProbeHandler handler(&view);
  SearchHit none;
  none.page = -1;
  none.text = L"x";
  EXPECT_EQ(0, handler.ShowSearchHit(true, false, false, none, false));
  SearchHit hit;
  // This hit names a real page number, unlike the one before, yet the answer is still 0 because
  // there is no document to show it in.
  hit.page = 1;
  hit.text = L"x";
  EXPECT_EQ(0, handler.ShowSearchHit(true, false, false, hit, false));
  EXPECT_EQ(ZQ_HIT_NOTHING, handler.HitTest(10, 10));
  // Select-all takes precedence over the missing document: the same point that hit nothing before
  // now reports the selection.
  handler.SetSelectAll(1);
  EXPECT_EQ(ZQ_HIT_SELECTION, handler.HitTest(10, 10));
  EXPECT_FALSE(handler.OnSelectMouseDown(POINT{1, 1}));
}

struct Sink {
  std::vector<int> calls;
  void Hit(int data, VARIANT*) { calls.push_back(data); }
};

TEST(FunctionObject, InvokesItsOwnerForDispatchZeroUntilCutLoose) {
  Sink sink;
  // The test holds the reference that comes with Create and gives it back in the last line.
  CFunctionObject<Sink>* object = CFunctionObject<Sink>::Create(&sink, &Sink::Hit, 42);
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
  IUnknown* unknown = nullptr;
  ASSERT_EQ(S_OK, object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
  // A non-null start value proves that a refused interface clears the caller's pointer instead of
  // leaving it as it was.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IClassFactory, &other));
  EXPECT_EQ(nullptr, other);
  DISPPARAMS none = {};
  EXPECT_EQ(S_OK, dispatch->Invoke(0, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                                   nullptr));
  // Another dispatch id also succeeds but does not reach the sink. The two recorded calls come
  // from id 0 and from the handler below.
  EXPECT_EQ(S_OK, dispatch->Invoke(5, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                                   nullptr));
  pv::DomEventHandler handler = object->AsHandler();
  handler(pv::CDomEvent());
  EXPECT_EQ((std::vector<int>{42, 42}), sink.calls);
  // With its owner gone the object stays alive and callable, but the handler no longer reaches the
  // sink.
  object->SetOwner(nullptr);
  handler(pv::CDomEvent());
  EXPECT_EQ(2u, sink.calls.size());
  unknown->Release();
  dispatch->Release();
  // The handler is emptied before the final count, so that it cannot keep the object alive.
  handler = nullptr;
  // Zero shows that each reference taken above, including those from the two successful
  // QueryInterface calls, has been returned.
  EXPECT_EQ(0u, object->Release());
}

}  // namespace
