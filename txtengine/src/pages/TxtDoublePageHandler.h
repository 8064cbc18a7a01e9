// The double-page layout: the book as spreads of two facing pages in the template
// "index.htm", an odd page on the left and the next even page on the right. Turning moves by
// whole spreads; the view reports a fixed document of 902 x 597 px, which the page view
// scrolls by itself when zoomed.
#pragma once

#include <memory>
#include <vector>

#include "pages/TxtPageHandlerBase.h"
#include "pages/TxtPageLines.h"
#include "pagestore/TxtPageRender.h"
#include "split/SplitPageStrategy.h"

class CTxtDoublePageHandler : public CTxtPageHandlerBase, public IDoublePageRender {
 public:
  enum : int { kSpreadWidth = 902, kSpreadHeight = 597 };

  // The text style.background of the element "drag" gets for a page colour and an image path.
  static CWString SpreadBackground(COLORREF pageColour, const CWString& imagePath);
  // The left page of the spread that holds page p.
  static int LeftPageOf(int page) { return page % 2 ? page : page - 1; }

  explicit CTxtDoublePageHandler(ITxtPageView* view);
  ~CTxtDoublePageHandler() override;

  // ISplitPageCallback
  void OnNotifyLayoutResult(std::vector<int>* pageEnds) override;
  void OnNotifyLineBaseResult(PageBatch* batch, bool final) override;

  int GetPageMode() override { return 1; }
  bool HtmlToText(CWString& text) override;
  void BeginLayout(int fromFile, const CWString& textOrPath,
                   const std::vector<int>& savedEnds) override;
  void PrevPage() override;
  void NextPage() override;
  void GotoPage(ZQPosition position) override;
  void OnZoomChanged(int percent) override;
  void OnKeyUp(int keyCode) override;
  void OnKeyDown(int keyCode) override;
  int GetCurrentPageEnd() override { return GetPageEndOffset(m_leftPage); }
  void GetDocumentExtent(int out[2]) override;
  void GetScrollPos(int out[2]) override;
  void SetScrollPos(int x, int y) override;
  void LineUp() override { PrevPage(); }
  void LineDown() override { NextPage(); }
  void ScrollLines(int n) override;
  void GetPageSize(int out[2]) override;
  void SetBackgroundImage(const CWString& path) override;
  void OnColorChanged() override { StyleSpread(); }
  void OnBackColorChanged() override { StyleSpread(); }
  void ApplySelectMode(int on) override;
  void GetPosition(ZQPosition* out) override;
  void GetPositionString(ZQPosition* out, CWString* excerpt) override;
  void GotoPositionEx(int page, int offset, int fileIndex, int currentPos) override;
  void OnDocumentReady() override;
  int GetDisplayPageCount() override;
  void OnSelectMouseMove(POINT point) override;
  bool OnSelectMouseDown(POINT point) override;

  void RenderPages() override;
  void FireSplitPage(const CWString& textOrPath, int baseOffset, bool fromFile,
                     bool lastBlock) override;

  pv::RangePtr GetAnchorRange() override { return m_anchorRange; }
  pv::ElementPtr GetAnchorElement() override { return m_anchorElement; }
  pv::ElementPtr FindPageElement(POINT point) override;
  void GetAnchorRect(RECT* out) override;
  void ClearSelectAll() override;
  void SelectAllVisible() override;
  void MoveRangeToCurrentPage(pv::RangePtr& range) override;
  bool IsSameScreen(int pageA, int pageB) override { return (pageA + 1) / 2 == (pageB + 1) / 2; }

  // IDoublePageRender
  void ShowPage(int page, CTxtLinePageData& store) override;
  void ShowPage(int page, CTxtFullPageData& store) override;

  // Measures the line height and text area on the left page; false when no line fits.
  bool MeasureLines();
  void Relayout() override;
  void StyleSpread();

  int GetLeftPage() const { return m_leftPage; }

 private:
  void SetCurrentSpread(int page);
  void WriteLabel(const wchar_t* id, int page);
  // At least one line a page, whatever the measures.
  int LinesPerPage() const;
  pv::ElementPtr ContentOf(int page) const { return page % 2 ? m_leftContent : m_rightContent; }

  pv::ElementPtr m_leftContent;
  pv::ElementPtr m_rightContent;
  pv::ElementPtr m_anchorElement;
  int m_leftPage = 1;
  int m_pageWidth = kSpreadWidth;
  int m_pageHeight = kSpreadHeight;
  CWString m_backgroundImage;
};
