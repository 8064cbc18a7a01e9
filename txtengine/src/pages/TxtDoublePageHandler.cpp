/*
 * Lays the text out as spreads of two pages and turns input, scrolling and selection into moves
 * over them. OnDocumentReady must find the template's content elements first; BeginLayout then
 * measures the line height and hands the text to the page store. Split results arrive through the
 * OnNotify methods and go into the store, and RenderPages has the store draw the two pages of the
 * spread at m_leftPage. Moves pass through GotoPage or GotoOffset, which also remember the wish,
 * so one made before the layout is carried out later.
 */
#include "pages/TxtDoublePageHandler.h"

#include <algorithm>

#include "ZvTrakLog.h"
#include "pages/PageTextStyle.h"
#include "pagestore/TxtFullPageData.h"
#include "pagestore/TxtLinePageData.h"

using txtpages::kNoColour;

// The colour comes first and the image after a space. With one of them missing the other stands
// alone, and with neither the result is empty.
CWString CTxtDoublePageHandler::SpreadBackground(COLORREF pageColour, const CWString& imagePath) {
  CWString background;
  if (pageColour != kNoColour) background = txtpages::ColourHex(pageColour);
  if (!imagePath.IsEmpty()) {
    if (!background.IsEmpty()) background += L" ";
    background += L"url(" + imagePath + L")";
  }
  return background;
}

CTxtDoublePageHandler::CTxtDoublePageHandler(ITxtPageView* view) : CTxtPageHandlerBase(view) {
  // Appended to the content element's id for each line div, so the first left line is
  // "LeftContent_0", the id GetPositionString looks up.
  m_lineIdFormat = L"_%d";
  LoadTemplate(L"\\index.htm");
}

CTxtDoublePageHandler::~CTxtDoublePageHandler() {
  // Both objects were made with links to this one. They go here, while this class's members and
  // overrides still exist; in the base destructor a virtual call would no longer reach them.
  m_splitHandler.reset();
  m_store.reset();
  m_anchorRange.reset();
}

void CTxtDoublePageHandler::OnDocumentReady() {
  m_leftContent = m_view->GetElementById(L"LeftContent");
  m_rightContent = m_view->GetElementById(L"RightContent");
  if (!m_leftContent) return;
  // Set before StyleSpread, because SetTextColor does nothing while the flag is false.
  m_documentReady = true;
  StyleSpread();
}

void CTxtDoublePageHandler::StyleSpread() {
  if (pv::ElementPtr drag = m_view->GetElementById(L"drag")) {
    drag->Style().SetBackground(SpreadBackground(m_view->GetPageColor(), m_backgroundImage).GetString());
    // Laid out now, the spread's picture starts being decoded and stretched off this thread:
    // the first page's paint would pay tens of ms for it.
    drag->GetOffsetHeight();
  }
  if (m_view->GetTextColor() != kNoColour) SetTextColor(m_view->GetTextColor());
}

void CTxtDoublePageHandler::SetBackgroundImage(const CWString& path) {
  // Kept as well as applied, so a path that arrives before the template is loaded takes effect in
  // OnDocumentReady.
  m_backgroundImage = path;
  StyleSpread();
}

// ---- layout ----

bool CTxtDoublePageHandler::MeasureLines() {
  if (!m_leftContent) return false;
  // Zeroed before the parent's height is read, so a height left on the content does not enter h0.
  m_leftContent->Style().SetHeight(0);
  txtpages::StateTextFont(m_leftContent->Style(), static_cast<int>(m_textStyle.lfHeight));
  if (m_rightContent)
    txtpages::StateTextFont(m_rightContent->Style(), static_cast<int>(m_textStyle.lfHeight));
  pv::ElementPtr page = m_leftContent->GetParentElement();
  const int h0 = page ? page->GetOffsetHeight() : 0;
  m_contentWidth = m_leftContent->GetOffsetWidth();
  const bool measured = txtpages::MeasureLineBreaks(m_leftContent, h0, &m_measures);
  // Both pages start empty: line divs of an earlier text size would show below the new lines.
  m_leftContent->SetInnerText(L"");
  if (m_rightContent) m_rightContent->SetInnerText(L"");
  if (!measured || m_contentWidth <= 0) {
    TrakLog(L"CTxtDoublePageHandler::MeasureLines no lines fit: width %d, line %d, area %d",
            m_contentWidth, m_measures.lineHeight, m_measures.textAreaHeight);
    // A line height of 0 means "not measured", so the next BeginLayout tries again instead of
    // splitting with bad values.
    m_measures = txtpages::LineMeasures();
    return false;
  }
  return true;
}

int CTxtDoublePageHandler::LinesPerPage() const {
  if (m_measures.lineHeight <= 0) return 1;
  // Whole lines only: an area of 500 with lines of 24 gives 20 lines and leaves 20 px unused.
  return std::max(1, m_measures.textAreaHeight / m_measures.lineHeight);
}

void CTxtDoublePageHandler::BeginLayout(int fromFile, const CWString& textOrPath,
                                        const std::vector<int>& savedEnds) {
  if (!m_leftContent) return;
  if (m_measures.lineHeight == 0 && !MeasureLines()) return;
  m_layoutRunning = true;
  m_store->BeginLayout(fromFile != 0, textOrPath, savedEnds);
  // Carries out the one wish left from before the layout. A pending offset wins over a pending
  // page, and page -1 means no wish, so the current spread is shown.
  if (m_pendingOffset >= 0)
    m_store->RequestOffset(m_pendingOffset);
  else if (m_pendingPosition.page == kPendingLastPage)
    SetCurrentSpread(m_leftPage);  // the last page stays pending until the layout ends
  else if (m_pendingPosition.page == -1)
    GotoPage({m_leftPage, 0, 0, 0});
  else
    GotoPage(m_pendingPosition);
}

void CTxtDoublePageHandler::FireSplitPage(const CWString& textOrPath, int baseOffset,
                                          bool fromFile, bool lastBlock) {
  TrakLog(L"#CTxtDoublePageHandler::FireSplitPage Start:split page start!");
  TrakLog(L"#End:kernel_before_split");
  StartSplit(textOrPath, baseOffset, fromFile, lastBlock);
}

void CTxtDoublePageHandler::OnNotifyLayoutResult(std::vector<int>* pageEnds) {
  if (!pageEnds) return;
  TrakLog(L"#CTxtDoublePageHandler::OnNotifyLayoutResult Start:lvecResult size = %d",
          static_cast<int>(pageEnds->size()));
  // The store takes the ends before the view is told, so a page count read during the notification
  // is already the new one.
  m_store->OnPageEnds(*pageEnds);
  m_view->NotifyPageChanged();
}

void CTxtDoublePageHandler::OnNotifyLineBaseResult(PageBatch* batch, bool final) {
  if (!batch) return;
  TrakLog(L"#CTxtDoublePageHandler::OnNotifyLineBaseResult Start:vecResult size = %d",
          static_cast<int>(batch->size()));
  TrakLog(L"#End:message_post_time");
  m_store->OnLineBatch(*batch, final);
  m_view->NotifyPageChanged();
}

// Falls back to the first spread and does not keep the reading place. The base also clears the
// pending wishes and the ready flag, so a later GotoPage is only remembered until OnDocumentReady
// and BeginLayout have run.
void CTxtDoublePageHandler::Relayout() {
  m_leftPage = 1;
  m_pageWidth = kSpreadWidth;
  m_pageHeight = kSpreadHeight;
  m_anchorElement.reset();
  CTxtPageHandlerBase::Relayout();
}

// ---- pages ----

int CTxtDoublePageHandler::GetDisplayPageCount() {
  const int count = GetPageCount();
  // A lone last page still fills a spread: 7 pages count as 8, and 8 stay 8.
  return count + (count % 2);
}

void CTxtDoublePageHandler::SetCurrentSpread(int page) {
  if (page < 0) return;
  // Set before the request because RenderPages draws from it. Page 6 gives left page 5 and asks
  // for pages 4, 5 and 6; page 1 has none before it and asks for 1 and 2.
  m_leftPage = LeftPageOf(page);
  std::vector<int> pages;
  if (m_leftPage > 1) pages.push_back(m_leftPage - 1);
  pages.push_back(m_leftPage);
  pages.push_back(m_leftPage + 1);
  m_store->RequestShow(pages);
}

void CTxtDoublePageHandler::RenderPages() {
  m_store->RenderDouble(this, m_leftPage);
  m_store->RenderDouble(this, m_leftPage + 1);
  WriteLabel(L"LeftPageNum", m_leftPage);
  WriteLabel(L"RightPageNum", m_leftPage + 1);
  // Comes after both pages and labels are written, so the immediate first paint shows a complete
  // spread.
  PaintFirstPage();
  m_view->NotifyPageChanged();
}

void CTxtDoublePageHandler::WriteLabel(const wchar_t* id, int page) {
  pv::ElementPtr label = m_view->GetElementById(id);
  if (!label) return;
  CWString text;
  int alignment = 0;
  m_view->GetPageLabel(page, true, &text, &alignment);
  txtpages::StyleLabel(label->Style(), alignment);
  label->SetInnerHTML(text.GetString());
  // Sent for each side of the spread that has a label element, also for a right side past the last
  // page.
  if (IZQFrameNotifier* notifier = m_view->GetNotifier()) notifier->OnPageShown(page);
}

// One div holds one line. LinesPerPage tells WriteLines how far to blank, so a short page keeps no
// lines of the page shown before it.
void CTxtDoublePageHandler::ShowPage(int page, CTxtLinePageData& store) {
  pv::ElementPtr content = ContentOf(page);
  if (!content) return;
  ReportFirstShow();
  // A right page past the book's end shows empty lines.
  WriteLines(content, page <= GetPageCount() ? LinesOfPage(store, page) : std::vector<CWString>(),
             LinesPerPage());
  TrakLog(L"#CTxtDoublePageHandler::ShowPage Start:txt first show complete!");
  TrakLog(L"#End:kernel_split_show");
  TrakLog(L"#End:kernel_load_show");
  TrakLog(L"#End:show_book_time");
}

void CTxtDoublePageHandler::ShowPage(int page, CTxtFullPageData& store) {
  pv::ElementPtr content = ContentOf(page);
  if (!content) return;
  // With an odd page count the last spread has no right page; emptying it removes the text of the
  // spread shown before.
  if (page > GetPageCount()) {
    content->SetInnerText(L"");
    return;
  }
  content->SetInnerText(TextOfPage(store, page).GetString());
}

// ---- navigation ----

void CTxtDoublePageHandler::PrevPage() {
  // Asked for even where there is no spread to turn to.
  DropPendingLastPage();
  if (m_leftPage <= 1) return;
  // This names the right page of the previous spread, and SetCurrentSpread rounds it to the left
  // one: from left page 5, page 4 leads to left page 3.
  GotoPage({m_leftPage - 1, 0, 0, 0});
}

void CTxtDoublePageHandler::NextPage() {
  DropPendingLastPage();
  // Turns only if a page exists beyond the right one: at left page 5 a book of 6 pages stays, one
  // of 7 moves to page 7.
  if (m_leftPage + 1 < GetPageCount()) GotoPage({m_leftPage + 2, 0, 0, 0});
}

void CTxtDoublePageHandler::GotoPage(ZQPosition position) {
  // Only the lower bound is applied here; a page above the count is passed on, since the layout
  // may not have reached it yet.
  if (position.page < 1) position.page = 1;
  if (m_documentReady) SetCurrentSpread(position.page);
  // The position stays pending too, so a later BeginLayout goes back to it.
  m_pendingPosition = position;
  // The newer wish replaces an offset still waiting, which would otherwise move the view away
  // again later.
  m_pendingOffset = -1;
}

void CTxtDoublePageHandler::ScrollLines(int n) {
  DropPendingLastPage();
  const int count = GetPageCount();
  if (count < 1) return;
  // One line of scrolling is one spread here: n = 1 at left page 5 goes to page 7, and n = -3 is
  // held at page 1.
  GotoPage({std::min(std::max(m_leftPage + 2 * n, 1), count), 0, 0, 0});
}

void CTxtDoublePageHandler::GotoPositionEx(int page, int offset, int fileIndex, int currentPos) {
  // A positive offset decides alone and the page number is ignored; otherwise the page is used.
  if (offset <= 0)
    GotoPage({page, offset, fileIndex, currentPos});
  else
    GotoOffset(offset);
}

void CTxtDoublePageHandler::GetPosition(ZQPosition* out) {
  if (!out) return;
  const int count = GetPageCount();
  int page = m_leftPage;
  // On or beyond the last spread the last odd page is reported: 7 for a count of 7 or 8, and 1
  // when there are no pages. This also pulls back a left page that lies past the count.
  if (m_leftPage + 1 >= count) page = count < 1 ? 1 : (count % 2 == 0 ? count - 1 : count);
  FillPosition(out, page);
}

void CTxtDoublePageHandler::GetPositionString(ZQPosition* out, CWString* excerpt) {
  GetPosition(out);
  if (!excerpt) return;
  // This div exists only after lines were written one by one; a page shown as one text has none,
  // and excerpt then stays as it came.
  if (pv::ElementPtr first = m_view->GetElementById(L"LeftContent_0"))
    *excerpt = first->GetInnerText();
}

void CTxtDoublePageHandler::OnKeyUp(int keyCode) {
  if (keyCode == VK_UP)
    LineUp();
  else if (keyCode == VK_DOWN)
    LineDown();
}

void CTxtDoublePageHandler::OnKeyDown(int keyCode) {
  switch (keyCode) {
    case VK_BACK:
    case VK_PRIOR:
    case VK_LEFT:
      PrevPage();
      break;
    case VK_NEXT:
    case VK_RIGHT:
      NextPage();
      break;
    case VK_END:
      LastPage();
      break;
    case VK_HOME:
      FirstPage();
      break;
    default:
      break;
  }
}

// ---- extent, scrolling, zoom ----

void CTxtDoublePageHandler::GetDocumentExtent(int out[2]) {
  out[0] = m_pageWidth;
  out[1] = m_pageHeight;
}

void CTxtDoublePageHandler::GetPageSize(int out[2]) {
  out[0] = m_pageWidth;
  out[1] = m_pageHeight;
}

void CTxtDoublePageHandler::GetScrollPos(int out[2]) { ReadBodyScroll(out); }

void CTxtDoublePageHandler::SetScrollPos(int x, int y) {
  pv::ElementPtr body = m_view->GetBody();
  if (!body) return;
  body->SetScrollLeft(x);
  body->SetScrollTop(y);
  // The position is read back from the body, so the frame hears where the body really stands and
  // not what was asked for.
  ReportScrollPos(body->GetScrollLeft(), body->GetScrollTop());
}

void CTxtDoublePageHandler::OnZoomChanged(int percent) {
  if (!m_leftContent) return;
  // The extent is given unzoomed whatever the percentage.
  m_view->NotifyExtentChanged(kSpreadWidth, kSpreadHeight);
}

// ---- selection ----

void CTxtDoublePageHandler::ApplySelectMode(int on) {
  if (!m_leftContent || !m_rightContent) return;
  pv::ElementPtr left = m_leftContent->GetParentElement();
  pv::ElementPtr right = m_rightContent->GetParentElement();
  if (on) {
    ZQPosition position = {0, 0, 0, 0};
    GetPosition(&position);
    m_view->OnSelectModeChanged(3, position.page);
  }
  for (const pv::ElementPtr& page : {left, right})
    if (page) page->Style().SetCursor(on ? L"text" : L"");
}

pv::ElementPtr CTxtDoublePageHandler::FindPageElement(POINT point) {
  int scroll[2];
  GetScrollPos(scroll);
  const int zoom = m_view->GetZoom();
  // The scroll position is unzoomed while the point and the element rectangles are zoomed, so it
  // is scaled before it is added: 100 with a scroll of 40 at 150 percent gives 160.
  const POINT at = {point.x + scroll[0] * zoom / 100, point.y + scroll[1] * zoom / 100};
  for (const pv::ElementPtr& content : {m_leftContent, m_rightContent}) {
    pv::ElementPtr page = content ? content->GetParentElement() : nullptr;
    if (!page) continue;
    const RECT rect = m_view->GetElementRect(page);
    if (PtInRect(&rect, at)) return page;
  }
  return nullptr;
}

bool CTxtDoublePageHandler::OnSelectMouseDown(POINT point) {
  m_anchorElement = FindPageElement(point);
  // Separate from the base's m_selectionRange: a drag moves the ends of that one, while this one
  // stays as the fixed point they are measured from.
  m_anchorRange = m_view->RangeFromPoint(point);
  // A press outside both pages returns before the base clears the old selection.
  if (!m_anchorElement || !m_anchorRange) return false;
  return CTxtPageHandlerBase::OnSelectMouseDown(point);
}

void CTxtDoublePageHandler::GetAnchorRect(RECT* out) {
  if (!out) return;
  *out = RECT{};
  if (!m_anchorElement) return;
  if (m_leftContent && m_anchorElement == m_leftContent->GetParentElement()) {
    if (pv::RangePtr range = m_view->RangeFromElement(m_anchorElement))
      *out = range->GetBoundingClientRect();
    return;
  }
  int scroll[2];
  GetScrollPos(scroll);
  const int zoom = m_view->GetZoom();
  *out = m_view->GetElementRect(m_anchorElement);
  // The element rectangle counts from the document's origin; taking off the zoomed scroll brings
  // it to the client coordinates of the mouse points it is compared with.
  OffsetRect(out, -scroll[0] * zoom / 100, -scroll[1] * zoom / 100);
}

void CTxtDoublePageHandler::OnSelectMouseMove(POINT point) {
  CTxtPageHandlerBase::OnSelectMouseMove(point);
  if (!m_anchorElement) return;
  int scroll[2];
  GetScrollPos(scroll);
  // The pointer is divided by this below, so a zoom of 0 must not get through.
  const int zoom = UsableZoom();
  const RECT anchor = m_view->GetElementRect(m_anchorElement);
  const int x = DragScrollX(point, anchor.left - scroll[0] * zoom / 100, scroll[0]);
  int y = scroll[1];
  const int height = ClientHeightUnzoomed();
  const int py = point.y * 100 / zoom;
  const int lineHeight = m_measures.lineHeight;
  // The view scrolls one line when the pointer is within a line's height of an edge. With a height
  // of 600 and lines of 20, 581 and more scrolls down, 19 and less scrolls up, and the position
  // never goes below 0.
  if (height < lineHeight + py)
    y += lineHeight;
  else if (py < lineHeight)
    y = std::max(0, y - lineHeight);
  if (x != scroll[0] || y != scroll[1]) SetScrollPos(x, y);
}

void CTxtDoublePageHandler::ClearSelectAll() {
  for (const pv::ElementPtr& content : {m_leftContent, m_rightContent})
    if (content) UnpaintSelection(m_view->RangeFromElement(content));
}

void CTxtDoublePageHandler::SelectAllVisible() {
  for (const pv::ElementPtr& content : {m_leftContent, m_rightContent})
    if (content) PaintSelection(m_view->RangeFromElement(content));
}

void CTxtDoublePageHandler::MoveRangeToCurrentPage(pv::RangePtr& range) {
  if (!range) return;
  // Confines a search to the spread's own text; without the element the range stays as it was.
  if (pv::ElementPtr parent = m_view->GetElementById(L"parent")) range->MoveToElementText(parent);
}

bool CTxtDoublePageHandler::HtmlToText(CWString& text) {
  if (!m_leftContent) return false;
  if (text.IsEmpty()) return true;
  // The left page serves as the HTML parser and is emptied afterwards, so whatever it showed is
  // lost. A result under two characters counts as failure and leaves the caller's text unchanged.
  m_leftContent->SetInnerHTML(text.GetString());
  const CWString plain = m_leftContent->GetInnerText();
  m_leftContent->SetInnerText(L"");
  if (plain.GetLength() < 2) return false;
  text = plain;
  return true;
}
