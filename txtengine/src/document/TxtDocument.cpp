/*
 * Carries a text document from opening through reading to display, and creates it for .txt paths.
 * Display setters store a value and queue an action; the matching Apply method later hands the
 * stored value to the view, its layout or the background window. Reading calls go to the view or
 * layout directly, except that GotoPosition and PageStep keep their request in a pending slot
 * until m_loaded is set. ApplyPageMode sets that flag and replays the request, so a page mode has
 * to be applied before such moves show.
 */
#include "document/TxtDocument.h"

#include <cwchar>

#include "ZvTrakLog.h"
#include "document/ChapterList.h"
#include "document/FitArithmetic.h"
#include "document/TextDecodeJob.h"
#include "kit/Gdi.h"
#include "kit/Handles.h"

CZQTxtImpl::CZQTxtImpl() { m_textStyle.lfHeight = 14; }

CZQTxtImpl::~CZQTxtImpl() {
  // The view window is a child of the background window, so it goes first, while its parent still
  // exists.
  if (m_view.m_hWnd) m_view.Destroy();
  if (m_background.m_hWnd) m_background.Destroy();
  m_chapters.Release();
}

// ---- opening ----

HRESULT CZQTxtImpl::Open(const wchar_t* path, const wchar_t* position) {
  m_path = path ? path : L"";
  return FinishOpen(m_view.LoadTextFile(m_path), position);
}

HRESULT CZQTxtImpl::OpenDecoded(const wchar_t* path, CWString text, const wchar_t* position) {
  m_path = path ? path : L"";
  return FinishOpen(m_view.LoadDecodedFile(m_path, std::move(text)), position);
}

// The common end of Open and OpenDecoded. Running out of memory is reported as a file too large,
// and other failures pass through unchanged. A null position leaves m_openPosition alone, while an
// empty string resets it to zeros. The position is applied later, in ApplyPageMode; here the view
// only learns the offset.
HRESULT CZQTxtImpl::FinishOpen(HRESULT hr, const wchar_t* position) {
  if (hr == E_OUTOFMEMORY) return ZQ_E_FILE_TOO_LARGE;
  if (FAILED(hr)) return hr;
  if (position) {
    m_openPosition = ZQPosition{0, 0, 0, 0};
    if (position[0]) ZQParsePosition(position, &m_openPosition);
    m_view.SetOpenOffset(m_openPosition.offset);
  }
  QueueDisplayAction(kActionOpen);
  return hr;
}

HRESULT CZQTxtImpl::OpenFromBuffer(const wchar_t* path, IZVBuffer* content, const wchar_t*) {
  m_path = path ? path : L"";
  HRESULT hr = m_view.LoadTextBuffer(m_path, content);
  if (hr == E_OUTOFMEMORY) return ZQ_E_FILE_TOO_LARGE;
  QueueDisplayAction(kActionOpen);
  return S_OK;
}

HRESULT CZQTxtImpl::SetContentKey(IZVBuffer* bytes) {
  m_view.SetContentKey(bytes);
  return S_OK;
}

// ---- reading ----

HRESULT CZQTxtImpl::SetFrameNotifier(IZQFrameNotifier* notifier) {
  m_view.SetFrameNotifier(notifier);
  return S_OK;
}

HRESULT CZQTxtImpl::GetDocumentFlags(int* flags) {
  if (flags) *flags = ZQ_TXT_DOCUMENT_FLAGS;
  return E_NOTIMPL;
}

HRESULT CZQTxtImpl::SetDropTarget(IDropTarget* target) {
  // The target is not remembered: a call before Create has no effect and must be made again
  // afterwards.
  if (m_view.m_hWnd) m_view.SetDropTarget(target);
  return S_OK;
}

// Reports at least 1 page, also before loading or without a layout, so a caller can divide by the
// count or show it as it is.
HRESULT CZQTxtImpl::GetPageCount(int* count) {
  if (!count) return E_POINTER;
  *count = 1;
  if (m_loaded && Layout()) {
    int n = Layout()->GetDisplayPageCount();
    *count = n < 1 ? 1 : n;
  }
  return S_OK;
}

HRESULT CZQTxtImpl::GetPosition(ZQPosition* out) {
  if (!out) return E_POINTER;
  if (m_loaded && Layout()) {
    Layout()->GetReaderPosition(out);
  } else {
    out->page = 0;
    out->offset = 0;
  }
  return S_OK;
}

// Before loading, the position goes into the slot that page steps use too, so the latest request
// wins: GotoPosition followed by NextPage leaves just the NextPage to replay.
HRESULT CZQTxtImpl::GotoPosition(ZQPosition position) {
  if (!m_loaded) {
    m_pendingNav = kNavPosition;
    m_pendingPosition = position;
    return S_OK;
  }
  if (Layout())
    Layout()->GotoPositionEx(position.page, position.offset, position.fileindex, position.currentpos);
  return S_OK;
}

// The shared body of the four page commands. Before loading it records the command for
// ApplyPageMode to replay; afterwards it ends a mouse selection in progress before the layout
// turns the page. Without a layout it still returns S_OK.
HRESULT CZQTxtImpl::PageStep(int nav) {
  if (!m_loaded) {
    m_pendingNav = nav;
    return S_OK;
  }
  m_view.EndMouseSelection();
  CTxtPageHandlerBase* layout = Layout();
  if (!layout) return S_OK;
  switch (nav) {
    case kNavFirst: layout->FirstPage(); break;
    case kNavLast: layout->LastPage(); break;
    case kNavPrev: layout->PrevPage(); break;
    case kNavNext: layout->NextPage(); break;
    default: break;
  }
  return S_OK;
}

HRESULT CZQTxtImpl::FirstPage() { return PageStep(kNavFirst); }
HRESULT CZQTxtImpl::LastPage() { return PageStep(kNavLast); }
HRESULT CZQTxtImpl::PrevPage() { return PageStep(kNavPrev); }
HRESULT CZQTxtImpl::NextPage() { return PageStep(kNavNext); }

HRESULT CZQTxtImpl::GetDocumentExtent(int out[2]) {
  if (!out) return E_POINTER;
  return m_view.GetDocumentExtent(out) ? S_OK : E_NOTIMPL;
}

HRESULT CZQTxtImpl::GetScrollPos(int out[2]) {
  if (!out) return E_POINTER;
  return m_view.GetScrollPos(out) ? S_OK : E_NOTIMPL;
}

HRESULT CZQTxtImpl::SetScrollPos(int x, int y, int) {
  m_scrollX = x;
  m_scrollY = y;
  QueueDisplayAction(kActionScrollPos);
  return S_OK;
}

// The view counts lines the other way round: 3 here is passed on as -3.
HRESULT CZQTxtImpl::ScrollBy(int lines) { return m_view.ScrollLines(-lines) ? S_OK : E_FAIL; }

// Builds the chapter tree on the first successful call and returns the same tree from then on. The
// headings come from the background search for a streamed text, or else from a scan of the full
// text here. Building also fills the view's heading table, and this happens even when out is null,
// since out is checked only afterwards.
HRESULT CZQTxtImpl::GetChapterList(IZVTree** out) {
  if (!m_chapters) {
    // A text still being loaded has its headings found in the background, over the whole
    // text: until they came there is no list yet (asked again, it is made then).
    const CTextArrival::Headings* found = m_view.FoundHeadings();
    if (m_view.IsStreamed() && !found) {
      // Asks the view to report when the headings are there, so the caller knows when to call
      // again. Nothing is cached on this path.
      m_view.ReportChaptersWhenFound();
      return E_NOTIMPL;
    }
    CZVPtr<IZVTree> tree;
    if (SUCCEEDED(tree.CreateInstance(6))) {
      WeakRefBlock* alive = nullptr;
      // Yields this document's weak-reference block with a reference that belongs to this function
      // and is released below; each item takes its own in SetOwner.
      QueryInterface(ZV_IID_WEAKREF, reinterpret_cast<void**>(&alive));
      std::vector<TxtHeading> headings;
      const bool built =
          found ? BuildChapterList(found->offsets, found->titles, this, alive, tree.p, &headings)
                : BuildChapterList(m_view.GetFullText(), this, alive, tree.p, &headings);
      if (built) m_view.Headings().swap(headings);
      if (alive) zvdetail::ReleaseBlock(alive);
      // Kept even if the detector failed, so later calls return the empty tree and do not scan the
      // text again.
      m_chapters = tree;
    }
  }
  if (!m_chapters) return E_NOTIMPL;
  if (!out) return E_POINTER;
  return m_chapters->QueryInterface(IZVTree::kInterfaceId, reinterpret_cast<void**>(out));
}

// The target of a chapter item's GoTo. It goes by offset alone, with page 0, and does nothing
// while there is no layout.
void CZQTxtImpl::GoToChapterOffset(int offset) {
  if (Layout()) Layout()->GotoPositionEx(0, offset, 0, 0);
}

HRESULT CZQTxtImpl::GotoPositionString(const wchar_t* position) {
  if (!position) return S_OK;
  ZQPosition pos = {0, 0, 0, 0};
  ZQParsePosition(position, &pos);
  // Before loading, GotoPosition stores the parsed value for later.
  if (!m_loaded) return GotoPosition(pos);
  if (Layout()) Layout()->GotoPositionEx(pos.page, pos.offset, pos.fileindex, pos.currentpos);
  return S_OK;
}

HRESULT CZQTxtImpl::GotoOffsetString(const wchar_t* offset) {
  if (!offset) return S_OK;
  int value = _wtoi(offset);
  // Offsets start at 1 here: "0", "-5" and text without a number, which _wtoi reads as 0, all go
  // to offset 1.
  ZQPosition pos = {0, value <= 0 ? 1 : value, 0, 0};
  return GotoPosition(pos);
}

HRESULT CZQTxtImpl::GetPositionString(IZVString* position, IZVString* excerpt) {
  m_view.GetPositionString(position, excerpt);
  return S_OK;
}

HRESULT CZQTxtImpl::Find(const wchar_t* text, int start[2]) {
  if (!text) return E_FAIL;
  m_view.Find(text, start);
  return S_OK;
}

HRESULT CZQTxtImpl::FindNext() {
  m_view.FindNext(true, true);
  return S_OK;
}

HRESULT CZQTxtImpl::FindPrevious() {
  m_view.FindNext(false, true);
  return S_OK;
}

HRESULT CZQTxtImpl::SelectAll() {
  if (CTxtPageHandlerBase* layout = Layout()) {
    layout->SetSelectAll(1);
    layout->ClearSelection();
    layout->ClearSearchHit();
    layout->SelectAllVisible();
  }
  return S_OK;
}

HRESULT CZQTxtImpl::GetPrintPreview(int page, HDC dc, int width, int height, int) {
  return m_view.GetPrintThumbnail(page, dc, width, height);
}

HRESULT CZQTxtImpl::CancelPrintPreview() {
  m_view.CancelPrintPreview();
  return S_FALSE;
}

HRESULT CZQTxtImpl::Print(HDC printer, int type, const ZQPageRange* ranges, int count) {
  // The printer DC is the engine's to delete once, when the job ends or fails.
  return m_view.Print(printer, type, ranges, count);
}

HRESULT CZQTxtImpl::IsPrinting(int* busy) {
  if (busy) *busy = m_view.IsPrinting();
  return E_NOTIMPL;
}

HRESULT CZQTxtImpl::CopySelection() {
  m_view.CopySelection();
  return S_OK;
}

HRESULT CZQTxtImpl::SetPageInfo(IZVString* pageInfo) { return m_view.SetPageInfo(pageInfo); }
HRESULT CZQTxtImpl::GetPageInfo(IZVString* out) { return m_view.GetPageInfo(out); }

// ---- display ----

HRESULT CZQTxtImpl::GetActionMode(int* mode) {
  GetActionModeForApi(mode);
  return S_OK;
}

HRESULT CZQTxtImpl::SetActionMode(int mode) {
  SetActionModeFromApi(mode);
  return S_OK;
}

HRESULT CZQTxtImpl::GetParentWindow(HWND* out) {
  if (out) *out = nullptr;
  return S_OK;
}

// Creates the background window first because the view becomes its child. If the view fails, the
// background is destroyed again, so a failed call leaves neither window behind.
HRESULT CZQTxtImpl::Create(HWND parent) {
  if (!m_background.CreateIn(parent)) {
    TrakLog(L"CZQTxtImpl::Create background window failed [%u]", GetLastError());
    return E_FAIL;
  }
  if (!m_view.CWebBrowser::Create(m_background.m_hWnd)) {
    TrakLog(L"CZQTxtImpl::Create view window failed [%u]", GetLastError());
    m_background.Destroy();
    return E_FAIL;
  }
  ShowWindow(m_view.m_hWnd, SW_HIDE);
  return S_OK;
}

HRESULT CZQTxtImpl::GetPageMode(int* mode) {
  if (mode) *mode = m_currentPageMode;
  return S_OK;
}

// The new mode is compared with the applied one, not the requested one. With mode 1 applied,
// asking for 3 and then 1 before a flush queues one action, which finds the requested mode equal
// to the current one and returns.
HRESULT CZQTxtImpl::SetPageMode(int mode) {
  m_requestedPageMode = mode;
  if (mode != m_currentPageMode) QueueDisplayAction(kActionPageMode);
  return S_OK;
}

HRESULT CZQTxtImpl::SetViewRect(RECT rect) {
  m_viewRect = rect;
  QueueDisplayAction(kActionViewRect);
  return S_OK;
}

// Gives the client rectangle of the background window, so left and top are 0 whatever position
// SetViewRect asked for. It is empty before Create.
HRESULT CZQTxtImpl::GetViewRect(RECT* out) {
  if (!out) return E_POINTER;
  SetRectEmpty(out);
  if (m_background.m_hWnd) GetClientRect(m_background.m_hWnd, out);
  return S_OK;
}

HRESULT CZQTxtImpl::SetDisplayOptions(ZQDisplayOptions options) {
  m_options = options;
  QueueDisplayAction(kActionDisplayOptions);
  return S_OK;
}

HRESULT CZQTxtImpl::SetTexture(HBITMAP texture) {
  m_texture = texture;
  QueueDisplayAction(kActionTexture);
  return S_OK;
}

// Two calls before a flush queue two actions, but both read m_deskColor: the first applies the
// later colour and the second finds nothing changed.
HRESULT CZQTxtImpl::SetDeskColor(COLORREF color) {
  m_deskColor = color;
  QueueDisplayAction(kActionDeskColor);
  return S_OK;
}

HRESULT CZQTxtImpl::SetImageProvider(IZQImageProvider* provider) {
  m_imageProvider = CZVPtr<IZQImageProvider>(provider);
  QueueDisplayAction(kActionImageProvider);
  return S_OK;
}

HRESULT CZQTxtImpl::SetBackColor(COLORREF color) {
  m_pageColor = color;
  QueueDisplayAction(kActionBackColor);
  return S_OK;
}

// Reports the zoom the view has now; after a deferred SetZoom or SetFitMode that is still the old
// one until the flush.
HRESULT CZQTxtImpl::GetZoom(int* percent) {
  if (percent) *percent = m_view.GetZoom();
  return S_OK;
}

HRESULT CZQTxtImpl::SetZoom(int percent, int*) {
  m_requestedZoom = percent;
  // A zoom of the reader's own ends fitting (a resize keeps it then).
  m_fitMode = ZQ_FIT_NONE;
  QueueDisplayAction(kActionZoom);
  return S_OK;
}

HRESULT CZQTxtImpl::SetFitMode(int mode) {
  m_fitMode = mode;
  QueueDisplayAction(kActionFit);
  return S_OK;
}

HRESULT CZQTxtImpl::SetTextColor(COLORREF color) {
  m_textColor = color;
  QueueDisplayAction(kActionTextColor);
  return S_OK;
}

HRESULT CZQTxtImpl::SetTextStyle(ZQTextStyle style) {
  m_textStyle = style;
  QueueDisplayAction(kActionTextStyle);
  return S_OK;
}

HRESULT CZQTxtImpl::GetPageRect(RECT* out) {
  if (!out || !m_view.m_hWnd) return E_FAIL;
  GetWindowRect(m_view.m_hWnd, out);
  // From screen to background coordinates. The count of 2 makes the call convert both corners of
  // the rectangle.
  MapWindowPoints(nullptr, m_background.m_hWnd, reinterpret_cast<POINT*>(out), 2);
  return S_OK;
}

HRESULT CZQTxtImpl::GetSelectionKind(int* kind) { return m_view.GetSelectionKind(kind); }

HRESULT CZQTxtImpl::GetSelectedText(int kind, IZVString* out) {
  return m_view.GetSelectedText(kind, out);
}

// Takes x and y relative to the parent of the background window, or to the background itself if it
// has no parent, and converts them to the screen coordinates passed to the layout. The code stays
// 0 while no document is ready.
HRESULT CZQTxtImpl::HitTest(int x, int y, int* code) {
  if (!code) return E_POINTER;
  *code = 0;
  CTxtPageHandlerBase* layout = Layout();
  if (!layout || !layout->IsDocumentReady() || !m_background.m_hWnd) return S_OK;
  POINT p = {x, y};
  HWND parent = GetParent(m_background.m_hWnd);
  ClientToScreen(parent ? parent : m_background.m_hWnd, &p);
  *code = layout->HitTest(p.x, p.y);
  return S_OK;
}

HRESULT CZQTxtImpl::SetTextSelectMode(BOOL on) {
  int mode = on ? 1 : 0;
  m_view.SetSelectMode(mode);
  if (CTxtPageHandlerBase* layout = Layout()) {
    if (!mode) layout->ClearSelection();
    layout->SetSelectMode(mode);
    layout->ApplySelectMode(mode);
  }
  return E_NOTIMPL;
}

// ---- display actions ----

void CZQTxtImpl::ApplyPageMode() {
  // Applying the same mode again must not replay navigation or fit the page anew.
  if (m_requestedPageMode == m_currentPageMode) return;
  m_currentPageMode = m_requestedPageMode;
  m_view.SetViewMode(m_currentPageMode == ZQ_PAGEMODE_DOUBLE ? 1 : 0);
  // Set before the replay below: otherwise GotoPosition and PageStep would store the requests
  // again instead of carrying them out.
  m_loaded = true;
  // The position given at opening comes first, so a pending NextPage steps on from there and a
  // pending position overrides it. It is then cleared, so a later mode change does not jump back.
  if (m_openPosition.page != 0 || m_openPosition.offset != 0) {
    GotoPosition(m_openPosition);
    m_openPosition.page = 0;
    m_openPosition.offset = 0;
  }
  int nav = m_pendingNav;
  ZQPosition target = m_pendingPosition;
  // The slot is emptied before the replay, so each request is carried out once.
  m_pendingNav = kNavNone;
  m_pendingPosition.page = 0;
  m_pendingPosition.offset = 0;
  switch (nav) {
    case kNavPosition: GotoPosition(target); break;
    case kNavFirst: FirstPage(); break;
    case kNavLast: LastPage(); break;
    case kNavPrev: PrevPage(); break;
    case kNavNext: NextPage(); break;
    default: break;
  }
  // Fitted last, because the page size is read from the layout that the new mode uses.
  ApplyFit();
}

void CZQTxtImpl::ApplyZoom() {
  m_view.SetZoom(m_requestedZoom);
  RecentreView();
}

// Computes the zoom for the current fit and page mode, applies it and centres the view window in
// the background. Without a layout the page size stays 0, so a fit by page width or to a double
// page keeps the current zoom.
void CZQTxtImpl::ApplyFit() {
  if (!m_background.m_hWnd) return;
  FitInput in = {};
  in.pageMode = m_currentPageMode;
  in.fitMode = m_fitMode;
  GetClientRect(m_background.m_hWnd, &in.client);
  if (CTxtPageHandlerBase* layout = Layout()) {
    int size[2] = {0, 0};
    layout->GetPageSize(size);
    in.pageWidth = size[0];
    in.pageHeight = size[1];
  }
  in.marginLeft = m_options.values[2];
  in.marginRight = m_options.values[3];
  RECT area;
  int zoom = ::ComputeFitZoom(in, m_view.GetZoom(), &area);
  // In other page modes ComputeFitZoom returns the current zoom, so there is nothing to set.
  if (m_currentPageMode == ZQ_PAGEMODE_SINGLE || m_currentPageMode == ZQ_PAGEMODE_DOUBLE)
    m_view.SetZoom(zoom);
  int extent[2] = {0, 0};
  // Read after SetZoom, so that centring works with the extent at the new zoom.
  m_view.GetDocumentExtent(extent);
  // For an area of 1200 by 800 and an extent of 900 by 1000, x is 150 and y is -100; clipped to
  // the area, the window is placed at 150, 0 with a size of 900 by 800.
  RECT target = CentreInArea(area, extent[0], extent[1]);
  // An extent of 0 gives an empty rectangle, and the window then stays where it is.
  if (!IsRectEmpty(&target) && m_view.m_hWnd) {
    MoveWindow(m_view.m_hWnd, target.left, target.top, target.right - target.left,
               target.bottom - target.top, FALSE);
    // The page windows too: moved without painting, they would keep the picture of their old
    // place and size (a spread cut where the view's edge was).
    RedrawWindow(m_background.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// Centres the view at the zoom it has, in the whole client area: unlike ApplyFit it takes off no
// margins and leaves the zoom alone.
void CZQTxtImpl::RecentreView() {
  if (!m_background.m_hWnd || !m_view.m_hWnd) return;
  RECT client;
  GetClientRect(m_background.m_hWnd, &client);
  int extent[2] = {0, 0};
  m_view.GetDocumentExtent(extent);
  RECT target = CentreInArea(client, extent[0], extent[1]);
  if (!IsRectEmpty(&target))
    MoveWindow(m_view.m_hWnd, target.left, target.top, target.right - target.left,
               target.bottom - target.top, TRUE);
}

void CZQTxtImpl::ApplyScrollPos() { m_view.RequestScroll(m_scrollX, m_scrollY); }

void CZQTxtImpl::ApplyViewRect() {
  // The background is moved first, because both branches below measure its client rectangle.
  if (m_background.m_hWnd)
    MoveWindow(m_background.m_hWnd, m_viewRect.left, m_viewRect.top,
               m_viewRect.right - m_viewRect.left, m_viewRect.bottom - m_viewRect.top, TRUE);
  // The document keeps its fit: a new size fits the page again, nobody has to ask.
  if (m_fitMode == ZQ_FIT_WIDTH || m_fitMode == ZQ_FIT_PAGE)
    ApplyFit();
  else
    RecentreView();
}

void CZQTxtImpl::ApplyTexture() {
  m_background.SetTexture(m_texture);
  if (m_background.m_hWnd) InvalidateRect(m_background.m_hWnd, nullptr, FALSE);
}

void CZQTxtImpl::ApplyDeskColor() {
  // An unchanged colour ends here, so the layout is not notified for nothing. Otherwise the view's
  // colour is set before the layout hears of the change, so a handler that reads it finds the new
  // one.
  if (m_view.DeskColor() == m_deskColor) return;
  m_view.DeskColor() = m_deskColor;
  if (Layout()) Layout()->OnDeskColorChanged();
}

void CZQTxtImpl::ApplyImageProvider() { m_view.SetImageProvider(m_imageProvider.p); }

void CZQTxtImpl::ApplyBackColor() {
  if (m_view.PageColor() == m_pageColor) return;
  m_view.PageColor() = m_pageColor;
  if (Layout()) Layout()->OnBackColorChanged();
}

void CZQTxtImpl::ApplyTextColor() {
  if (m_view.TextColor() == m_textColor) return;
  m_view.TextColor() = m_textColor;
  if (Layout()) Layout()->SetTextColor(m_textColor);
}

void CZQTxtImpl::ApplyTextStyle() { m_view.SetTextStyle(m_textStyle); }

void CZQTxtImpl::ApplyDisplayOptions() {
  m_appliedOptions = m_options;
  // Value 1 tiles the texture and 0 or 2 stretch it; other values keep the drawing mode it has.
  int drawing = m_appliedOptions.values[6];
  if (drawing == 1) m_background.SetTextureDrawing(CSinglePageBkWnd::kDrawTile);
  if (drawing == 0 || drawing == 2) m_background.SetTextureDrawing(CSinglePageBkWnd::kDrawStretch);
}

// ---- the factory ----

HRESULT ReadWholeFileToBuffer(const wchar_t* path, IZVBuffer* buffer) {
  // Sharing for reading only: the open fails while another program has the file open for writing.
  kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return kit::HResultFromLastError();
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size)) return kit::HResultFromLastError();
  // The high part is tested too, because the low part alone wraps: a file of 4 GiB and 10 bytes
  // has a low part of 10.
  if (size.HighPart != 0 || size.LowPart > CTxtReaderWebBrowser::kMaxFileBytes) return E_OUTOFMEMORY;
  // An empty file is a success and leaves the buffer as it was; the decode job accepts zero bytes
  // as an empty text.
  if (size.LowPart == 0) return S_OK;
  // Read straight into the buffer (one copy of a 100 MiB book, not two); a failed read
  // leaves it empty again.
  BYTE* data = buffer ? buffer->Alloc(size.LowPart) : nullptr;
  if (!data) return E_OUTOFMEMORY;
  DWORD read = 0;
  HRESULT hr = S_OK;
  if (!ReadFile(file.Get(), data, size.LowPart, &read, nullptr))
    hr = kit::HResultFromLastError();
  else if (read != size.LowPart)
    hr = static_cast<HRESULT>(0x80070026);
  if (FAILED(hr)) buffer->Alloc(0);
  return hr;
}

// Makes a document for a .txt path in any letter case; other extensions return E_NOTIMPL. The
// bytes come from the caller's content, from a whole-file read when streaming is off, or from the
// view's own loading. Windows are created before the text is opened, and the first failure skips
// the steps after it.
HRESULT CZQTxtFactoryImpl::CreateDocument(const wchar_t* path, HWND parent, ZQOpenParams params,
                                          IZQDocument** out) {
  HRESULT result = E_NOTIMPL;
  CWString name(path ? path : L"");
  int dot = name.ReverseFind(L'.');
  CWString extension = dot >= 0 ? name.Mid(dot) : CWString();
  extension.MakeLower();
  if (extension == L".txt") {
    TrakLog(L"#End:file_preprocess");
    TrakLog(L"#Start:kernel_load_show");
    TrakLog(L"#Start:kernel_file_load");
    CZQTxtImpl* doc = nullptr;
    CZVObject<CZQTxtImpl>::Create(&doc);
    if (!doc) {
      result = E_OUTOFMEMORY;  // nothing was made; out stays as it was
    } else {
      // The open's own reference: a failed open leaves no object alive.
      CZVPtr<IZQDocument> held(static_cast<IZQDocument*>(doc));
      // Without content the file is read, digested for the key and decoded in the
      // background as the view loads it: nothing here reads more than its size. The stored
      // tables are taken at once and confirmed when the key is known.
      bool decoded = false;
      CWString text;
      if (params.content) {
        doc->SetContentKey(params.content);
      } else if (!CTxtReaderWebBrowser::StreamedOpenOn()) {
        // The whole file at once: the reference the streamed open is held to.
        CZVPtr<IZVBuffer> bytes;
        if (SUCCEEDED(bytes.CreateInstance(4))) {
          HRESULT read = ReadWholeFileToBuffer(name.GetString(), bytes.p);
          // Declared after bytes and so destroyed before it: the destructor waits for the worker
          // while the buffer still exists.
          CTextDecodeJob decode;
          // Started before SetContentKey, so the decoding can overlap the work on the key.
          if (SUCCEEDED(read)) decode.Start(bytes->GetData(), bytes->GetSize());
          doc->SetContentKey(bytes.p);
          // If reading or decoding failed, decoded stays false and the open below falls back to
          // the path.
          decoded = SUCCEEDED(read) && decode.Finish(&text);
        }
      }
      if (params.pageInfo) static_cast<IZQReadController*>(doc)->SetPageInfo(params.pageInfo);
      result = static_cast<IZQDisplayController*>(doc)->Create(parent);
      if (SUCCEEDED(result)) {
        // Set before the open, so the notifier is in place when loading begins.
        if (params.notifier) doc->SetFrameNotifier(params.notifier);
        // A missing position becomes an empty string, not null, so FinishOpen resets the open
        // position to zeros.
        const wchar_t* position = params.position && params.position->GetString() ? params.position->GetString() : L"";
        if (params.content)
          result = doc->OpenFromBuffer(name.GetString(), params.content, position);
        else if (decoded)
          result = doc->OpenDecoded(name.GetString(), std::move(text), position);
        else
          result = doc->Open(name.GetString(), position);  // reads again and says why it fails
      }
      if (SUCCEEDED(result)) {
        // QueryInterface takes the caller's reference before held drops its own at the end of the
        // block; on a failure no other reference is left here and the document goes away.
        result = out ? doc->QueryInterface(IZQDocument::kInterfaceId, reinterpret_cast<void**>(out)) : E_POINTER;
      }
    }
  }
  // Reached on every path, also for other extensions and failed opens, so the references in params
  // are given up here whatever the result.
  ZQReleaseOpenParamsRefs(params);
  return result;
}
