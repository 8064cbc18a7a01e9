// The base of the two page layouts that show a text document in the reading view's page
// document: the single-page strip (CTxtSinglePageHandler) and the spreads
// (CTxtDoublePageHandler). The view owns exactly one handler and talks to it only through
// these virtual operations; the document object calls some of them directly and the page
// store calls the ITxtPageLayout ones. The base holds what both layouts share: going to a
// character offset at once or once the layout has reached it, showing a search hit, text
// selection by mouse and its painting, hit testing, text colour and font family; and for the
// layouts, their template and split, their measures and text style, the first and the last
// page, the line elements of a page and the notices of scrolling and of the first show.
// UI thread only (split results arrive as window messages).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "IZQDocument.h"
#include "ZQPosition.h"
#include "WString.h"
#include "pages/TxtPageLines.h"
#include "pages/TxtPageView.h"
#include "pages/TxtPrintContent.h"
#include "pages/TxtSearchHit.h"
#include "pagestore/TxtPageDataBase.h"
#include "pagestore/TxtStoreLinks.h"
#include "split/SplitRequest.h"

class CSplitPageStrategyHandler;
class CTxtFullPageData;
class CTxtLinePageData;

// The template folder: the install folder followed by "\template", computed once.
CWString GetTemplateFolder();

class CTxtPageHandlerBase : public ISplitPageCallback,
                            public ITxtTextSource,
                            public ITxtSplitStarter,
                            public ITxtPageStoreEvents,
                            public ITxtPendingPosition {
 public:
  // The pending page that stands for "the last page, once the layout has finished".
  enum : int { kPendingLastPage = 0xFEFEFE };

  explicit CTxtPageHandlerBase(ITxtPageView* view);
  virtual ~CTxtPageHandlerBase();

  CTxtPageHandlerBase(const CTxtPageHandlerBase&) = delete;
  CTxtPageHandlerBase& operator=(const CTxtPageHandlerBase&) = delete;

  // ISplitPageCallback: the layouts hand the results to their store.
  void OnNotifyLayoutResult(std::vector<int>* pageEnds) override {}
  void OnNotifyLineBaseResult(PageBatch* batch, bool final) override {}
  // The split program ended on its own: the page-end store counts the book as split.
  void OnNotifyLayoutFinished() override;

  // 0 single, 1 double.
  virtual int GetPageMode() = 0;
  // Turns markup into the page's text; false when nothing readable came out.
  virtual bool HtmlToText(CWString& text) = 0;
  // Starts the page store on the text (fromFile: textOrPath is the file) with a saved table.
  virtual void BeginLayout(int fromFile, const CWString& textOrPath,
                           const std::vector<int>& savedEnds) = 0;
  virtual void FirstPage();
  // The last page, or kept pending while the layout runs.
  virtual void LastPage();
  virtual void PrevPage() = 0;
  virtual void NextPage() = 0;
  virtual void GotoPage(ZQPosition position) = 0;
  // Goes to the page of the offset, or keeps it pending until the layout reaches it.
  virtual void GotoOffset(int offset);
  virtual void OnZoomChanged(int percent) = 0;
  virtual int GetBaseZoom() { return 100; }
  virtual void OnKeyUp(int keyCode) {}
  virtual void OnKeyDown(int keyCode) {}
  virtual int GetCurrentPageEnd() = 0;
  // Shows a search hit (1) or not (0).
  virtual int ShowSearchHit(bool forward, bool matchCase, bool continuing, const SearchHit& hit,
                            bool wrapped);
  virtual void OnSize() {}
  // The page store's current page (what its last show request centred on).
  virtual int GetStorePage();
  virtual void GetDocumentExtent(int out[2]) = 0;
  virtual void GetScrollPos(int out[2]) = 0;
  virtual void SetScrollPos(int x, int y) = 0;
  virtual void LineUp() = 0;
  virtual void LineDown() = 0;
  virtual void ScrollLines(int n) = 0;
  virtual void GetPageSize(int out[2]) = 0;
  virtual void SetBackgroundImage(const CWString& path) = 0;
  virtual void OnColorChanged() = 0;
  virtual void OnBackColorChanged() = 0;
  virtual void SetTextColor(COLORREF colour);
  virtual void SetFontFamily(const CWString& face);
  // The new style lays the book out anew (Relayout).
  virtual void SetTextStyle(LOGFONTW style);
  virtual void OnDeskColorChanged() {}
  virtual void SetSelectMode(int mode) { m_selectMode = mode; }
  virtual int IsSelecting() { return m_selecting; }
  virtual void ApplySelectMode(int on) = 0;
  virtual void GetPosition(ZQPosition* out) = 0;
  virtual void GetReaderPosition(ZQPosition* out) { GetPosition(out); }
  // The position and the text of the first line in view (left as passed when there is none).
  virtual void GetPositionString(ZQPosition* out, CWString* excerpt) = 0;
  virtual void GotoPositionEx(int page, int offset, int fileIndex, int currentPos) = 0;
  // The template document has completed loading.
  virtual void OnDocumentReady() {}
  // The page store's count; -1 without a store.
  virtual int GetPageCount();
  virtual int GetDisplayPageCount() { return GetPageCount(); }
  // The end offset of a page of the store (0 outside its pages); -1 without a store.
  virtual int GetPageEndOffset(int page);
  virtual void OnSelectMouseMove(POINT point);
  virtual void OnSelectMouseUp() {}
  virtual void ClearSelection();
  virtual void ClearSearchHit();
  // Starts a selection at the point; false when there is no text there.
  virtual bool OnSelectMouseDown(POINT point);
  // An element hidden while the selection is measured, null for none.
  virtual pv::ElementPtr GetMarkerElement() { return nullptr; }
  // The page store's next split step.
  virtual void ContinueSplit();

  // The page store's roles: store events, pending position, split starter, text source.
  void RenderPages() override {}
  void PrintPageDataReady() override {}
  int ApplyPendingOffset() override;
  void OnLayoutFinished() override;
  void UpdateContentHeight() override {}
  void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                     bool lastBlock) override = 0;
  int GetPendingOffset() const override { return m_pendingOffset; }
  void SetPendingPositionOffset(int offset) override { m_pendingPosition.offset = offset; }
  const CWString& GetFullText() const override;
  HWND GetViewWindow() const override;

  // Printing (the single-page layout): the request is the handler's from here on.
  virtual void PreparePrintContent(std::unique_ptr<TxtPrintContentRequest>) {}
  virtual int StartPrint(HWND viewWindow) { return 0; }
  // Stops a print window that is still starting (or running) without waiting for its report.
  virtual void StopPrint() {}
  // True for the print window this layout's print task runs, and no other window.
  virtual bool IsOwnPrintWindow(HWND window) { return false; }
  virtual void ForgetPrintWindow() {}

  virtual pv::RangePtr GetAnchorRange() = 0;
  virtual pv::ElementPtr GetAnchorElement() = 0;
  // The page's text element under a client point, null for none.
  virtual pv::ElementPtr FindPageElement(POINT point) = 0;
  virtual void PaintSelection(const pv::RangePtr& range);
  virtual void GetAnchorRect(RECT* out);
  virtual void ClearSelectAll() {}
  virtual void SelectAllVisible() {}
  virtual void PaintSearchHit();
  virtual void ScrollRangeIntoView(const pv::RangePtr& range) {}
  virtual void GotoPageIfOther(ZQPosition position) { GotoPage(position); }
  // Narrows the range to the text of the current page(s).
  virtual void MoveRangeToCurrentPage(pv::RangePtr& range) { range.reset(); }
  // Makes the range the document's selection; the view's onselectstart lets exactly this one
  // through (IsSelecting).
  virtual void RunSelection(pv::RangePtr range);
  virtual bool IsSameScreen(int pageA, int pageB) = 0;

  // Takes the layout back to a new handler's state minus navigation; the layouts add theirs.
  virtual void Relayout();

  // The first page whose end is not below the offset, -1 when the offset lies past the last
  // page end.
  int FindPageOfOffset(int offset);
  pv::RangePtr GetSelectionRange() const { return m_selectionRange; }
  pv::RangePtr GetSearchHitRange() const { return m_hitRange; }
  void UnpaintSelection(const pv::RangePtr& range);
  void UnpaintSearchHit();
  // What lies under a screen point (ZQ_HIT_*).
  int HitTest(int x, int y);

  // Select-all: set by the document's SelectAll, cleared by the view.
  void SetSelectAll(int on) { m_selectAll = on; }
  int GetSelectAll() const { return m_selectAll; }
  bool IsDocumentReady() const { return m_documentReady; }
  bool IsLayoutRunning() const { return m_layoutRunning; }
  const ZQPosition& GetPendingPosition() const { return m_pendingPosition; }
  const CWString& GetTemplatePath() const { return m_templatePath; }
  CTxtPageDataBase* GetStore() const { return m_store.get(); }
  ITxtPageView* GetView() const { return m_view; }
  int GetLineHeight() const { return m_measures.lineHeight; }
  int GetTextAreaHeight() const { return m_measures.textAreaHeight; }
  int GetContentWidth() const { return m_contentWidth; }

 protected:
  // The first character of page p: 0 for page 1, else the end of p - 1 plus one.
  int PageStart(int page);
  // The store the key "Full" of [Intro] chooses: page ends (1) or line ends (else).
  void MakeStore();
  // The hit, selection, pending and readiness state of a new handler.
  void ResetBaseState();
  // While the layout runs, the last page is kept pending until it ends (true); false once
  // the layout has ended.
  bool KeepLastPagePending();
  // A newer navigation request: a last page still waiting for the layout's end is dropped, so
  // the view stays where the reader went.
  void DropPendingLastPage();
  // The open's first show of a page (the view's TakeFirstShow), remembered so that the step
  // writing it (a render of spreads; a batch or a page change of the strip, once scrolled)
  // paints it at its end: the rest of the split's messages, queued before the paint, would
  // otherwise keep the first page from the screen.
  bool TakeFirstShow();
  void PaintFirstPage();
  // TakeFirstShow, and when it was the first show the open statistics to the notifier.
  void ReportFirstShow();

  // A layout's constructor: the template (a name such as L"\\index.htm") it loads, its store
  // and its split.
  void LoadTemplate(const wchar_t* name);
  // Starts the split of the text with the layout's measures and text style.
  void StartSplit(const CWString& textOrPath, int baseOffset, bool fromFile, bool lastBlock);

  // The texts of a page of either store.
  std::vector<CWString> LinesOfPage(CTxtLinePageData& store, int page);
  CWString TextOfPage(CTxtFullPageData& store, int page);
  // The index-th line element of a page element (its id followed by m_lineIdFormat), made
  // when it is not there; null without a document.
  pv::ElementPtr GetLineDiv(const pv::ElementPtr& parent, int index);
  // The lines into the first line elements, the rest up to lineCount emptied.
  void WriteLines(const pv::ElementPtr& parent, const std::vector<CWString>& lines,
                  int lineCount);

  // The view's zoom, 100 when it has none.
  int UsableZoom();
  // The view's client height in document pixels.
  int ClientHeightUnzoomed();
  // The body's scroll position (0, 0 without a body); false without one.
  bool ReadBodyScroll(int out[2]);
  // OnScrollPosChanged of document pixels (x, y), zoomed.
  void ReportScrollPos(int x, int y);
  // The horizontal scroll while a selection is dragged: 10 px back when the point is left of
  // the anchor's left edge (minus 10), 10 px on when the cursor is within 10 px of the
  // client's right edge.
  int DragScrollX(POINT point, int anchorLeft, int x);
  // The position of a page: its first character (the end of the page before plus one).
  void FillPosition(ZQPosition* out, int page);

  int m_lastHitPage = -1;
  CWString m_searchText;
  int m_hitOffset = 0;
  int m_selecting = 0;
  int m_selectMode = 0;
  int m_pendingOffset = -1;
  CWString m_templatePath;
  ITxtPageView* m_view;  // not owned: the view owns the handler
  pv::RangePtr m_hitRange;
  pv::RangePtr m_selectionRange;
  ZQPosition m_pendingPosition = {-1, 0, 0, 0};
  bool m_documentReady = false;
  std::unique_ptr<CTxtPageDataBase> m_store;
  bool m_layoutRunning = true;
  COLORREF m_textColor = static_cast<COLORREF>(-1);
  int m_selectAll = 0;
  bool m_firstPagePaint = false;

  // What the layouts hold alike.
  std::unique_ptr<CSplitPageStrategyHandler> m_splitHandler;
  txtpages::LineMeasures m_measures;
  int m_contentWidth = 0;
  LOGFONTW m_textStyle;
  pv::RangePtr m_anchorRange;
  const wchar_t* m_lineIdFormat = L"%d";  // a line element's id after its page's id
};
