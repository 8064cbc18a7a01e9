#include "document/PdfDocument.h"

#include <algorithm>

#include "PDFDoc.h"
#include "ZQPosition.h"
#include "ZVIds.h"
#include "ZvTrakLog.h"
#include "document/DocumentMessages.h"
#include "document/PasswordPrompt.h"
#include "kit/Guard.h"
#include "library/OutlineTree.h"
#include "library/PageTable.h"
#include "render/PageRenderer.h"
#include "select/OverlayPainter.h"

using namespace pdfengine;

namespace {

// Pictures kept around the reading place: the current spread, two ahead, one behind, in at
// most this many bytes, or in what those pictures take at a large zoom.
const size_t kCacheBytes = 40u * 1024 * 1024;
const int kSpreadsAhead = 2;
const int kSpreadsBehind = 1;
// Thumbnails made, without being asked, around the reading place once the list is wanted.
const int kThumbnailsAround = 12;
// The thumbnail frame record's page size: this many units a thumbnail pixel.
const int kFrameScale = 16;
// A page too large to render whole is rendered in slices around what is seen.
const int kSliceGrid = 512;

struct ThumbnailFrame {
  int number;
  int pageWidth;
  int pageHeight;
  RECT visible;
};
static_assert(sizeof(ThumbnailFrame) == 28, "the thumbnail frame record is seven integers");

}  // namespace

CZQPdfImpl::CZQPdfImpl() : m_view(this), m_cache(kCacheBytes) {}

CZQPdfImpl::~CZQPdfImpl() {
  kit::GuardedRun([&] {
    // The threads go first: nothing renders for a window that is gone.
    m_printWorker.reset();
    m_textWorker.reset();
    m_thumbs.reset();
    m_pages.reset();
    if (m_view.m_hWnd && IsWindow(m_view.m_hWnd)) DestroyWindow(m_view.m_hWnd);
  });
}

void CZQPdfImpl::SetPageTimeLimit(DWORD ms) {
  m_pageTimeLimit = ms;
  if (m_pages) m_pages->SetTimeLimit(ms);
}

void CZQPdfImpl::SetBusyMarkDelay(UINT ms) {
  m_busyDelay = ms;
  m_busyFor.clear();  // a draw under way is timed again with the new delay
  UpdateBusyMark();
}

// ---- open ----

HRESULT CZQPdfImpl::Open(const wchar_t* path, const wchar_t* position, IZQFrameNotifier* notifier) {
  if (!path) return E_INVALIDARG;
  m_openTick = GetTickCount();
  HRESULT hr = OpenChecked(path, notifier);
  if (FAILED(hr)) return hr;
  ZQPosition start = {0, 0, 0, 0};
  if (position && *position) ZQParsePosition(position, &start);
  const int page = start.page > 0 ? start.page : start.offset;
  if (page > 0) GoTo(page - 1, start.currentpos);
  m_view.RequestSchedule();
  return S_OK;
}

HRESULT CZQPdfImpl::OpenChecked(const std::wstring& path, IZQFrameNotifier* notifier) {
  m_path = path;
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
    m_fileSize = data.nFileSizeHigh ? 0x7FFFFFFF : static_cast<int>(std::min<DWORD>(data.nFileSizeLow, 0x7FFFFFFF));
  TrakLog(L"#Start:PdfOpen");
  // The window thread parses the file once, and a file it cannot show fails here, before any
  // other copy is made.
  PromptedOpen opened = OpenWithPassword(path, notifier);
  if (FAILED(opened.result)) {
    WipePassword(&opened.password);
    TrakLog(L"pdf: open failed 0x%08x", static_cast<unsigned>(opened.result));
    return opened.result;
  }
  std::vector<PageSize> pages = ReadPageTable(opened.doc.get());
  if (pages.empty()) {
    WipePassword(&opened.password);
    TrakLog(L"pdf: open failed, no page can be read");
    return ZQ_E_BAD_DOCUMENT;
  }
  std::vector<OutlineNode> outline = ReadOutline(opened.doc.get());
  // The other copies of the file (thumbnails, bands, the text layer, printing) share its bytes
  // and open on their workers' threads, so that none of them waits for a page nor holds up
  // the open; the password, if any, waits for them in a buffer of their own, wiped once the
  // last of them is open or its worker is gone.
  PdfSecretPtr password;
  if (!opened.password.empty()) password = std::make_shared<const PdfSecret>(opened.password);
  WipePassword(&opened.password);
  kit::GuardedRun([&] {
    m_mayCopy = opened.doc->okToCopy();
    m_mayPrint = opened.doc->okToPrint();
  });
  m_layout.SetPages(std::move(pages));
  m_chapters.Build(outline);
  if (FAILED(m_thumbnailList.CreateInstance(ZVClassId::List))) return E_OUTOFMEMORY;
  m_thumbnailList->SetCount(static_cast<unsigned>(m_layout.PageCount()));

  RenderWorker::Options options;
  options.name = L"page worker";
  options.notify = m_view.m_hWnd;
  options.message = PdfViewWnd::kMsgPagesRendered;
  options.limitMs = m_pageTimeLimit;
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const int besideThisOne = static_cast<int>(system.dwNumberOfProcessors) - 1;
  // A file with a password is drawn whole: band copies open only when a page first goes to
  // bands, and the password would stay in memory until then.
  if (!password && besideThisOne > 0) {
    options.bandWorkers = std::min<int>(kBandWorkers, besideThisOne);
    options.bandCopies = OpenLater(opened.source, password);
    options.bandsAfterMs = kBandsAfterMs;
  }
  m_pages = std::make_unique<RenderWorker>(std::move(opened.doc), options);
  RenderWorker::Options thumbs;
  thumbs.name = L"thumbnail worker";
  thumbs.notify = m_view.m_hWnd;
  thumbs.message = PdfViewWnd::kMsgThumbnailsRendered;
  thumbs.lowest = true;
  thumbs.yieldTo = m_pages.get();
  thumbs.limitMs = kThumbnailTimeLimitMs;
  m_thumbs = std::make_unique<RenderWorker>(OpenLater(opened.source, password), thumbs);
  // Not before the first page is shown: the open is what the reader waits for.
  HoldThumbnails();
  StartTextLayer(OpenLater(opened.source, password));
  StartPrinting(OpenLater(opened.source, password));
  TrakLog(L"#End:PdfOpen");
  TrakLog(L"pdf: opened, %d pages, %d outline items", m_layout.PageCount(),
          static_cast<int>(m_chapters.Count()));
  return S_OK;
}

// ---- the reading place ----

void CZQPdfImpl::GoTo(int page, int fraction) {
  if (m_layout.PageCount() == 0) return;
  m_layout.SetCurrent(page);
  if (m_fitMode) ApplyFit();
  m_layout.SetScrollFraction(fraction);
  Changed();
}

void CZQPdfImpl::ApplyFit() {
  if (m_fitMode != PdfLayout::kFitWidth && m_fitMode != PdfLayout::kFitPage) return;
  const SIZE view = m_layout.View();
  if (view.cx <= 0 || view.cy <= 0) return;
  const int fraction = m_layout.ScrollFraction();
  m_layout.SetZoom(m_layout.FitZoom(m_fitMode, view.cx, view.cy));
  m_layout.SetScrollFraction(fraction);
}

void CZQPdfImpl::Changed() {
  m_showPending = true;
  if (m_view.m_hWnd) InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
  // Rendered once the change is complete: an open or a resize changes the view several times
  // in one go, and a picture started for the first of them would only hold up the last. What
  // is not on screen waits for the window's paint, which a render beside it slows down by
  // several times: the neighbours, when the shown pages are there, and the thumbnails.
  HoldThumbnails();
  if (ShownPagesReady()) m_view.RequestAfterPaint();
  else m_view.RequestSchedule();
  Report();
  ReportShown();
  UpdateBusyMark();
}

void CZQPdfImpl::UpdateBusyMark() {
  if (!m_view.m_hWnd || !m_pages || ShownPagesReady()) {
    StopBusyMark();
    return;
  }
  std::vector<RenderRequest> wanted;
  for (int p : m_layout.Shown()) wanted.push_back(RequestFor(p));
  const bool same = wanted.size() == m_busyFor.size() &&
                    std::equal(wanted.begin(), wanted.end(), m_busyFor.begin(),
                               [](const RenderRequest& a, const RenderRequest& b) { return a.SameWork(b); });
  // A scroll over the same pictures leaves the mark as it is; anything else starts its delay
  // again (a timer: the window thread never waits for a draw).
  if (same) return;
  StopBusyMark();
  m_busyFor = std::move(wanted);
  SetTimer(m_view.m_hWnd, kBusyMarkTimer, m_busyDelay, nullptr);
}

void CZQPdfImpl::OnBusyMarkTimer() {
  if (!m_pages || ShownPagesReady()) {
    StopBusyMark();
    return;
  }
  if (!m_pages->HasWork()) {
    // Nothing is being drawn (yet): no mark, and the timer looks again.
    if (m_busyStep >= 0) RepaintBusyMarks();
    m_busyStep = -1;
    SetTimer(m_view.m_hWnd, kBusyMarkTimer, m_busyDelay, nullptr);
    return;
  }
  if (m_busyStep < 0) {
    m_busyStep = 0;
    SetTimer(m_view.m_hWnd, kBusyMarkTimer, BusyMark::kStepMs, nullptr);
  } else {
    m_busyStep = (m_busyStep + 1) % BusyMark::kSteps;
  }
  RepaintBusyMarks();
}

void CZQPdfImpl::StopBusyMark() {
  if (m_view.m_hWnd) KillTimer(m_view.m_hWnd, kBusyMarkTimer);
  if (m_busyStep >= 0) RepaintBusyMarks();
  m_busyStep = -1;
  m_busyFor.clear();
}

RECT CZQPdfImpl::BusyMarkPlace(int page) const {
  RECT client = {0, 0, m_layout.View().cx, m_layout.View().cy};
  return PagePainter::BusyMarkPlace(client, m_layout, m_cache,
                                    [this](int p) { return RequestFor(p); }, page);
}

void CZQPdfImpl::RepaintBusyMarks() {
  if (!m_view.m_hWnd) return;
  for (int page : m_layout.Shown()) {
    // Where a mark is or was: a page whose picture has just come is repainted whole anyway.
    const RECT r = BusyMarkPlace(page);
    if (!IsRectEmpty(&r)) InvalidateRect(m_view.m_hWnd, &r, FALSE);
  }
}

void CZQPdfImpl::Report() {
  if (!m_notifier || m_layout.PageCount() == 0) return;
  CZVPtr<IZQFrameNotifier> notifier(m_notifier);  // a callee may clear ours
  const SIZE extent = m_layout.Extent();
  if (extent.cx != m_toldExtent.cx || extent.cy != m_toldExtent.cy) {
    m_toldExtent = extent;
    notifier->OnExtentChanged(extent.cx, extent.cy);
  }
  const POINT scroll = m_layout.Scroll();
  if (scroll.x != m_toldScroll.x || scroll.y != m_toldScroll.y) {
    m_toldScroll = scroll;
    notifier->OnScrollPosChanged(scroll.x, scroll.y);
  }
  if (m_layout.Current() != m_toldPage) {
    m_toldPage = m_layout.Current();
    notifier->OnPageChanged();
  }
  CZQPdfCategoryImpl* chapter = m_chapters.HeadingOf(m_layout.Current() + 1);
  if (chapter && chapter != m_toldChapter) {
    m_toldChapter = chapter;
    notifier->OnChapterChanged(chapter);
  }
}

RenderRequest CZQPdfImpl::RequestFor(int page) const {
  RenderRequest r;
  r.page = page;
  r.zoom = m_layout.Zoom();
  r.rotation = m_layout.Rotation();
  r.paper = m_look.paper;
  const SIZE size = m_layout.PagePixels(page);
  if (static_cast<double>(size.cx) * size.cy <= PageRenderer::kMaxPixels) {
    r.slice = RECT{0, 0, size.cx, size.cy};
    return r;
  }
  // The part in view, widened to a grid so that small scrolls reuse the slice.
  const RECT place = m_layout.PageRect(page);
  const SIZE view = m_layout.View();
  RECT seen = {std::max<LONG>(0, -place.left), std::max<LONG>(0, -place.top),
               std::min<LONG>(size.cx, view.cx - place.left),
               std::min<LONG>(size.cy, view.cy - place.top)};
  if (seen.right <= seen.left || seen.bottom <= seen.top) seen = RECT{0, 0, 1, 1};
  RECT slice = {seen.left / kSliceGrid * kSliceGrid - kSliceGrid / 2,
                seen.top / kSliceGrid * kSliceGrid - kSliceGrid / 2,
                (seen.right / kSliceGrid + 1) * kSliceGrid + kSliceGrid / 2,
                (seen.bottom / kSliceGrid + 1) * kSliceGrid + kSliceGrid / 2};
  slice.left = std::max<LONG>(0, slice.left);
  slice.top = std::max<LONG>(0, slice.top);
  slice.right = std::min<LONG>(size.cx, slice.right);
  slice.bottom = std::min<LONG>(size.cy, slice.bottom);
  if (static_cast<double>(slice.right - slice.left) * (slice.bottom - slice.top) >
      PageRenderer::kMaxPixels)
    slice = seen;
  r.slice = slice;
  return r;
}

void CZQPdfImpl::Schedule() {
  if (!m_pages) return;
  std::vector<RenderRequest> wanted;
  const SIZE view = m_layout.View();
  if (view.cx <= 0 || view.cy <= 0) {
    m_pages->SetWanted({});  // nothing is seen yet
    return;
  }
  size_t bytes = 0;
  auto want = [&](int page) {
    if (page < 0 || page >= m_layout.PageCount()) return;
    const RenderRequest r = RequestFor(page);
    const SIZE s = m_layout.PagePixels(page);
    // Neighbours too large for one picture wait until they are shown.
    if (wanted.size() >= m_layout.Shown().size() &&
        (r.slice.right - r.slice.left != s.cx || r.slice.bottom - r.slice.top != s.cy))
      return;
    bytes += static_cast<size_t>(r.slice.right - r.slice.left) * (r.slice.bottom - r.slice.top) * 4;
    if (!m_cache.Find(r)) wanted.push_back(r);
  };
  const std::vector<int> shown = m_layout.Shown();
  for (int p : shown) want(p);
  const int step = m_layout.Mode() == PdfLayout::kDouble ? 2 : 1;
  const int first = m_layout.Current();
  for (int k = 1; k <= kSpreadsAhead; ++k)
    for (int i = 0; i < step; ++i) want(first + k * step + i);
  for (int k = 1; k <= kSpreadsBehind; ++k)
    for (int i = 0; i < step; ++i) want(first - k * step + i);
  m_cache.SetBudget(std::max(kCacheBytes, bytes));
  m_pages->SetWanted(std::move(wanted));
  WantShownTexts();
}

bool CZQPdfImpl::ShownPagesReady() const {
  for (int p : m_layout.Shown()) {
    if (!m_cache.Find(RequestFor(p))) return false;
  }
  return !m_layout.Shown().empty();
}

bool CZQPdfImpl::PageFailed(int page) const {
  const RenderResult* r = m_cache.Find(RequestFor(page));
  return r && r->outcome != RenderOutcome::kDone;
}

// ---- the view's messages ----

void CZQPdfImpl::PaintView(HDC dc, const RECT& client) {
  TrakLog(L"#Start:PdfPaint");
  PagePainter::Paint(dc, client, m_layout, m_cache, m_look,
                     [this](int page) { return RequestFor(page); }, m_busyStep);
  OverlayPainter::Paint(dc, client, m_layout, m_texts, m_selection, m_search.Shown());
  TrakLog(L"#End:PdfPaint");
}

void CZQPdfImpl::OnViewResized(int width, int height) {
  m_layout.SetView(width, height);
  ApplyFit();
  Changed();
}

void CZQPdfImpl::OnPagesRendered() {
  if (!m_pages) return;
  bool shownArrived = false;
  for (RenderResultPtr& result : m_pages->TakeResults()) {
    const int page = result->request.page;
    if (result->outcome == RenderOutcome::kTimedOut)
      TrakLog(L"pdf: page %d took too long and was abandoned", page + 1);
    const std::vector<int> shown = m_layout.Shown();
    const bool isShown = std::find(shown.begin(), shown.end(), page) != shown.end() &&
                         result->request.SameWork(RequestFor(page));
    m_cache.Put(std::move(result), m_layout.Current());
    shownArrived = shownArrived || isShown;
  }
  if (!shownArrived) return;
  if (m_view.m_hWnd) InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
  ReportShown();
  UpdateBusyMark();
}

void CZQPdfImpl::ReportShown() {
  if (!ShownPagesReady()) return;
  if (m_showPending) {
    m_showPending = false;
    // Every change's pictures are in place (the benchmark waits for this mark).
    TrakLog(L"#End:PdfPagesShown");
  }
  // The old pictures of these pages only take room now.
  m_cache.DropAllBut(m_layout.Zoom(), m_layout.Rotation(), m_look.paper, -1);
  m_firstPageShown = true;
  m_view.RequestAfterPaint();
  if (m_toldShown == m_layout.Current() || !m_notifier) return;
  m_toldShown = m_layout.Current();
  CZVPtr<IZQFrameNotifier> notifier(m_notifier);
  notifier->OnPageShown(m_layout.Current() + 1);
  if (!m_firstShown) {
    m_firstShown = true;
    notifier->OnOpenStatistics(static_cast<int>(GetTickCount() - m_openTick), m_fileSize);
  }
}

void CZQPdfImpl::OnScheduleDue() {
  Schedule();
  Report();
  UpdateBusyMark();  // an open renders from here, without a change before it
}

void CZQPdfImpl::OnAfterPaint() {
  Schedule();
  if (m_thumbs && m_thumbsHeld && m_firstPageShown) {
    m_thumbs->Hold(false);
    m_thumbsHeld = false;
  }
}

void CZQPdfImpl::HoldThumbnails() {
  if (!m_thumbs || m_thumbsHeld) return;
  m_thumbs->Hold(true);
  m_thumbsHeld = true;
}

void CZQPdfImpl::OnViewContextMenu() {
  if (m_notifier) CZVPtr<IZQFrameNotifier>(m_notifier)->OnContextMenu();
}

// ---- thumbnails ----

RenderRequest CZQPdfImpl::ThumbnailRequest(int page) const {
  RenderRequest r;
  r.page = page;
  r.rotation = m_layout.Rotation();
  r.boxWidth = m_thumbWidth;
  r.boxHeight = m_thumbHeight;
  return r;
}

void CZQPdfImpl::RequestThumbnail(int page) {
  if (m_thumbs && page >= 0 && page < m_layout.PageCount()) m_thumbs->Push(ThumbnailRequest(page));
}

void CZQPdfImpl::DropThumbnails() {
  if (!m_thumbnailList) return;
  const unsigned n = m_thumbnailList->GetCount();
  for (unsigned i = 0; i < n; ++i) m_thumbnailList->SetAt(i, nullptr);
  m_thumbnailCount = 0;
  if (m_thumbs) m_thumbs->SetWanted({});
}

void CZQPdfImpl::TrimThumbnails() {
  const int n = static_cast<int>(m_thumbnailList->GetCount());
  const int current = m_layout.Current();
  // Farthest first, from both ends towards the reading place.
  for (int lo = 0, hi = n - 1; m_thumbnailCount > kMaxThumbnails && lo <= hi;) {
    const int i = current - lo > hi - current ? lo++ : hi--;
    CZVPtr<IZVInterface> item;
    if (SUCCEEDED(m_thumbnailList->GetAt(static_cast<unsigned>(i), item.Receive())) && item) {
      m_thumbnailList->SetAt(static_cast<unsigned>(i), nullptr);
      --m_thumbnailCount;
    }
  }
}

void CZQPdfImpl::OnThumbnailsRendered() {
  if (!m_thumbs || !m_thumbnailList) return;
  for (RenderResultPtr& result : m_thumbs->TakeResults()) {
    const RenderRequest& r = result->request;
    if (!r.SameWork(ThumbnailRequest(r.page))) continue;  // made for an older size or turn
    CZQPdfThumbnailImpl* thumb = nullptr;
    CZVObject<CZQPdfThumbnailImpl>::Create(&thumb);
    if (!thumb) continue;
    CZVPtr<CZQPdfThumbnailImpl> held(thumb);
    if (result->outcome != RenderOutcome::kDone) {
      // A page that cannot be drawn still gets its place, blank, so nobody asks again.
      const SIZE s = m_layout.PagePixelsAt(r.page, 100);
      const double k = std::min(static_cast<double>(r.boxWidth) / s.cx, static_cast<double>(r.boxHeight) / s.cy);
      result->width = std::max(1, static_cast<int>(s.cx * k));
      result->height = std::max(1, static_cast<int>(s.cy * k));
      result->pixels.assign(static_cast<size_t>(result->width) * result->height * 4, 0xF0);
    }
    if (!thumb->SetPixels(result->pixels, result->width, result->height)) continue;
    CZVPtr<IZVInterface> old;
    m_thumbnailList->GetAt(static_cast<unsigned>(r.page), old.Receive());
    m_thumbnailList->SetAt(static_cast<unsigned>(r.page), thumb);
    if (!old) ++m_thumbnailCount;
    TrimThumbnails();
    if (m_notifier) CZVPtr<IZQFrameNotifier>(m_notifier)->OnThumbnailReady(r.page);
  }
}

HRESULT CZQPdfImpl::SetThumbnailSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return E_INVALIDARG;
  if (width == m_thumbWidth && height == m_thumbHeight) return S_OK;
  m_thumbWidth = width;
  m_thumbHeight = height;
  DropThumbnails();
  return S_OK;
}

HRESULT CZQPdfImpl::GetThumbnailList(IZVList** out, int index) {
  if (!m_thumbnailList) return E_FAIL;
  if (index < -1 || index >= m_layout.PageCount()) return E_INVALIDARG;
  if (index == -1) {
    // The list is wanted: make the ones around the reading place, nearest first (they wait
    // while the pages have work).
    for (int d = kThumbnailsAround; d >= 0; --d) {
      for (int page : {m_layout.Current() + d, m_layout.Current() - d}) {
        CZVPtr<IZVInterface> item;
        if (page >= 0 && page < m_layout.PageCount() &&
            SUCCEEDED(m_thumbnailList->GetAt(static_cast<unsigned>(page), item.Receive())) && !item)
          RequestThumbnail(page);
      }
    }
  } else {
    CZVPtr<IZVInterface> item;
    if (SUCCEEDED(m_thumbnailList->GetAt(static_cast<unsigned>(index), item.Receive())) && !item)
      RequestThumbnail(index);
  }
  if (!out) return S_OK;
  return m_thumbnailList->QueryInterface(IZVList::kInterfaceId, reinterpret_cast<void**>(out));
}

HRESULT CZQPdfImpl::GetThumbnailInfo(void* record) {
  if (!record) return E_POINTER;
  if (m_layout.PageCount() == 0) return E_FAIL;
  ThumbnailFrame* frame = static_cast<ThumbnailFrame*>(record);
  const int page = m_layout.Current();
  const RECT place = m_layout.PageRect(page);
  const SIZE view = m_layout.View();
  RECT client = {0, 0, view.cx, view.cy};
  RECT seen = {};
  IntersectRect(&seen, &place, &client);
  OffsetRect(&seen, -place.left, -place.top);
  frame->number = page + 1;
  frame->pageWidth = place.right - place.left;
  frame->pageHeight = place.bottom - place.top;
  frame->visible = seen;
  // The reader scales the visible part by page size over thumbnail size, divided as integers,
  // which loses up to half the scale at a small zoom: once the page's thumbnail is there, the
  // page is told in sixteenths of its pixels, so that the division is exact.
  CZVPtr<IZVInterface> item;
  CZVPtr<IZQDocumentThumbnail> thumb;
  if (m_thumbnailList && SUCCEEDED(m_thumbnailList->GetAt(static_cast<unsigned>(page), item.Receive())) && item)
    thumb.QueryFrom(item.p);
  if (thumb && thumb->GetWidth() > 0 && thumb->GetHeight() > 0 && frame->pageWidth > 0 &&
      frame->pageHeight > 0) {
    const double kx = static_cast<double>(thumb->GetWidth()) * kFrameScale / frame->pageWidth;
    const double ky = static_cast<double>(thumb->GetHeight()) * kFrameScale / frame->pageHeight;
    frame->pageWidth = thumb->GetWidth() * kFrameScale;
    frame->pageHeight = thumb->GetHeight() * kFrameScale;
    frame->visible = RECT{static_cast<LONG>(seen.left * kx + 0.5), static_cast<LONG>(seen.top * ky + 0.5),
                          static_cast<LONG>(seen.right * kx + 0.5),
                          static_cast<LONG>(seen.bottom * ky + 0.5)};
  }
  return S_OK;
}

// ---- IZQReadController ----

HRESULT CZQPdfImpl::SetFrameNotifier(IZQFrameNotifier* notifier) {
  m_notifier = CZVPtr<IZQFrameNotifier>(notifier);
  return S_OK;
}

HRESULT CZQPdfImpl::GetDocumentFlags(int* flags) {
  if (!flags) return E_POINTER;
  *flags = ZQ_DOCFLAG_DRAG_CAPTURE;
  return S_OK;
}

HRESULT CZQPdfImpl::SetDropTarget(IDropTarget* target) {
  m_dropTarget = target;
  return S_OK;
}

HRESULT CZQPdfImpl::GetPageCount(int* count) {
  if (!count) return E_POINTER;
  *count = std::max(1, m_layout.PageCount());
  return S_OK;
}

HRESULT CZQPdfImpl::GetPosition(ZQPosition* out) {
  if (!out) return E_POINTER;
  const int page = m_layout.PageCount() ? m_layout.Current() + 1 : 0;
  *out = ZQPosition{page, page, 0, m_layout.ScrollFraction()};
  return S_OK;
}

HRESULT CZQPdfImpl::GotoPosition(ZQPosition position) {
  const int page = position.page > 0 ? position.page : position.offset;
  if (page <= 0) return E_INVALIDARG;
  GoTo(page - 1, position.currentpos);
  return S_OK;
}

HRESULT CZQPdfImpl::FirstPage() {
  GoTo(0, 0);
  return S_OK;
}

HRESULT CZQPdfImpl::LastPage() {
  GoTo(m_layout.PageCount() - 1, 0);
  return S_OK;
}

HRESULT CZQPdfImpl::PrevPage() {
  if (m_layout.PreviousPage() != m_layout.Current()) GoTo(m_layout.PreviousPage(), 0);
  return S_OK;
}

HRESULT CZQPdfImpl::NextPage() {
  if (m_layout.NextPage() != m_layout.Current()) GoTo(m_layout.NextPage(), 0);
  return S_OK;
}

HRESULT CZQPdfImpl::GetDocumentExtent(int out[2]) {
  if (!out) return E_POINTER;
  if (m_layout.PageCount() == 0) return E_NOTIMPL;
  const SIZE e = m_layout.Extent();
  out[0] = e.cx;
  out[1] = e.cy;
  return S_OK;
}

HRESULT CZQPdfImpl::GetScrollPos(int out[2]) {
  if (!out) return E_POINTER;
  if (m_layout.PageCount() == 0) return E_NOTIMPL;
  out[0] = m_layout.Scroll().x;
  out[1] = m_layout.Scroll().y;
  return S_OK;
}

HRESULT CZQPdfImpl::SetScrollPos(int x, int y, int) {
  if (m_layout.SetScroll(x, y)) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::ScrollBy(int lines) {
  if (m_layout.PageCount() == 0) return E_FAIL;
  const POINT at = m_layout.Scroll();
  const POINT most = m_layout.MaxScroll();
  const long long y = at.y - static_cast<long long>(lines) * kLinePixels;
  // Past the top or bottom of the page the reading goes on to the next one.
  if (y < 0 && at.y == 0) {
    if (m_layout.PreviousPage() == m_layout.Current()) return S_OK;
    GoTo(m_layout.PreviousPage(), 10000);
    return S_OK;
  }
  if (y > most.y && at.y == most.y) {
    if (m_layout.NextPage() == m_layout.Current()) return S_OK;
    GoTo(m_layout.NextPage(), 0);
    return S_OK;
  }
  if (m_layout.SetScroll(at.x, static_cast<int>(std::max<long long>(0, std::min<long long>(y, most.y)))))
    Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::GetChapterList(IZVTree** out) {
  if (!m_chapters.Tree()) return E_NOTIMPL;
  if (!out) return E_POINTER;
  return m_chapters.Tree()->QueryInterface(IZVTree::kInterfaceId, reinterpret_cast<void**>(out));
}

HRESULT CZQPdfImpl::GotoPositionString(const wchar_t* position) {
  if (!position) return S_OK;
  ZQPosition pos = {0, 0, 0, 0};
  ZQParsePosition(position, &pos);
  const int page = pos.page > 0 ? pos.page : pos.offset;
  GoTo(std::max(1, page) - 1, pos.currentpos);
  return S_OK;
}

HRESULT CZQPdfImpl::GotoOffsetString(const wchar_t* offset) {
  if (!offset) return S_OK;
  // A PDF position counts pages: the offset is the page number, and a chapter's may add the
  // place on the page after a comma.
  const int page = zqposition_detail::ReadInt(offset);
  const wchar_t* comma = wcschr(offset, L',');
  const int place = comma ? std::min(9999, std::max(0, zqposition_detail::ReadInt(comma + 1))) : 0;
  GoTo(std::max(1, page) - 1, place);
  return S_OK;
}

HRESULT CZQPdfImpl::GetPositionString(IZVString* position, IZVString* excerpt) {
  ZQPosition pos = {0, 0, 0, 0};
  GetPosition(&pos);
  if (position) {
    wchar_t text[ZQ_POSITION_TEXT_MAX];
    ZQFormatPosition(pos, text);
    position->SetString(text);
  }
  if (excerpt) excerpt->SetString(Excerpt().c_str());
  return S_OK;
}

// ---- IZQDisplayController ----

HRESULT CZQPdfImpl::GetActionMode(int* mode) {
  if (!mode) return E_POINTER;
  if (m_actionMode >= 0) *mode = m_actionMode;
  return S_OK;
}

HRESULT CZQPdfImpl::SetActionMode(int mode) {
  // Settings take effect at once; the mode is kept for whoever asks.
  if (mode == 0 || mode == 1) m_actionMode = mode;
  return S_OK;
}

HRESULT CZQPdfImpl::GetParentWindow(HWND* out) {
  if (!out) return E_POINTER;
  *out = m_view.m_hWnd ? GetParent(m_view.m_hWnd) : nullptr;
  return S_OK;
}

HRESULT CZQPdfImpl::Create(HWND parent) {
  if (m_view.m_hWnd) return S_OK;
  if (!parent || !IsWindow(parent)) return E_INVALIDARG;
  if (!m_view.CreateIn(parent)) return E_FAIL;
  RECT client;
  GetClientRect(parent, &client);
  MoveWindow(m_view.m_hWnd, 0, 0, client.right, client.bottom, FALSE);
  return S_OK;
}

HRESULT CZQPdfImpl::GetPageMode(int* mode) {
  if (!mode) return E_POINTER;
  *mode = m_layout.Mode();
  return S_OK;
}

HRESULT CZQPdfImpl::SetPageMode(int mode) {
  if (mode != PdfLayout::kSingle && mode != PdfLayout::kDouble) return E_INVALIDARG;
  if (mode == m_layout.Mode()) return S_OK;
  m_layout.SetMode(mode);
  ApplyFit();
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::SetViewRect(RECT rect) {
  if (!m_view.m_hWnd) return E_FAIL;
  MoveWindow(m_view.m_hWnd, rect.left, rect.top, std::max<LONG>(0, rect.right - rect.left),
             std::max<LONG>(0, rect.bottom - rect.top), TRUE);
  return S_OK;
}

HRESULT CZQPdfImpl::GetViewRect(RECT* out) {
  if (!out) return E_POINTER;
  *out = RECT{0, 0, 0, 0};
  if (m_view.m_hWnd) GetClientRect(m_view.m_hWnd, out);
  return S_OK;
}

HRESULT CZQPdfImpl::GetDisplayOptions(ZQDisplayOptions* out) {
  if (!out) return E_POINTER;
  *out = m_options;
  return S_OK;
}

HRESULT CZQPdfImpl::SetDisplayOptions(ZQDisplayOptions options) {
  m_options = options;
  m_look.tileTexture = options.values[6] == 1;
  if (m_view.m_hWnd) InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
  return S_OK;
}

HRESULT CZQPdfImpl::SetTexture(HBITMAP texture) {
  m_look.texture = texture;
  if (m_view.m_hWnd) InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
  return S_OK;
}

HRESULT CZQPdfImpl::SetDeskColor(COLORREF color) {
  m_look.desk = color;
  if (m_view.m_hWnd) InvalidateRect(m_view.m_hWnd, nullptr, FALSE);
  return S_OK;
}

HRESULT CZQPdfImpl::SetImageProvider(IZQImageProvider* provider) {
  // Page backgrounds are the file's own; the provider is held as the contract asks.
  m_imageProvider = CZVPtr<IZQImageProvider>(provider);
  return S_OK;
}

HRESULT CZQPdfImpl::SetBackColor(COLORREF color) {
  if ((color & 0xFF000000u) != 0) return E_INVALIDARG;
  if (color == m_look.paper) return S_OK;
  m_look.paper = color;
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::GetZoom(int* percent) {
  if (!percent) return E_POINTER;
  *percent = m_layout.Zoom();
  return S_OK;
}

HRESULT CZQPdfImpl::SetZoom(int percent, int*) {
  if (percent <= 0) return E_INVALIDARG;
  // A zoom of the reader's own ends fitting.
  m_fitMode = 0;
  const int fraction = m_layout.ScrollFraction();
  m_layout.SetZoom(percent);
  m_layout.SetScrollFraction(fraction);
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::ComputeFitZoom(ZQFitRequest* request, int* zoom) {
  if (!request || !zoom) return E_POINTER;
  if (m_layout.PageCount() == 0) return E_FAIL;
  // {1, 0, fit kind (2 width, 3 page), view width, view height, eight display options, 0}
  const int* r = reinterpret_cast<const int*>(request);
  const int kind = r[2] == PdfLayout::kFitPage ? PdfLayout::kFitPage : PdfLayout::kFitWidth;
  const int width = r[3] > 0 ? r[3] : m_layout.View().cx;
  const int height = r[4] > 0 ? r[4] : m_layout.View().cy;
  if (width <= 0 || height <= 0) return E_FAIL;
  *zoom = m_layout.FitZoom(kind, width, height);
  return S_OK;
}

HRESULT CZQPdfImpl::SetMouseMode(int mode, int) {
  if (mode != 0 && mode != 1) return E_INVALIDARG;
  m_layout.Turn(mode == 0);
  DropThumbnails();
  ApplyFit();
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::SetFitMode(int mode) {
  if (mode != 0 && mode != PdfLayout::kFitWidth && mode != PdfLayout::kFitPage) return E_INVALIDARG;
  m_fitMode = mode;
  ApplyFit();
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::GetPageRect(RECT* out) {
  if (!out) return E_POINTER;
  if (!m_view.m_hWnd || m_layout.PageCount() == 0) return E_FAIL;
  RECT r = m_layout.ShownRect();
  MapWindowPoints(m_view.m_hWnd, GetParent(m_view.m_hWnd), reinterpret_cast<POINT*>(&r), 2);
  *out = r;
  return S_OK;
}

