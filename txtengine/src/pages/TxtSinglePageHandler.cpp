/*
 * Shows a book as one tall strip of 1035 px pages while the page document holds just a few page
 * slots, which take new text as the current page moves. Strip coordinates and the body's own
 * scroll position differ, and ReadScroll and MoveStrip convert between them using m_currentPage,
 * so that member has to be right before either is used. Split results go into m_store through the
 * OnNotify methods; the store is asked for pages with RequestShow, and RenderPages has it render
 * them into slots through ShowPage. Selection and search hit are kept as character offsets beside
 * their ranges, because a range is of no use once a slot's text is replaced. OnDocumentReady has
 * to run before navigation takes effect, and BeginLayout then carries out a position asked for
 * earlier.
 */
#include "pages/TxtSinglePageHandler.h"

#include <algorithm>

#include "ZvTrakLog.h"
#include "pages/PageTextStyle.h"
#include "pagestore/TxtFullPageData.h"
#include "pagestore/TxtLinePageData.h"
#include "print/PrintRecords.h"
#include "print/PrintStrategy.h"

using txtpages::ColourHex;
using txtpages::kNoColour;

namespace {

CWString SlotId(const wchar_t* name, int n) {
  CWString id;
  id.Format(L"%s%d", name, n);
  return id;
}

}  // namespace

// Builds the whole inline style of one slot element. A page background of 1035 px plus the 3 px
// separator gives the 1038 px from one slot's top to the next, which the scroll arithmetic in
// ReadScroll and MoveStrip relies on, so these heights cannot change alone.
CWString CTxtSinglePageHandler::SlotCssText(SlotPart part, COLORREF deskColour,
                                            COLORREF pageColour) {
  switch (part) {
    case SlotPart::kSeparator:
      // Without a desk colour the separator still takes its 3 px, so that slot n always
      // begins at (n - 1) x 1038.
      if (deskColour == kNoColour) return CWString(L";width:760px;overflow:hidden;height:3px");
      return L"background-color:" + ColourHex(deskColour) + L";width:760px;overflow:hidden;height:3px";
    case SlotPart::kDivBg:
      if (pageColour == kNoColour) return CWString(L";width:760px;height:1035px");
      return L"background-color:" + ColourHex(pageColour) + L";width:760px;height:1035px";
    case SlotPart::kDiv:
      return CWString(L"text-align:left;width:630px;HEIGHT:1024px;padding:40px 65px 0 65px;");
    case SlotPart::kDivContent:
      return CWString(L"width:630px;HEIGHT:950px;");
    case SlotPart::kDivPage:
      return CWString(L"width:630px;text-align:right;font-size:12px");
  }
  return CWString();
}

// Loads the template and nothing more of the page; the slots are made in OnDocumentReady, when
// there is a document to create elements in.
CTxtSinglePageHandler::CTxtSinglePageHandler(ITxtPageView* view) : CTxtPageHandlerBase(view) {
  LoadTemplate(L"\\temp.htm");
  m_printHandler.reset(new CPrintPageStrategyHandler(this));
}

CTxtSinglePageHandler::~CTxtSinglePageHandler() {
  // The print task's callback is this layout: it is cut before anything else goes.
  m_printHandler.reset();
  UnhookAll();
  // Split results are written to m_store by the OnNotify methods, so the split handler goes before
  // the store.
  m_splitHandler.reset();
  m_store.reset();
  m_slots.clear();
  m_anchorRange.reset();
}

// ---- slots ----

void CTxtSinglePageHandler::Hook(const pv::ElementPtr& element, bool scroll) {
  // A null element is skipped, so callers can pass whatever a lookup or creation gave them.
  if (!element) return;
  HookRecord record;
  record.element = element;
  record.scroll = scroll;
  // The record holds the one reference it is made with.
  record.object.Attach(EventObject::Create(
      this, scroll ? &CTxtSinglePageHandler::OnBodyScroll : &CTxtSinglePageHandler::OnContentClick,
      0));
  EventObject* object = record.object.Get();
  if (scroll) {
    element->SetOnScroll(object->AsHandler());
  } else {
    element->SetOnMouseDown(object->AsHandler());
    element->SetOnMouseUp(object->AsHandler());
  }
  // The record is what lets UnhookAll find the element again and clear its handlers; a hook
  // without one would stay on the element after this layout is gone.
  m_hooks.push_back(record);
}

void CTxtSinglePageHandler::UnhookAll() {
  for (HookRecord& hook : m_hooks) {
    // The owner is cut before the handlers are cleared, because the event object is reference
    // counted and may outlive this record; an event arriving later then finds no layout to call.
    hook.object->SetOwner(nullptr);
    if (hook.scroll) {
      hook.element->SetOnScroll(nullptr);
    } else {
      hook.element->SetOnMouseDown(nullptr);
      hook.element->SetOnMouseUp(nullptr);
    }
  }
  m_hooks.clear();
}

// Makes the elements of slot n, puts them at the end of posDiv and records the slot. Since they
// are appended, slots have to be made in ascending order to lie at their expected heights. Without
// a document the slot comes back with null elements and is not recorded, so callers test
// divContent before use.
CTxtSinglePageHandler::PageSlot CTxtSinglePageHandler::CreateSlot(int n) {
  PageSlot slot;
  slot.number = n;
  pv::CDocument* document = m_view ? m_view->GetDocument() : nullptr;
  if (!document) return slot;
  if (n > 1) slot.separator = document->CreateElement(L"div");
  slot.divBg = document->CreateElement(L"div");
  slot.div = document->CreateElement(L"div");
  slot.divContent = document->CreateElement(L"div");
  slot.divPage = document->CreateElement(L"div");
  slot.divBg->SetId(SlotId(L"DivBG", n).GetString());
  slot.div->SetId(SlotId(L"Div", n).GetString());
  slot.divContent->SetId(SlotId(L"DivContent", n).GetString());
  slot.divPage->SetId(SlotId(L"DivPage", n).GetString());
  Hook(slot.divContent, false);
  pv::ElementPtr container = m_view->GetElementById(L"posDiv");
  if (container) {
    // The tree is built from the inside out and joins the document last: divBg holds div, which
    // holds the text and the label. The separator goes in just before divBg, so it lies above its
    // own page.
    slot.div->AppendChild(slot.divContent);
    slot.div->AppendChild(slot.divPage);
    slot.divBg->AppendChild(slot.div);
    if (slot.separator) container->AppendChild(slot.separator);
    container->AppendChild(slot.divBg);
  }
  m_slots.push_back(slot);
  StyleSlot(slot);
  return slot;
}

const CTxtSinglePageHandler::PageSlot* CTxtSinglePageHandler::FindSlot(int n) const {
  for (const PageSlot& slot : m_slots)
    if (slot.number == n) return &slot;
  return nullptr;
}

// Finds slot n in three steps: the recorded slots, then elements in the document that carry its
// ids, then a newly made slot. A slot found by id alone is neither recorded nor hooked here, and
// its separator stays null.
CTxtSinglePageHandler::PageSlot CTxtSinglePageHandler::GetSlot(int n) {
  if (const PageSlot* slot = FindSlot(n)) return *slot;
  if (m_view && m_view->GetElementById(SlotId(L"DivBG", n).GetString())) {
    PageSlot slot;
    slot.number = n;
    slot.divBg = m_view->GetElementById(SlotId(L"DivBG", n).GetString());
    slot.div = m_view->GetElementById(SlotId(L"Div", n).GetString());
    slot.divContent = m_view->GetElementById(SlotId(L"DivContent", n).GetString());
    slot.divPage = m_view->GetElementById(SlotId(L"DivPage", n).GetString());
    return slot;
  }
  return CreateSlot(n);
}

// Sets the complete cssText of each element the slot has, so it can be repeated after a colour
// change without styles piling up.
void CTxtSinglePageHandler::StyleSlot(const PageSlot& slot) {
  const COLORREF desk = m_view ? m_view->GetDeskColor() : kNoColour;
  const COLORREF page = m_view ? m_view->GetPageColor() : kNoColour;
  if (slot.separator)
    slot.separator->Style().SetCssText(SlotCssText(SlotPart::kSeparator, desk, page).GetString());
  if (slot.divBg)
    slot.divBg->Style().SetCssText(SlotCssText(SlotPart::kDivBg, desk, page).GetString());
  if (slot.div) slot.div->Style().SetCssText(SlotCssText(SlotPart::kDiv, desk, page).GetString());
  if (slot.divContent)
    slot.divContent->Style().SetCssText(SlotCssText(SlotPart::kDivContent, desk, page).GetString());
  if (slot.divPage)
    slot.divPage->Style().SetCssText(SlotCssText(SlotPart::kDivPage, desk, page).GetString());
}

void CTxtSinglePageHandler::ApplyStyles() {
  if (m_view && m_view->GetTextColor() != kNoColour) SetTextColor(m_view->GetTextColor());
  for (const PageSlot& slot : m_slots) StyleSlot(slot);
}

// From page 2 on the current page sits in slot 2, with its predecessor in slot 1 and its
// successors from slot 3. With page 7 current, page 6 maps to slot 1, 7 to 2, 8 to 3 and 10 to 5;
// with page 1 current, page and slot numbers agree. Any earlier page gives slot 1, even one that
// is not shown there, so a caller with an arbitrary page must check the distance itself, as
// GetAnchorElement does.
int CTxtSinglePageHandler::SlotOfPage(int page) const {
  const int c = m_currentPage;
  if (page == c) return c == 1 ? 1 : 2;
  if (page < c) return 1;
  if (c == 1) return page;
  if (page == c + 1) return 3;
  if (page == c + 2) return 4;
  if (page == c + 3) return 5;
  return page;
}

// Tells whether the monitor is taller than one page, in which case RenderPages fills two more
// slots. A 1080 px monitor counts as tall, since 1080 > 1035. A height set beforehand wins over
// the real monitor, and a failed monitor query counts as not tall.
bool CTxtSinglePageHandler::IsTallMonitor() {
  if (m_monitorHeight > 0) return m_monitorHeight > kPagePitch;
  HWND window = m_view ? m_view->GetViewWindow() : nullptr;
  POINT origin = {0, 0};
  if (window) ClientToScreen(window, &origin);
  MONITORINFO info = {};
  // GetMonitorInfoW requires cbSize to be filled in before the call and fails without it.
  info.cbSize = sizeof(info);
  HMONITOR monitor = MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
  return info.rcMonitor.bottom - info.rcMonitor.top > kPagePitch;
}

// ---- readiness and layout ----

void CTxtSinglePageHandler::OnDocumentReady() {
  // A new document: the old one's slots and hooks are gone with it.
  UnhookAll();
  m_slots.clear();
  m_shownPages.clear();
  if (m_view && m_view->GetBody()) Hook(m_view->GetBody(), true);
  // Made in ascending order, because CreateSlot appends each one below the last.
  CreateSlot(1);
  CreateSlot(2);
  CreateSlot(3);
  // From here on GotoPage moves at once instead of storing the position as pending.
  m_documentReady = true;
  ApplyStyles();
}

// Uses slot 1 as the measuring area, so whatever text it showed is gone afterwards. Width and
// height are read first, because the height is then set to 0 for the measurement and has to be put
// back.
bool CTxtSinglePageHandler::MeasureLines() {
  PageSlot slot = GetSlot(1);
  const pv::ElementPtr& r = slot.divContent;
  if (!r) return false;
  m_contentWidth = r->GetOffsetWidth();
  const int h0 = r->GetOffsetHeight();
  r->Style().SetPixelHeight(0);
  if (pv::ElementPtr content = m_view->GetElementById(L"content"))
    txtpages::StateTextFont(content->Style(), static_cast<int>(m_textStyle.lfHeight));
  const bool measured = txtpages::MeasureLineBreaks(r, h0, &m_measures);
  r->Style().SetPixelHeight(h0);
  r->SetInnerText(L"");
  if (!measured || m_contentWidth <= 0) {
    TrakLog(L"CTxtSinglePageHandler::MeasureLines no lines fit: width %d, line %d, area %d",
            m_contentWidth, m_measures.lineHeight, m_measures.textAreaHeight);
    // A width of 0 makes the next BeginLayout measure again instead of splitting with figures that
    // fit no line.
    m_contentWidth = 0;
    return false;
  }
  return true;
}

void CTxtSinglePageHandler::BeginLayout(int fromFile, const CWString& textOrPath,
                                        const std::vector<int>& savedEnds) {
  m_documentHeight = 0;
  m_currentPage = 1;
  // When nothing can be measured the layout does not start: m_layoutRunning stays as it was and
  // the pending position is kept for a later call.
  if (m_contentWidth == 0 && !MeasureLines()) return;
  m_layoutRunning = true;
  m_store->BeginLayout(fromFile != 0, textOrPath, savedEnds);
  // Pages adopted from the saved table count from the start.
  SetContentHeight();
  // A pending text offset takes precedence over a pending page. With neither, or with the last
  // page still awaited, the pages around page 1 are asked for so that something is on screen
  // meanwhile.
  if (m_pendingOffset >= 0) {
    m_store->RequestOffset(m_pendingOffset);
  } else if (m_pendingPosition.page == -1 || m_pendingPosition.page == kPendingLastPage) {
    m_store->RequestShow(ShowListFor(m_currentPage));
  } else {
    GotoPage(m_pendingPosition);
  }
}

void CTxtSinglePageHandler::FireSplitPage(const CWString& textOrPath, int baseOffset,
                                          bool fromFile, bool lastBlock) {
  TrakLog(L"#CTxtSinglePageHandler::FireSplitPage Start:split page start!");
  StartSplit(textOrPath, baseOffset, fromFile, lastBlock);
}

void CTxtSinglePageHandler::OnNotifyLayoutResult(std::vector<int>* pageEnds) {
  if (!pageEnds) return;
  // The store takes the new page ends before the height is worked out, because the height follows
  // from the page count.
  m_store->OnPageEnds(*pageEnds);
  SetContentHeight();
  PaintFirstPage();
}

void CTxtSinglePageHandler::OnNotifyLineBaseResult(PageBatch* batch, bool final) {
  if (!batch) return;
  TrakLog(L"#CTxtSinglePageHandler::OnNotifyLineBaseResult Start:vecResult size = %d",
          static_cast<int>(batch->size()));
  m_store->OnLineBatch(*batch, final);
  PaintFirstPage();
}

void CTxtSinglePageHandler::UpdateContentHeight() { SetContentHeight(); }

bool CTxtSinglePageHandler::SetContentHeight() {
  const int height = GetPageCount() * kPagePitch;
  // An unchanged height ends here, so repeated calls during a split do not notify the view each
  // time. BeginLayout and Relayout set the stored height to 0, which makes the first pages of a
  // new layout count as a change.
  if (height == m_documentHeight) return false;
  m_documentHeight = height;
  if (pv::ElementPtr content = m_view->GetElementById(L"content"))
    content->Style().SetHeight(height);
  ReportExtentAndScroll();
  m_view->NotifyPageChanged();
  return true;
}

void CTxtSinglePageHandler::ReportExtentAndScroll() {
  if (!m_view->GetElementById(L"content")) return;
  m_view->NotifyExtentChanged(kDocumentWidth, m_documentHeight);
  int scroll[2];
  ReadScroll(scroll);
  m_scrollX = scroll[0];
  m_scrollY = scroll[1];
  ReportScrollPos(m_scrollX, m_scrollY);
}

// ---- pages ----

std::vector<int> CTxtSinglePageHandler::ShowListFor(int page) {
  // Page 1 is slot 1 from page 2 on, so it is asked for too.
  std::vector<int> pages;
  // Page 5 asks for 3, 4, 5 and 6, page 1 for 1 and 2. The list is not cut at the last page.
  if (page > 2) pages.push_back(page - 2);
  if (page > 1) pages.push_back(page - 1);
  pages.push_back(page);
  pages.push_back(page + 1);
  return pages;
}

// The page number changes first, since SlotOfPage places pages by it. The shown pages are cleared
// before the request, because ShowPage adds to that list and a page shown during the request would
// otherwise be wiped from it.
void CTxtSinglePageHandler::SetCurrentPage(int page) {
  m_currentPage = page;
  m_view->NotifyPageChanged();
  m_shownPages.clear();
  m_store->RequestShow(ShowListFor(page));
}

// Binary search for the page whose range, from (n - 1) x 1035 up to but not including n x 1035,
// holds y. With 5 pages and y = 1100, the middle page 3 lies too low, hi becomes 2, the middle
// becomes 1, and y < 2070 gives page 2. A y above the strip or past its end gives 1.
int CTxtSinglePageHandler::FindPageAtY(int y, int count) {
  int lo = 1;
  int hi = count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (y < mid * kPagePitch) {
      if (y >= (mid - 1) * kPagePitch) return mid;
      hi = mid - 1;
    } else {
      if (y < (mid + 1) * kPagePitch) return mid + 1;
      // With lo and hi adjacent the middle can no longer advance, so y lies past the last page;
      // without this exit the loop would not end.
      if (lo == mid) return 1;
      lo = mid;
    }
  }
  return 1;
}

int CTxtSinglePageHandler::PageFromY(int y) {
  const int page = FindPageAtY(y, GetPageCount());
  if (page != m_currentPage) SetCurrentPage(page);
  return page;
}

void CTxtSinglePageHandler::ReadScroll(int out[2]) {
  if (!ReadBodyScroll(out)) return;
  // Slot 2 starts at 1038 in the body but at (page - 1) x 1035 in the strip, and this adds the
  // difference. On page 3 a body position of 1138 becomes 1138 + 3105 - 2073 = 2170, which is 100
  // px into the page. The result is meaningful only while m_currentPage matches what the slots
  // show.
  if (m_currentPage > 1) out[1] += m_currentPage * kPagePitch - (kPagePitch + kSlotPitch);
}

void CTxtSinglePageHandler::RenderPages() {
  const int c = m_currentPage;
  const int count = GetPageCount();
  // The current page is rendered first and its neighbours after it, each one checked against the
  // ends of the book.
  m_store->RenderSingle(this, c);
  if (c >= 2) m_store->RenderSingle(this, c - 1);
  if (c < count) m_store->RenderSingle(this, c + 1);
  if (IsTallMonitor()) {
    if (c + 1 < count) m_store->RenderSingle(this, c + 2);
    if (c + 2 < count) m_store->RenderSingle(this, c + 3);
  }
  // Rendering replaces the text in the slots, so the select-all painting has to be applied again.
  if (m_selectAll) SelectAllVisible();
}

// Makes a range over characters a up to but not including b of the element's text: a = 3 and b = 7
// cover four characters. The duplicate serves as a marker, its start moved to b and then used as
// the end of the first range. The caller passes a <= b.
pv::RangePtr CTxtSinglePageHandler::BuildRange(const pv::ElementPtr& element, int a, int b) {
  pv::RangePtr range = m_view->RangeFromElement(element);
  if (!range) return nullptr;
  pv::RangePtr end = range->Duplicate();
  range->MoveStart(L"character", a);
  end->MoveStart(L"character", b);
  range->SetEndPoint(pv::EndPoints::kEndToStart, *end);
  return range;
}

void CTxtSinglePageHandler::WriteLabel(const PageSlot& slot, int page) {
  if (!slot.divPage) return;
  CWString label;
  int alignment = 0;
  m_view->GetPageLabel(page, false, &label, &alignment);
  txtpages::StyleLabel(slot.divPage->Style(), alignment);
  slot.divPage->SetInnerText(label.GetString());
}

void CTxtSinglePageHandler::RestoreSelection(const PageSlot& slot, int page) {
  // While the mouse is dragging the selection is still being built and is left alone. Otherwise it
  // is restored just on the page where it began.
  if (m_view->IsMouseDragging() || page != m_anchorPage || !m_selectionRange) return;
  // The end offset is below the start after a backward drag, so the two are sorted: 40 and 12 give
  // the range 12 to 40.
  m_selectionRange = BuildRange(slot.divContent, std::min(m_selectionStart, m_selectionEnd),
                                std::max(m_selectionStart, m_selectionEnd));
  PaintSelection(m_selectionRange);
}

void CTxtSinglePageHandler::PageShown(int page) {
  ReportFirstShow();
  if (IZQFrameNotifier* notifier = m_view->GetNotifier()) notifier->OnPageShown(page);
}

// Writes a page's lines into its slot and then rebuilds what was painted over the old text. The
// selection and the search hit come after WriteLines, because their ranges must be made on the new
// text. Without a slot nothing is recorded as shown.
void CTxtSinglePageHandler::ShowPage(int page, CTxtLinePageData& store) {
  PageSlot slot = GetSlotForPage(page);
  if (!slot.divContent) return;
  // The number of whole lines that fit: an area of 950 px with 20 px lines gives 47. A line height
  // of 0 gives 0 instead of a division by zero.
  const int perPage = m_measures.lineHeight > 0
                          ? m_measures.textAreaHeight / m_measures.lineHeight : 0;
  WriteLines(slot.divContent, LinesOfPage(store, page), perPage);
  WriteLabel(slot, page);
  m_shownPages.push_back(page);
  RestoreSelection(slot, page);
  if (page == m_hitPage && m_hitRange) {
    m_hitRange = BuildRange(slot.divContent, m_hitStart, m_hitEnd);
    PaintSearchHit();
  }
  PageShown(page);
  TrakLog(L"#CTxtSinglePageHandler::ShowPage Start:txt first show complete!");
}

// Goes through the same order as the line version, but the page's text goes in as a single string,
// so no line count is needed.
void CTxtSinglePageHandler::ShowPage(int page, CTxtFullPageData& store) {
  PageSlot slot = GetSlotForPage(page);
  if (!slot.divContent) return;
  slot.divContent->SetInnerText(TextOfPage(store, page).GetString());
  WriteLabel(slot, page);
  m_shownPages.push_back(page);
  RestoreSelection(slot, page);
  PageShown(page);
}

void CTxtSinglePageHandler::AddPrintPage(int page, CTxtLinePageData& store) {
  // Lines are collected just between PreparePrintContent, which makes the record, and
  // PrintPageDataReady, which hands it over.
  if (!m_printRecord) return;
  for (CWString& line : LinesOfPage(store, page)) m_printRecord->lines.push_back(line);
  m_view->GetPageLabel(page, false, &m_printRecord->label, &m_printRecord->labelAlignment);
}

// ---- navigation ----

void CTxtSinglePageHandler::PrevPage() { GotoPage({m_currentPage - 1, 0, 0, 0}); }

// While the split is still running, a page beyond those known may become current, since more pages
// can follow; GetPosition limits what it reports to the pages there are.
void CTxtSinglePageHandler::NextPage() {
  // Past the last page there is nothing to show once the book is split.
  if (!m_layoutRunning && m_currentPage >= GetPageCount()) return;
  GotoPage({m_currentPage + 1, 0, 0, 0});
}

// Makes the page current, scrolls the body to it and reports the new position, in that order,
// because both the body position and ReadScroll depend on the current page. A page below 1 becomes
// 1, so PrevPage on the first page stays there.
void CTxtSinglePageHandler::GotoPage(ZQPosition position) {
  DropPendingLastPage();
  if (position.page < 1) position.page = 1;
  if (!m_documentReady) {
    m_pendingPosition = position;
    // BeginLayout looks at the pending offset first, so an older one has to go or it would
    // override this position.
    m_pendingOffset = -1;
    return;
  }
  SetCurrentPage(position.page);
  if (pv::ElementPtr body = m_view->GetBody()) {
    // The remainder lets currentpos be a position in the page or in the whole strip: on page 3
    // both 100 and 2170 give 100, and the body goes to 1138.
    const int inPage = position.currentpos % kPagePitch;
    body->SetScrollTop(position.page == 1 ? inPage : inPage + kSlotPitch);
  }
  int scroll[2];
  ReadScroll(scroll);
  m_scrollX = scroll[0];
  m_scrollY = scroll[1];
  m_view->NotifyScrollPosChanged(m_scrollX, m_scrollY);
  // Painted once the strip is scrolled to the page, not at the place it left.
  PaintFirstPage();
}

void CTxtSinglePageHandler::GotoOffset(int offset) {
  DropPendingLastPage();
  const int count = GetPageCount();
  // Without a ready document, or when the offset lies beyond the text split so far, its page is
  // not known yet and the base class takes the request.
  if (!m_documentReady || count <= 0 || GetPageEndOffset(count) < offset) {
    CTxtPageHandlerBase::GotoOffset(offset);
    return;
  }
  const int page = FindPageOfOffset(offset);
  if (page == -1) {
    CTxtPageHandlerBase::GotoOffset(offset);
    return;
  }
  int y = (page - 1) * kPagePitch;
  if (page < count) {
    const int s = GetPageEndOffset(page - 1);
    const int e = GetPageEndOffset(page);
    // Places the offset in proportion to its share of the page's text, scaled to 80 percent of the
    // page height. For page 3 holding 2000 to 3000, offset 2500 gives 2070 + 414 = 2484. The test
    // on e and s avoids dividing by zero for a page without text, and the last page is shown from
    // its top.
    if (e > s) y += static_cast<int>((offset - s) * 0.8 * kPagePitch / (e - s));
  }
  int scroll[2];
  GetScrollPos(scroll);
  SetScrollPos(scroll[0], y);
}

void CTxtSinglePageHandler::GotoPageIfOther(ZQPosition position) {
  // A page that is already current keeps its scroll position; GotoPage would move it.
  if (position.page == m_currentPage) return;
  GotoPage(position);
  if (m_documentReady && position.page != m_currentPage) SetCurrentPage(position.page);
}

void CTxtSinglePageHandler::GotoPositionEx(int page, int offset, int fileIndex, int currentPos) {
  // A scroll position takes precedence; the text offset is used when there is no positive scroll
  // position.
  if (currentPos <= 0 && offset > 0)
    GotoOffset(offset);
  else
    GotoPage({page, offset, fileIndex, currentPos});
}

void CTxtSinglePageHandler::GetPosition(ZQPosition* out) {
  if (!out) return;
  int page = m_currentPage;
  const int count = GetPageCount();
  // Without pages (an empty text, or none split yet) the view is on page 1, as in spreads, so
  // the reader offers no page after it.
  if (page > count) page = count < 1 ? 1 : count;
  FillPosition(out, page);
}

void CTxtSinglePageHandler::GetPositionString(ZQPosition* out, CWString* excerpt) {
  GetPosition(out);
  int scroll[2];
  ReadScroll(scroll);
  if (out) out->currentpos = scroll[1];
  if (!excerpt || m_measures.lineHeight <= 0) return;
  const int y = m_scrollY;
  // Turns the strip position back into a place in the slots, then into a slot and a line. On page
  // 3 with y = 2170 and 20 px lines, h is 1138, which gives slot 2 and line (100 - 40) / 20 = 3,
  // so the id looked up is DivContent23. If no such element exists the excerpt is left untouched.
  const int h = m_currentPage == 1 ? y : y % kPagePitch + kSlotPitch;
  const int slot = h / kSlotPitch + 1;
  // Above the text's top inset the first line in view is line 0.
  const int line = std::max(0, (h % kSlotPitch - kTextTop) / m_measures.lineHeight);
  CWString id;
  id.Format(L"DivContent%d%d", slot, line);
  if (pv::ElementPtr element = m_view->GetElementById(id.GetString()))
    *excerpt = element->GetInnerText();
}

// ---- scrolling and zoom ----

void CTxtSinglePageHandler::GetDocumentExtent(int out[2]) {
  out[0] = kDocumentWidth;
  // Before any page exists the extent is that of one page, so callers do not get a height of 0.
  out[1] = (m_documentHeight == 0 || !m_view->GetBody()) ? kPagePitch : m_documentHeight;
}

void CTxtSinglePageHandler::GetScrollPos(int out[2]) { ReadScroll(out); }

void CTxtSinglePageHandler::GetPageSize(int out[2]) {
  out[0] = kDocumentWidth;
  out[1] = kPagePitch;
}

void CTxtSinglePageHandler::SetScrollPos(int x, int y) {
  // A move up or down the strip is a place of the reader's; one sideways is not.
  if (y != m_scrollY) DropPendingLastPage();
  MoveStrip(x, y);
}

void CTxtSinglePageHandler::MoveStrip(int x, int y) {
  m_scrollX = x;
  m_scrollY = y;
  // The current page is settled before the body is scrolled, since it decides which slot the
  // position falls in. Going from y = 1034 to 1035 makes page 2 current and the body moves from
  // 1034 to 1038, past the separator.
  PageFromY(y);
  if (pv::ElementPtr body = m_view->GetBody()) {
    body->SetScrollLeft(x);
    body->SetScrollTop(m_currentPage < 2 ? y : y % kPagePitch + kSlotPitch);
  }
  ReportScrollPos(x, y);
}

namespace {
// The lowest scroll position: the strip's end at the window's bottom, but never above the
// strip's top when the strip is shorter than the window.
int ScrollBottom(int pageCount, int windowHeight) {
  // Three pages in a window 800 px high give 3105 - 800 = 2305.
  return std::max(0, pageCount * CTxtSinglePageHandler::kPagePitch - windowHeight);
}
}  // namespace

void CTxtSinglePageHandler::LineUp() {
  DropPendingLastPage();
  if (GetPageCount() < 1) return;
  SetScrollPos(m_scrollX, std::max(0, m_scrollY - m_measures.lineHeight));
}

void CTxtSinglePageHandler::LineDown() {
  DropPendingLastPage();
  if (GetPageCount() < 1) return;
  // The window height is taken without zoom, because strip positions are in document pixels.
  const int bottom = ScrollBottom(GetPageCount(), ClientHeightUnzoomed());
  SetScrollPos(m_scrollX, std::min(m_scrollY + m_measures.lineHeight, bottom));
}

void CTxtSinglePageHandler::ScrollLines(int n) {
  DropPendingLastPage();
  if (GetPageCount() < 1) return;
  // A negative n scrolls up. The result is held between the strip's top and the lowest position.
  int y = m_scrollY + n * m_measures.lineHeight;
  if (y < 0) y = 0;
  const int bottom = ScrollBottom(GetPageCount(), ClientHeightUnzoomed());
  if (y > bottom) y = bottom;
  SetScrollPos(m_scrollX, y);
}

void CTxtSinglePageHandler::OnZoomChanged(int percent) {
  if (!m_view->GetElementById(L"content")) return;
  ReportExtentAndScroll();
  int scroll[2];
  ReadScroll(scroll);
  const int height = ClientHeightUnzoomed();
  // Zooming out lets the window cover more of the strip, which can leave empty space below the
  // end. With a strip of 3105, a window now covering 2000 and a scroll of 1500, the strip moves
  // back to 1105. MoveStrip is used so that a pending jump to the last page survives the zoom.
  if (m_documentHeight > 0 && m_documentHeight < height + scroll[1])
    MoveStrip(scroll[0], std::max(0, m_documentHeight - height));
}

void CTxtSinglePageHandler::ScrollRangeIntoView(const pv::RangePtr& range) {
  if (!range) return;
  const std::vector<RECT> rects = range->GetClientRects();
  if (rects.empty()) return;
  // The last rectangle is the one brought into view, so for a range over several lines that is the
  // one the list ends with.
  const RECT r = rects.back();
  RECT client = {};
  GetClientRect(m_view->GetViewWindow(), &client);
  const int zoom = UsableZoom();
  int x = m_scrollX;
  int y = m_scrollY;
  // Rectangles are in window pixels and the scroll position in document pixels, hence the division
  // by the zoom: 40 px below the window at 200 percent scrolls by 20.
  if (r.top < client.top)
    y -= (client.top - r.top) * 100 / zoom;
  else if (r.bottom > client.bottom)
    y += (r.bottom - client.bottom) * 100 / zoom;
  if (r.left < client.left)
    x -= (client.left - r.left) * 100 / zoom;
  else if (r.right > client.right)
    x += (r.right - client.right) * 100 / zoom;
  if (x != m_scrollX || y != m_scrollY) SetScrollPos(x, y);
}

void CTxtSinglePageHandler::OnBodyScroll(int, VARIANT*) {
  int scroll[2];
  ReadScroll(scroll);
  // Scrolled natively (keys) onto another page: that page becomes current and the slots
  // follow, so the strip never runs out of shown pages.
  if (GetPageCount() > 0 && FindPageAtY(scroll[1], GetPageCount()) != m_currentPage) {
    // MoveStrip brings the new page back into its own slot. With page 3 current, a body position
    // of 2100 reads as 3132, which lies on page 4, and the body is set to 27 + 1038 = 1065. Scroll
    // events that stay on the current page just update the stored position below.
    MoveStrip(scroll[0], scroll[1]);
    return;
  }
  m_scrollX = scroll[0];
  m_scrollY = scroll[1];
  ReportScrollPos(m_scrollX, m_scrollY);
}

void CTxtSinglePageHandler::OnContentClick(int, VARIANT*) {
  const pv::CDomEvent* event = CurrentDomEvent();
  if (!event) return;
  if (FindPageElement(POINT{event->clientX, event->clientY}))
    InvalidateRect(m_view->GetViewWindow(), nullptr, FALSE);
}

// ---- selection, search hit, select-all ----

int CTxtSinglePageHandler::CharOffsetInElement(const pv::ElementPtr& element,
                                               const pv::RangePtr& range) {
  pv::RangePtr over = m_view->RangeFromElement(element);
  if (!over || !range) return 0;
  pv::RangePtr copy = range->Duplicate();
  // Stretching the copy's start back to the element's start makes its length the offset of the
  // range's end, not of its start. Callers that need a start offset collapse the range first, as
  // ShowSearchHit does.
  copy->SetEndPoint(pv::EndPoints::kStartToStart, *over);
  CWString text = copy->GetText();
  // A line break read as carriage return and line feed has to count once, to match the character
  // steps of MoveStart used when the range is rebuilt.
  text.Remove(L'\r');
  return text.GetLength();
}

int CTxtSinglePageHandler::PageOfElement(const pv::ElementPtr& element) {
  int i = -1;
  int j = -1;
  const PageSlot current = GetSlotForPage(m_currentPage);
  for (size_t k = 0; k < m_slots.size(); ++k) {
    if (m_slots[k].divContent == element) i = static_cast<int>(k);
    if (m_slots[k].divContent == current.divContent) j = static_cast<int>(k);
  }
  // Counts from the current page's slot: with page 5 current at index 1, a hit in the slot at
  // index 2 is page 5 + 2 - 1 = 6. This needs m_slots to be in slot order.
  return m_currentPage + i - j;
}

pv::ElementPtr CTxtSinglePageHandler::FindPageElement(POINT point) {
  for (const PageSlot& slot : m_slots)
    if (slot.divContent && m_view->PointInElementText(slot.divContent, point))
      return slot.divContent;
  return nullptr;
}

pv::ElementPtr CTxtSinglePageHandler::GetAnchorElement() {
  if (m_anchorPage < 1) return nullptr;
  // Only a slot around the current page can show the anchor page.
  const PageSlot* slot = FindSlot(SlotOfPage(m_anchorPage));
  // The distance check is needed because SlotOfPage gives slot 1 for any earlier page: with page
  // 10 current, an anchor on page 4 would otherwise be taken for the slot that holds page 9.
  if (!slot || m_anchorPage < m_currentPage - 1 || m_anchorPage > m_currentPage + 3)
    return nullptr;
  return slot->divContent;
}

// Stores the anchor as a page, its distance from the current page and a character offset, so that
// GetAnchorRange can make it again after the slots have changed. This comes before the base class
// starts the selection.
bool CTxtSinglePageHandler::OnSelectMouseDown(POINT point) {
  pv::ElementPtr element = FindPageElement(point);
  if (!element) return false;
  m_anchorPage = PageOfElement(element);
  m_anchorDistance = m_anchorPage - m_currentPage;
  m_anchorRange = m_view->RangeFromPoint(point);
  m_selectionStart = m_anchorRange ? CharOffsetInElement(element, m_anchorRange) : 0;
  m_selectionEnd = m_selectionStart;
  return CTxtPageHandlerBase::OnSelectMouseDown(point);
}

pv::RangePtr CTxtSinglePageHandler::GetAnchorRange() {
  // The anchor page stays fixed during a drag, so an equal distance means the current page is the
  // one the range was made for and its slot still applies.
  if (m_anchorPage - m_currentPage == m_anchorDistance) return m_anchorRange;
  // After a page change the anchor page may be waiting to be rendered. Until ShowPage has listed
  // it, its slot can still hold another page's text, so there is no anchor yet.
  if (std::find(m_shownPages.begin(), m_shownPages.end(), m_anchorPage) == m_shownPages.end())
    return nullptr;
  // The anchor page moved to another slot: the anchor is made again from its offset.
  pv::ElementPtr element = GetAnchorElement();
  pv::RangePtr range = element ? m_view->RangeFromElement(element) : nullptr;
  if (!range) return nullptr;
  range->MoveStart(L"character", m_selectionStart);
  m_anchorRange = range;
  m_anchorDistance = m_anchorPage - m_currentPage;
  m_selectionRange = m_view->RangeFromElement(element);
  return m_anchorRange;
}

void CTxtSinglePageHandler::OnSelectMouseUp() {
  pv::ElementPtr element = GetAnchorElement();
  pv::RangePtr anchor = GetAnchorRange();
  if (!element || !m_selectionRange || !anchor) return;
  pv::RangePtr d = m_selectionRange->Duplicate();
  // Finds the end of the selection away from the anchor. If the selection starts before the
  // anchor, the drag went backwards, and the copy is collapsed to its start so that the offset
  // measured is that start. Otherwise its end is measured.
  if (d->CompareEndPoints(pv::EndPoints::kStartToStart, *anchor) < 0)
    d->SetEndPoint(pv::EndPoints::kEndToStart, *m_selectionRange);
  else
    d->SetEndPoint(pv::EndPoints::kStartToStart, *m_selectionRange);
  m_selectionEnd = CharOffsetInElement(element, d);
}

void CTxtSinglePageHandler::OnSelectMouseMove(POINT point) {
  CTxtPageHandlerBase::OnSelectMouseMove(point);
  pv::ElementPtr element = GetAnchorElement();
  if (!element) return;
  POINT at = m_view->GetElementOffset(element);
  const int ex = at.x;
  int ey = at.y;
  if (m_anchorPage > 1) ey += m_anchorPage * kPagePitch - 2 * kPagePitch;
  // The pointer is brought into document pixels, like the line height and the strip: 300 at 150
  // percent becomes 200.
  const int py = point.y * 100 / UsableZoom();
  const int height = ClientHeightUnzoomed();
  const int lineHeight = m_measures.lineHeight;
  const int x = DragScrollX(point, ex, m_scrollX);
  int y = m_scrollY;
  // A pointer within one line of the window's bottom scrolls down by a line, and one within a line
  // of the top scrolls up. Both are bounded by ey, the position worked out from the anchor
  // element, as the selection belongs to the anchor page.
  if (height < lineHeight + py) {
    if (y + height < ey + kPagePitch) {
      y += lineHeight;
      const int bottom = ScrollBottom(GetPageCount(), height);
      // When less than one further line would remain, the strip goes straight to its lowest
      // position.
      if (bottom < y + lineHeight) y = bottom;
    }
  } else if (py < lineHeight && ey < lineHeight + y) {
    y = std::max(0, y - lineHeight);
  }
  if (x != m_scrollX || y != m_scrollY) SetScrollPos(x, y);
}

int CTxtSinglePageHandler::ShowSearchHit(bool forward, bool matchCase, bool continuing,
                                         const SearchHit& hit, bool wrapped) {
  const int shown = CTxtPageHandlerBase::ShowSearchHit(forward, matchCase, continuing, hit, wrapped);
  if (!shown || !m_hitRange) return shown;
  m_hitPage = m_lastHitPage;
  PageSlot slot = GetSlotForPage(m_hitPage);
  if (!slot.divContent) return shown;
  // The hit is kept as two offsets so that ShowPage can rebuild its range when the page is
  // rendered again. A collapsed copy gives the start, since CharOffsetInElement measures where a
  // range ends.
  pv::RangePtr start = m_hitRange->Duplicate();
  start->Collapse(true);
  m_hitStart = CharOffsetInElement(slot.divContent, start);
  m_hitEnd = CharOffsetInElement(slot.divContent, m_hitRange);
  return shown;
}

void CTxtSinglePageHandler::ClearSelectAll() {
  if (m_selectAll != 1) return;
  for (const PageSlot& slot : m_slots)
    if (slot.divContent) UnpaintSelection(m_view->RangeFromElement(slot.divContent));
}

void CTxtSinglePageHandler::SelectAllVisible() {
  for (const PageSlot& slot : m_slots)
    if (slot.divContent) PaintSelection(m_view->RangeFromElement(slot.divContent));
}

void CTxtSinglePageHandler::MoveRangeToCurrentPage(pv::RangePtr& range) {
  if (!range) return;
  PageSlot slot = GetSlotForPage(m_currentPage);
  if (slot.divContent) range->MoveToElementText(slot.divContent);
}

void CTxtSinglePageHandler::ApplySelectMode(int on) {
  m_view->OnSelectModeChanged(on ? 3 : 0, m_currentPage);
  if (pv::ElementPtr content = m_view->GetElementById(L"content"))
    content->Style().SetCursor(on ? L"text" : L"");
}

// ---- text style ----

void CTxtSinglePageHandler::Relayout() {
  // Every slot and separator this layout made goes, so fresh slots start at 0 again.
  UnhookAll();
  // Removing divBg takes the text and label inside it along; the separator is a sibling and has to
  // be removed on its own.
  for (const PageSlot& slot : m_slots) {
    if (slot.separator) slot.separator->RemoveNode(true);
    if (slot.divBg) slot.divBg->RemoveNode(true);
  }
  // Elements that carry slot ids but are not recorded in m_slots would be found again by GetSlot,
  // so they are removed by id as well.
  for (int n = 1; n <= 3; ++n)
    if (pv::ElementPtr stale = m_view->GetElementById(SlotId(L"DivBG", n).GetString()))
      stale->RemoveNode(true);
  m_slots.clear();
  m_shownPages.clear();
  m_documentHeight = 0;
  m_currentPage = 1;
  m_scrollX = m_scrollY = 0;
  m_anchorPage = 0;
  m_hitPage = 0;
  // Called last, so that the base class starts from the cleared slots and positions.
  CTxtPageHandlerBase::Relayout();
}

// Lets the page document parse the markup by placing it in slot 1 and reading the text back. An
// empty input succeeds unchanged. Markup that yields no text returns false and leaves the caller's
// string as it was.
bool CTxtSinglePageHandler::HtmlToText(CWString& text) {
  if (text.IsEmpty()) return true;
  PageSlot slot = GetSlot(1);
  const pv::ElementPtr& r = slot.divContent;
  if (!r) return false;
  const int h = r->GetOffsetHeight();
  m_contentWidth = r->GetOffsetWidth();
  r->Style().SetPixelHeight(0);
  r->SetInnerHTML(text.GetString());
  const CWString plain = r->GetInnerText();
  // The page element is left as it was, whatever the markup held.
  r->Style().SetPixelHeight(h);
  r->SetInnerText(L"");
  if (plain.IsEmpty()) return false;
  text = plain;
  return true;
}

// ---- printing ----

void CTxtSinglePageHandler::PreparePrintContent(std::unique_ptr<TxtPrintContentRequest> request) {
  TrakLog(L"CTxtSinglePageHandler::PreparePrintContent");
  if (!request) return;
  // The request is kept until PrintPageDataReady, which needs its page list and target window.
  m_printRequest = std::move(request);
  m_printRecord.reset(new TxtPrintContentRecord());
  if (!m_printRequest->pages.empty()) m_printRecord->firstPage = m_printRequest->pages.front();
  if (m_printRequest->newSequence) CollectPrintStyles();
  // The flag and the record are set before the store is asked, so they are in place even if the
  // pages are ready at once.
  m_printing = 1;
  m_store->RequestPrint(m_printRequest->pages);
}

void CTxtSinglePageHandler::CollectPrintStyles() {
  if (!m_printRecord) return;
  const struct {
    const wchar_t* id;
    CWString TxtPrintContentRecord::*field;
  } styles[] = {
      {L"content", &TxtPrintContentRecord::contentStyle},
      {L"posDiv", &TxtPrintContentRecord::containerStyle},
      {L"DivBG1", &TxtPrintContentRecord::backgroundStyle},
      {L"Div1", &TxtPrintContentRecord::pageStyle},
      {L"DivContent1", &TxtPrintContentRecord::contentTextStyle},
      {L"DivPage1", &TxtPrintContentRecord::labelStyle},
  };
  // Slot 1 stands for every page here, since StyleSlot gives slots the same styles. An element
  // that is not found leaves its field empty.
  for (const auto& s : styles)
    if (pv::ElementPtr element = m_view->GetElementById(s.id))
      (*m_printRecord).*(s.field) = element->Style().GetCssText();
}

void CTxtSinglePageHandler::PrintPageDataReady() {
  TrakLog(L"CTxtSinglePageHandler::PrintPageDataReady");
  if (!m_printRequest || !m_printRecord) return;
  for (int page : m_printRequest->pages)
    if (GetPageCount() >= 1) m_store->RenderPrintPage(this, page);
  m_printRecord->textAreaHeight = m_measures.textAreaHeight;
  m_printRecord->lineHeight = m_measures.lineHeight;
  m_printing = 0;
  std::unique_ptr<TxtPrintContentRecord> record = std::move(m_printRecord);
  // The window is read before the request that holds it is released. Both members are empty by the
  // time the record is posted, so a new print request can start from there.
  const HWND window = m_printRequest->printWindow;
  m_printRequest.reset();
  // The print window frees the record; one that cannot be posted stays ours to free.
  if (PostPrintRecord(window, MessagePrintContentReady, PrintRecordKind::Content, record.get()))
    record.release();
}

int CTxtSinglePageHandler::StartPrint(HWND viewWindow) {
  if (m_printHandler) m_printHandler->Start(viewWindow);
  return 0;
}

bool CTxtSinglePageHandler::IsOwnPrintWindow(HWND window) {
  return m_printHandler && m_printHandler->IsOwnPrintWindow(window);
}

void CTxtSinglePageHandler::StopPrint() {
  if (m_printHandler) m_printHandler->Stop();
}

void CTxtSinglePageHandler::ForgetPrintWindow() { m_view->ForgetPrintWindow(); }
