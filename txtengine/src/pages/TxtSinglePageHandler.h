// The single-page layout: the whole book as one vertical strip of pages, 757 px wide, each
// page 1035 px tall in document coordinates, shown through a few page slots (the current page
// and its neighbours) in the template "temp.htm". The view's scroll position runs over the
// whole strip; only a change of the current page re-renders slots. Slot n begins at
// (n - 1) x 1038 px in the page document (3 px separators).
#pragma once

#include <memory>
#include <vector>

#include "pages/FunctionObject.h"
#include "pages/TxtPageHandlerBase.h"
#include "pages/TxtPageLines.h"
#include "pagestore/TxtPageRender.h"
#include "split/SplitPageStrategy.h"

class CPrintPageStrategyHandler;

class CTxtSinglePageHandler : public CTxtPageHandlerBase, public ISinglePageRender {
 public:
  enum : int {
    kPagePitch = 1035,  // document px per page
    kSlotPitch = 1038,  // page document px per slot (page and separator)
    kDocumentWidth = 757,
    kTextTop = 40,  // the text's top inset inside Div
  };

  // One group of page elements; any may be null.
  struct PageSlot {
    int number = 0;
    pv::ElementPtr divBg, div, divContent, divPage;
    pv::ElementPtr separator;  // null for slot 1
  };

  enum class SlotPart { kSeparator, kDivBg, kDiv, kDivContent, kDivPage };
  // The cssText StyleSlot gives a slot's element.
  static CWString SlotCssText(SlotPart part, COLORREF deskColour, COLORREF pageColour);

  explicit CTxtSinglePageHandler(ITxtPageView* view);
  ~CTxtSinglePageHandler() override;

  // The monitor height the layout assumes (0: the monitor of the view window).
  void SetMonitorHeight(int pixels) { m_monitorHeight = pixels; }

  // ISplitPageCallback
  void OnNotifyLayoutResult(std::vector<int>* pageEnds) override;
  void OnNotifyLineBaseResult(PageBatch* batch, bool final) override;

  int GetPageMode() override { return 0; }
  bool HtmlToText(CWString& text) override;
  void BeginLayout(int fromFile, const CWString& textOrPath,
                   const std::vector<int>& savedEnds) override;
  void PrevPage() override;
  void NextPage() override;
  void GotoPage(ZQPosition position) override;
  void GotoOffset(int offset) override;
  void OnZoomChanged(int percent) override;
  int GetCurrentPageEnd() override { return GetPageEndOffset(m_currentPage); }
  int ShowSearchHit(bool forward, bool matchCase, bool continuing, const SearchHit& hit,
                    bool wrapped) override;
  void GetDocumentExtent(int out[2]) override;
  void GetScrollPos(int out[2]) override;
  void SetScrollPos(int x, int y) override;
  void LineUp() override;
  void LineDown() override;
  void ScrollLines(int n) override;
  void GetPageSize(int out[2]) override;
  void SetBackgroundImage(const CWString& path) override { ApplyStyles(); }
  void OnColorChanged() override { ApplyStyles(); }
  void OnBackColorChanged() override { ApplyStyles(); }
  void OnDeskColorChanged() override { ApplyStyles(); }
  void ApplySelectMode(int on) override;
  void GetPosition(ZQPosition* out) override;
  void GetPositionString(ZQPosition* out, CWString* excerpt) override;
  void GotoPositionEx(int page, int offset, int fileIndex, int currentPos) override;
  void OnDocumentReady() override;
  void OnSelectMouseMove(POINT point) override;
  void OnSelectMouseUp() override;
  bool OnSelectMouseDown(POINT point) override;

  // Store events and split starter.
  void RenderPages() override;
  void PrintPageDataReady() override;
  void UpdateContentHeight() override;
  void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                     bool lastBlock) override;

  void PreparePrintContent(std::unique_ptr<TxtPrintContentRequest> request) override;
  int StartPrint(HWND viewWindow) override;
  void StopPrint() override;
  bool IsOwnPrintWindow(HWND window) override;
  void ForgetPrintWindow() override;

  pv::RangePtr GetAnchorRange() override;
  pv::ElementPtr GetAnchorElement() override;
  pv::ElementPtr FindPageElement(POINT point) override;
  void ClearSelectAll() override;
  void SelectAllVisible() override;
  void ScrollRangeIntoView(const pv::RangePtr& range) override;
  void GotoPageIfOther(ZQPosition position) override;
  void MoveRangeToCurrentPage(pv::RangePtr& range) override;
  bool IsSameScreen(int pageA, int pageB) override { return pageA == pageB; }

  // ISinglePageRender
  void ShowPage(int page, CTxtLinePageData& store) override;
  void ShowPage(int page, CTxtFullPageData& store) override;
  void AddPrintPage(int page, CTxtLinePageData& store) override;

  // The slot that shows page p around the current page.
  int SlotOfPage(int page) const;
  // The page at document y (1 when the book has no such page); moves the current page there.
  int PageFromY(int y);
  // The page PageFromY finds for y among count pages, without moving.
  static int FindPageAtY(int y, int count);
  // The scroll position in document coordinates, read from the body.
  void ReadScroll(int out[2]);
  // Measures the line height and text area in slot 1; false when nothing can be laid out.
  bool MeasureLines();
  // Takes the layout back to a new handler's state minus navigation: every slot it made goes.
  void Relayout() override;
  void CollectPrintStyles();

  int GetCurrentPage() const { return m_currentPage; }
  int GetDocumentHeight() const { return m_documentHeight; }
  const std::vector<PageSlot>& GetSlots() const { return m_slots; }
  const std::vector<int>& GetShownPages() const { return m_shownPages; }
  const TxtPrintContentRecord* GetPrintRecord() const { return m_printRecord.get(); }
  bool IsPrinting() const { return m_printing != 0; }
  CPrintPageStrategyHandler* GetPrintHandler() const { return m_printHandler.get(); }

 private:
  void SetCurrentPage(int page);
  // The pages a show request for the current page p lists.
  static std::vector<int> ShowListFor(int page);
  PageSlot GetSlot(int n);
  PageSlot GetSlotForPage(int page) { return GetSlot(SlotOfPage(page)); }
  // The slot record of slot n when it exists, without making it.
  const PageSlot* FindSlot(int n) const;
  PageSlot CreateSlot(int n);
  void StyleSlot(const PageSlot& slot);
  void ApplyStyles();
  void ReportExtentAndScroll();
  // The document height of the pages there are; true when it changed (then reported).
  bool SetContentHeight();
  int CharOffsetInElement(const pv::ElementPtr& element, const pv::RangePtr& range);
  int PageOfElement(const pv::ElementPtr& element);
  pv::RangePtr BuildRange(const pv::ElementPtr& element, int a, int b);
  bool IsTallMonitor();
  void WriteLabel(const PageSlot& slot, int page);
  void RestoreSelection(const PageSlot& slot, int page);
  void PageShown(int page);
  // Event hooks: the body's scroll, a page's mouse press or release.
  void OnBodyScroll(int data, VARIANT* result);
  void OnContentClick(int data, VARIANT* result);
  // Scrolls the strip to (x, y) and follows with the current page: what SetScrollPos does for
  // a request, for the strip's own moves (its scroll events, a zoom) that are none.
  void MoveStrip(int x, int y);
  void Hook(const pv::ElementPtr& element, bool scroll);
  void UnhookAll();

  typedef CFunctionObject<CTxtSinglePageHandler> EventObject;
  struct HookRecord {
    pv::ElementPtr element;
    bool scroll;
    wl::CComRef<EventObject> object;
  };

  std::unique_ptr<CPrintPageStrategyHandler> m_printHandler;
  std::unique_ptr<TxtPrintContentRequest> m_printRequest;
  std::unique_ptr<TxtPrintContentRecord> m_printRecord;
  int m_documentHeight = 0;
  int m_currentPage = 1;
  int m_anchorPage = 0;
  int m_anchorDistance = 0;
  int m_selectionStart = 0;
  int m_selectionEnd = 0;
  std::vector<PageSlot> m_slots;
  std::vector<int> m_shownPages;
  int m_scrollX = 0;
  int m_scrollY = 0;
  int m_hitPage = 0;
  int m_hitStart = 0;
  int m_hitEnd = 0;
  int m_printing = 0;
  int m_monitorHeight = 0;
  std::vector<HookRecord> m_hooks;
};
