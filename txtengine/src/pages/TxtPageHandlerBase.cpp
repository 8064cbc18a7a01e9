/*
 * Holds what the page layouts share: the page store, the split handler, the text measures, and the
 * ranges of the selection and the search hit. LoadTemplate must run first, as it makes the store
 * and the split handler. A move that the layout cannot serve yet is kept as a pending offset or a
 * pending page, and the newer wish replaces the older; the layout's progress and its end carry it
 * out. Selection and search hits are shown by colouring the text itself, so the colour has to come
 * off before a range is moved or dropped.
 */
#include "pages/TxtPageHandlerBase.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include "content/EnginePaths.h"
#include "pagestore/TxtFullPageData.h"
#include "pagestore/TxtLinePageData.h"
#include "pages/FunctionObject.h"
#include "split/SplitPageStrategy.h"

namespace {

// Moves that reach either end of any document: a hit may lie at any distance from the
// body's start.
const int kWholeText = INT_MAX / 4;

const wchar_t kSelectionColour[] = L"#92b7dd";

LOGFONTW DefaultTextStyle() {
  LOGFONTW style = {};
  // Positive, because the layout passes this value on directly as the page's font size.
  style.lfHeight = 14;
  wcscpy_s(style.lfFaceName, L"\x5fae\x8f6f\x96c5\x9ed1");  // 微软雅黑
  return style;
}

}  // namespace

CWString GetTemplateFolder() {
  static const CWString folder = GetEngineInstallDir() + L"\\template";
  return folder;
}

CTxtPageHandlerBase::CTxtPageHandlerBase(ITxtPageView* view)
    : m_view(view), m_textStyle(DefaultTextStyle()) {}

CTxtPageHandlerBase::~CTxtPageHandlerBase() {
  m_hitRange.reset();
  m_selectionRange.reset();
}

void CTxtPageHandlerBase::MakeStore() {
  // The options are read only while a store is being made, so an existing store keeps its kind
  // when they change.
  if (ReadFullOption())
    m_store.reset(new CTxtFullPageData(TxtStoreLinks::Of(this)));
  else
    m_store.reset(new CTxtLinePageData(TxtStoreLinks::Of(this), ReadBlockOption()));
}

void CTxtPageHandlerBase::LoadTemplate(const wchar_t* name) {
  // The folder has no trailing backslash, so the name must bring its own, as in "\index.htm".
  m_templatePath = GetTemplateFolder() + name;
  MakeStore();
  if (m_view) m_view->Navigate(m_templatePath);
  m_splitHandler.reset(new CSplitPageStrategyHandler(this));
}

// Needs the split handler from LoadTemplate and a finished measurement, since the width and line
// measures go into the request as they stand.
void CTxtPageHandlerBase::StartSplit(const CWString& textOrPath, int baseOffset, bool fromFile,
                                     bool lastBlock) {
  m_splitHandler->StartSplit(txtpages::MakeSplitRequest(
      m_contentWidth, m_measures, m_textStyle, textOrPath, baseOffset, fromFile, lastBlock,
      GetFullText().GetLength()));
}

void CTxtPageHandlerBase::SetTextStyle(LOGFONTW style) {
  m_textStyle = style;
  Relayout();
}

void CTxtPageHandlerBase::Relayout() {
  // Zero measures force the next BeginLayout to measure again with the new style. Nothing is split
  // here; the old values are only forgotten.
  m_measures = txtpages::LineMeasures();
  m_contentWidth = 0;
  m_anchorRange.reset();
  ResetBaseState();
}

void CTxtPageHandlerBase::ResetBaseState() {
  m_lastHitPage = -1;
  m_searchText.Empty();
  m_hitOffset = 0;
  m_selectMode = 0;
  m_pendingOffset = -1;
  m_pendingPosition = {-1, 0, 0, 0};
  m_documentReady = false;
  // Already true before BeginLayout, so a LastPage call in between is kept pending and does not
  // use the count of the old layout.
  m_layoutRunning = true;
  ClearSearchHit();
  ClearSelection();
}

// Until the split ends the last page is unknown, so the wish is stored and OnLayoutFinished
// carries it out. False means the layout is done and the caller can go there at once.
bool CTxtPageHandlerBase::KeepLastPagePending() {
  if (!m_layoutRunning) return false;
  if (m_store) m_store->ClearPendingShow();
  // The newer wish: an offset still waiting for the split would take the view elsewhere.
  m_pendingOffset = -1;
  m_pendingPosition.page = kPendingLastPage;
  m_pendingPosition.offset = -1;
  return true;
}

void CTxtPageHandlerBase::DropPendingLastPage() {
  // A turn by the reader cancels the wait for the last page; otherwise the end of the layout would
  // pull the view away from where the reader went.
  if (m_pendingPosition.page == kPendingLastPage) m_pendingPosition.page = -1;
}

bool CTxtPageHandlerBase::TakeFirstShow() {
  if (!m_view || !m_view->TakeFirstShow()) return false;
  // Makes the next PaintFirstPage paint at once, after the page has been written.
  m_firstPagePaint = true;
  return true;
}

void CTxtPageHandlerBase::ReportFirstShow() {
  if (!TakeFirstShow()) return;
  if (IZQFrameNotifier* notifier = m_view->GetNotifier())
    notifier->OnOpenStatistics(static_cast<int>(GetTickCount() - m_view->GetOpenTick()),
                               static_cast<int>(m_view->GetFileSize() & 0xFFFFFFFFu));
}

void CTxtPageHandlerBase::PaintFirstPage() {
  if (!m_firstPagePaint) return;
  // Cleared before painting, so a call that comes back here during the paint does nothing.
  // RDW_UPDATENOW paints before the call returns and does not wait for the message queue to run
  // empty.
  m_firstPagePaint = false;
  // Only what is invalid paints: the page view's windows under the view's window.
  HWND window = GetViewWindow();
  if (window && ::IsWindow(window))
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CTxtPageHandlerBase::OnNotifyLayoutFinished() {
  if (m_store) m_store->OnSplitFinished();
}

const CWString& CTxtPageHandlerBase::GetFullText() const {
  // A reference is returned, so the empty text used without a view has to outlive the call.
  static const CWString none;
  return m_view ? m_view->GetFullText() : none;
}

HWND CTxtPageHandlerBase::GetViewWindow() const {
  return m_view ? m_view->GetViewWindow() : nullptr;
}

int CTxtPageHandlerBase::GetPageCount() { return m_store ? m_store->GetPageCount() : -1; }

int CTxtPageHandlerBase::GetPageEndOffset(int page) {
  if (!m_store) return -1;
  // Pages outside 1 to the count give 0, so a caller may pass page - 1 for the first page; -1 is
  // kept for having no store.
  if (page < 1 || page > GetPageCount()) return 0;
  return m_store->GetPageEnd(page);
}

void CTxtPageHandlerBase::FirstPage() { GotoPage({1, 0, 0, 0}); }

void CTxtPageHandlerBase::LastPage() {
  if (KeepLastPagePending()) return;
  GotoPage({GetPageCount(), 0, 0, 0});
}

void CTxtPageHandlerBase::FillPosition(ZQPosition* out, int page) {
  out->page = page;
  out->offset = page < 1 ? 0 : GetPageEndOffset(page - 1) + 1;
  out->fileindex = 0;
  out->currentpos = 0;
}

std::vector<CWString> CTxtPageHandlerBase::LinesOfPage(CTxtLinePageData& store, int page) {
  return txtpages::PageLines(GetFullText(), store.GetPageEnd(page - 1), store.GetPage(page));
}

CWString CTxtPageHandlerBase::TextOfPage(CTxtFullPageData& store, int page) {
  // Page p shows [end(p - 1) + 1, end(p)]: no character twice, none lost.
  const int start = page <= 1 ? 0 : store.GetPageEnd(page - 1) + 1;
  return txtpages::TextBetween(GetFullText(), start, store.GetPageEnd(page));
}

// The id is the parent's plus the index, such as "LeftContent_3". Divs are reused from page to
// page, and a new one goes at the end, so they stand in the right order only if first asked for in
// rising order, as WriteLines does.
pv::ElementPtr CTxtPageHandlerBase::GetLineDiv(const pv::ElementPtr& parent, int index) {
  CWString id = parent->GetId();
  id.AppendFormat(m_lineIdFormat, index);
  if (pv::ElementPtr line = m_view->GetElementById(id.GetString())) return line;
  pv::CDocument* document = m_view->GetDocument();
  if (!document) return nullptr;
  pv::ElementPtr line = document->CreateElement(L"div");
  line->SetId(id.GetString());
  parent->AppendChild(line);
  return line;
}

void CTxtPageHandlerBase::WriteLines(const pv::ElementPtr& parent,
                                     const std::vector<CWString>& lines, int lineCount) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (pv::ElementPtr line = GetLineDiv(parent, static_cast<int>(i)))
      line->SetInnerText(lines[i].GetString());
  // Blanks the rest of the page: with 18 lines and a lineCount of 20, divs 18 and 19 are emptied.
  for (int i = static_cast<int>(lines.size()); i < lineCount; ++i)
    if (pv::ElementPtr line = GetLineDiv(parent, i)) line->SetInnerText(L"");
}

int CTxtPageHandlerBase::UsableZoom() {
  // Callers divide by the result, so a zoom of 0 or less counts as 100.
  const int zoom = m_view->GetZoom();
  return zoom > 0 ? zoom : 100;
}

int CTxtPageHandlerBase::ClientHeightUnzoomed() {
  RECT client = {};
  GetClientRect(m_view->GetViewWindow(), &client);
  return (client.bottom - client.top) * 100 / UsableZoom();
}

bool CTxtPageHandlerBase::ReadBodyScroll(int out[2]) {
  // Zeroed first, so a caller that ignores the result still works with position 0, 0.
  out[0] = out[1] = 0;
  pv::ElementPtr body = m_view->GetBody();
  if (!body) return false;
  out[0] = body->GetScrollLeft();
  out[1] = body->GetScrollTop();
  return true;
}

void CTxtPageHandlerBase::ReportScrollPos(int x, int y) {
  const int zoom = m_view->GetZoom();
  // The body scrolls in unzoomed pixels and the frame gets zoomed ones: 40 at 150 percent is
  // reported as 60.
  if (IZQFrameNotifier* notifier = m_view->GetNotifier())
    notifier->OnScrollPosChanged(x * zoom / 100, y * zoom / 100);
}

int CTxtPageHandlerBase::DragScrollX(POINT point, int anchorLeft, int x) {
  POINT cursor = {0, 0};
  GetCursorPos(&cursor);
  ScreenToClient(m_view->GetViewWindow(), &cursor);
  RECT client = {};
  GetClientRect(m_view->GetViewWindow(), &client);
  // Scrolls by 10 for each mouse move. The left test uses the event's point against the anchor,
  // the right test the live cursor against the window: with a client width of 800 it begins at
  // 791. Only the left end is limited here, at 0.
  if (point.x < anchorLeft - 10) return std::max(0, x - 10);
  if (cursor.x > client.right - 10) return x + 10;
  return x;
}

int CTxtPageHandlerBase::PageStart(int page) {
  // Page ends are inclusive: if page 1 ends at 499, page 2 starts at 500.
  return page <= 1 ? 0 : GetPageEndOffset(page - 1) + 1;
}

// A result of -1 means no page is known for the offset; GotoOffset and ApplyPendingOffset then
// keep it waiting.
int CTxtPageHandlerBase::FindPageOfOffset(int offset) {
  const int count = GetPageCount();
  int result = -1;
  if (m_store) {
    // The store knows which of its pages are split (blocks not split yet have no ends).
    result = m_store->FindPageOfOffset(offset);
  } else if (count > 0 && GetPageEndOffset(count) >= offset) {
    int lo = 1;
    int hi = count;
    while (lo <= hi) {
      const int mid = lo + (hi - lo) / 2;
      if (GetPageEndOffset(mid) < offset)
        lo = mid + 1;
      else
        hi = mid - 1;
    }
    result = lo <= count ? lo : -1;
  }
  wchar_t line[64];
  swprintf(line, 64, L"%d %d %d %d\n", offset, 1, count, result);
  OutputDebugStringW(line);
  return result;
}

void CTxtPageHandlerBase::GotoOffset(int offset) {
  const int count = GetPageCount();
  // The end of the last known page tells whether the layout has reached the offset at all.
  if (m_documentReady && count > 0 && GetPageEndOffset(count) >= offset) {
    const int page = FindPageOfOffset(offset);
    if (page != -1) {
      GotoPage({page, 0, 0, 0});
      return;
    }
  }
  // Not laid out that far (or in a block not split yet): the store is asked for it.
  m_pendingOffset = offset;
  // Also drops a waiting last-page wish, which would otherwise win over this offset when the
  // layout ends.
  m_pendingPosition.page = -1;
  if (m_documentReady && m_store) m_store->RequestOffset(offset);
}

// Returns 1 only if the view was moved. With no pages, or an offset beyond the last known end, the
// wish is dropped.
int CTxtPageHandlerBase::ApplyPendingOffset() {
  const int offset = m_pendingOffset;
  const int count = GetPageCount();
  if (offset < 0 || count <= 0 || GetPageEndOffset(count) < offset) {
    m_pendingOffset = -1;
    return 0;
  }
  const int page = FindPageOfOffset(offset);
  // An offset in a block whose pages are still coming stays pending.
  if (page == -1) return 0;
  m_pendingOffset = -1;
  GotoPage({page, 0, 0, 0});
  return 1;
}

void CTxtPageHandlerBase::OnLayoutFinished() {
  // Must come before LastPage: while the flag is true, LastPage would only store the same wish
  // again and never move.
  m_layoutRunning = false;
  if (m_pendingPosition.page == kPendingLastPage) LastPage();
  // Clears the wish, including the position that GotoPage has just stored during LastPage.
  m_pendingPosition.page = -1;
}

int CTxtPageHandlerBase::GetStorePage() {
  ZQPosition position = {0, 0, 0, 0};
  GetPosition(&position);
  return position.page;
}

void CTxtPageHandlerBase::ContinueSplit() {
  if (m_store) m_store->ContinueSplit();
}

int CTxtPageHandlerBase::ShowSearchHit(bool forward, bool matchCase, bool continuing,
                                       const SearchHit& hit, bool wrapped) {
  if (hit.page == -1 || hit.page == 0) return 0;
  m_searchText = hit.text;
  ZQPosition position = {0, 0, 0, 0};
  GetPosition(&position);
  // The view turns only if it has left the last hit's screen or the new hit is on another one.
  // After a reset m_lastHitPage is -1, which in the two-page layout matches no real page: it gives
  // 0 where page 1 gives 1.
  const bool sameScreen = IsSameScreen(m_lastHitPage, hit.page) &&
                          IsSameScreen(m_lastHitPage, position.page);
  if (!(continuing && sameScreen)) GotoPageIfOther({hit.page, 0, 0, 0});
  pv::CDocument* document = m_view ? m_view->GetDocument() : nullptr;
  if (!document || !m_view->GetBody()) return 0;

  const int length = m_searchText.GetLength();
  pv::RangePtr range;
  if (continuing && IsSameScreen(m_lastHitPage, hit.page) && !wrapped) {
    range = document->CreateSelectionRange();
    if (!range) return 0;
    if (range->GetText() != m_searchText) {
      // The selection moved off the last hit: rebuild it from the hit's offset.
      range->MoveStart(L"character", -kWholeText);
      // Both ends go to the start of the body, so the moves below count from there. The end moves
      // first, because a start moved past the end would drag the end along. Offset 40 with a text
      // of 3 characters gives 40 to 43.
      range->MoveEnd(L"character", -kWholeText);
      range->MoveEnd(L"character", m_hitOffset + length);
      range->MoveStart(L"character", m_hitOffset);
    }
    // Leaves the last hit out, so that it is not found again: after a hit at 40 to 43, a forward
    // search covers 43 to the end and a backward one 0 to 40.
    if (forward) {
      range->MoveStart(L"character", length);
      range->MoveEnd(L"character", kWholeText);
    } else {
      range->MoveStart(L"character", -kWholeText);
      range->MoveEnd(L"character", -length);
    }
  } else {
    range = document->CreateBodyTextRange();
    // A new screen or a wrapped search has no earlier hit to go on from, so the whole of the
    // current page's text is searched.
    MoveRangeToCurrentPage(range);
    if (!range) return 0;
    m_hitOffset = 0;
  }
  m_lastHitPage = hit.page;
  if (!range->FindText(m_searchText.GetString(), forward ? 0 : -1,
                       matchCase ? pv::kFindMatchCase : 0))
    return 0;
  // The old hit's colour is removed through m_hitRange, so this has to happen before the new range
  // replaces it.
  ClearSearchHit();
  m_hitRange = range->Duplicate();
  PaintSearchHit();
  ScrollRangeIntoView(m_hitRange);
  // Measured on a copy, as the move changes the range. MoveStart returns the characters really
  // moved, negative when going back, so the negated value is the hit's offset from the body's
  // start.
  pv::RangePtr measure = range->Duplicate();
  m_hitOffset = -measure->MoveStart(L"character", -kWholeText);
  return 1;
}

bool CTxtPageHandlerBase::OnSelectMouseDown(POINT point) {
  ClearSelection();
  if (m_view) m_selectionRange = m_view->RangeFromPoint(point);
  return m_selectionRange != nullptr;
}

void CTxtPageHandlerBase::OnSelectMouseMove(POINT point) {
  if (!m_view) return;
  pv::RangePtr anchor = GetAnchorRange();
  pv::ElementPtr anchorElement = GetAnchorElement();
  if (!anchor || !anchorElement) return;
  RECT rect = {};
  GetAnchorRect(&rect);
  // The colour comes off while the range still covers the old selection; once its ends have moved,
  // the part left behind could not be reached.
  if (m_selectionRange) UnpaintSelection(m_selectionRange);
  pv::ElementPtr marker = GetMarkerElement();
  // Hidden while points are turned into ranges; both ways out below show it again.
  if (marker) marker->Style().SetDisplay(L"none");

  // The range the selection reaches: at the point, or an end of the anchor element's text
  // when the pointer is above or below it.
  auto elementEnd = [&](bool toStart) {
    pv::RangePtr r = m_view->RangeFromElement(anchorElement);
    if (r) r->Collapse(toStart);
    return r;
  };
  pv::RangePtr s;
  const bool inside = point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
                      point.y <= rect.bottom;
  if (inside) {
    s = m_view->RangeFromPoint(point);
  } else if (point.x < rect.left || point.x > rect.right) {
    if (point.y < rect.top) {
      s = elementEnd(true);
    } else if (point.y > rect.bottom) {
      s = elementEnd(false);
    } else {
      // Beside the column: the selection follows the pointer's line from the column's left.
      POINT p = {rect.left, point.y};
      s = m_view->RangeFromPoint(p);
    }
  } else if (point.y < rect.top) {
    RECT client = {};
    GetClientRect(m_view->GetViewWindow(), &client);
    if (rect.top > client.bottom) {
      if (marker) marker->Style().SetDisplay(L"");
      return;
    }
    POINT p = {point.x, rect.top};
    s = m_view->RangeFromPoint(p);
  } else {
    s = elementEnd(false);
  }

  if (s && m_selectionRange) {
    // Keeps the range in text order whichever way the drag goes: a pointer before the anchor
    // selects from pointer to anchor, otherwise from anchor to pointer. Both ends are set on each
    // move, so the drag may change direction.
    if (s->CompareEndPoints(pv::EndPoints::kStartToStart, *anchor) < 0) {
      m_selectionRange->SetEndPoint(pv::EndPoints::kStartToStart, *s);
      m_selectionRange->SetEndPoint(pv::EndPoints::kEndToStart, *anchor);
    } else {
      m_selectionRange->SetEndPoint(pv::EndPoints::kStartToStart, *anchor);
      m_selectionRange->SetEndPoint(pv::EndPoints::kEndToStart, *s);
    }
    PaintSelection(m_selectionRange);
  }
  if (marker) marker->Style().SetDisplay(L"");
}

void CTxtPageHandlerBase::PaintSelection(const pv::RangePtr& range) {
  if (range) range->ExecCommand(L"BackColor", kSelectionColour);
}

void CTxtPageHandlerBase::UnpaintSelection(const pv::RangePtr& range) {
  if (!range) return;
  range->ExecCommand(L"BackColor", L"");
  pv::CDocument* document = m_view ? m_view->GetDocument() : nullptr;
  if (!document) return;
  // Strips every FONT element of the document, wherever it came from, so a template cannot rely on
  // its own. RemoveNode(false) takes out the element and leaves its children in place.
  for (const pv::ElementPtr& font : document->GetElementsByTagName(L"FONT"))
    font->RemoveNode(false);
}

void CTxtPageHandlerBase::ClearSelection() {
  if (!m_selectionRange) return;
  // Needs the range, so it comes before the reset.
  UnpaintSelection(m_selectionRange);
  m_selectionRange.reset();
}

void CTxtPageHandlerBase::RunSelection(pv::RangePtr range) {
  // Is 1 only while Select runs, so code called from within it can tell this selection from one
  // the user makes.
  m_selecting = 1;
  if (range) range->Select();
  m_selecting = 0;
}

void CTxtPageHandlerBase::GetAnchorRect(RECT* out) {
  if (!out) return;
  *out = RECT{};
  pv::ElementPtr element = GetAnchorElement();
  if (!element || !m_view) return;
  pv::RangePtr range = m_view->RangeFromElement(element);
  if (range) *out = range->GetBoundingClientRect();
}

void CTxtPageHandlerBase::PaintSearchHit() {
  if (m_hitRange) m_hitRange->ExecCommand(L"BackColor", kSelectionColour);
}

void CTxtPageHandlerBase::UnpaintSearchHit() {
  if (m_hitRange) m_hitRange->ExecCommand(L"BackColor", L"");
}

void CTxtPageHandlerBase::ClearSearchHit() {
  UnpaintSearchHit();
  m_hitRange.reset();
}

// Takes screen coordinates. The tests run from strongest to weakest: select-all, the selection,
// the search hit, then the character under the point, so a selected search hit counts as
// selection.
int CTxtPageHandlerBase::HitTest(int x, int y) {
  if (m_selectAll) return ZQ_HIT_SELECTION;
  if (!m_view || !m_view->GetDocument()) return ZQ_HIT_NOTHING;
  POINT point = {x, y};
  ScreenToClient(m_view->GetViewWindow(), &point);
  if (m_selectionRange && m_view->PointInRange(m_selectionRange, point)) return ZQ_HIT_SELECTION;
  // A search hit counts only in page mode 1 or while select mode is on; elsewhere it is treated as
  // plain text.
  if ((GetPageMode() == 1 || m_selectMode) && m_hitRange &&
      m_view->PointInRange(m_hitRange, point))
    return ZQ_HIT_SEARCH_HIT;
  pv::RangePtr range = m_view->RangeFromPoint(point);
  if (range && range->Expand(L"character")) {
    CWString text = range->GetText();
    // Ideographic and ordinary spaces do not count as characters, so a point on an indent is blank
    // if there is a selection or a hit, and nothing otherwise.
    text.Remove(L'\x3000');
    text.Remove(L' ');
    if (!text.IsEmpty()) return ZQ_HIT_CHARACTER;
    if (m_selectionRange || m_hitRange) return ZQ_HIT_BLANK;
  }
  return ZQ_HIT_NOTHING;
}

void CTxtPageHandlerBase::SetTextColor(COLORREF colour) {
  // A colour set before the document is ready is not remembered here; the layout has to apply it
  // again once it is.
  if (!m_documentReady || !m_view) return;
  pv::ElementPtr body = m_view->GetBody();
  if (!body) return;
  m_textColor = colour;
  body->Style().SetColor(txtpages::ColourHex(colour).GetString());
}

void CTxtPageHandlerBase::SetFontFamily(const CWString& face) {
  if (!m_documentReady || !m_view) return;
  // A template without an element of this id keeps its font.
  pv::ElementPtr content = m_view->GetElementById(L"content");
  if (content) content->Style().SetFontFamily(face.GetString());
}

namespace {
// Points at the event of the innermost delivery and owns nothing. The handler made by AsHandler
// puts the outer event back when it ends, so an event raised during another one does not lose it.
const pv::CDomEvent* g_currentEvent = nullptr;  // UI thread only
}

const pv::CDomEvent* CurrentDomEvent() { return g_currentEvent; }
void SetCurrentDomEvent(const pv::CDomEvent* event) { g_currentEvent = event; }
