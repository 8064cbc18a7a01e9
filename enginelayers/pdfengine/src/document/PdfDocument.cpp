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

// Pictures kept around the reading place (the controller's schedule: the current spread, two
// ahead, one behind), in at most this many bytes, or in what those pictures take at a large
// zoom.
const size_t kCacheBytes = 40u * 1024 * 1024;
// The thumbnail frame record's page size: this many units a thumbnail pixel.
const int kFrameScale = 16;

struct ThumbnailFrame {
  int number;
  int pageWidth;
  int pageHeight;
  RECT visible;
};
static_assert(sizeof(ThumbnailFrame) == 28, "the thumbnail frame record is seven integers");

}  // namespace

class CZQPdfImpl::Teller : public IPdfReportSink {
 public:
  explicit Teller(CZQPdfImpl& document) : m_document(document), m_notifier(document.m_notifier) {}
  void ExtentChanged(SIZE extent) override { m_notifier->OnExtentChanged(extent.cx, extent.cy); }
  void ScrollChanged(POINT scroll) override { m_notifier->OnScrollPosChanged(scroll.x, scroll.y); }
  void PageChanged() override { m_notifier->OnPageChanged(); }
  void ChapterChanged(int heading) override {
    m_notifier->OnChapterChanged(m_document.m_chapters.At(heading));
  }
  void PageShown(int page, bool first) override {
    m_notifier->OnPageShown(page);
    if (first)
      m_notifier->OnOpenStatistics(static_cast<int>(GetTickCount() - m_document.m_openTick),
                                   m_document.m_fileSize);
  }

 private:
  CZQPdfImpl& m_document;
  CZVPtr<IZQFrameNotifier> m_notifier;
};

CZQPdfImpl::CZQPdfImpl() : m_view(this), m_layout(m_control.Layout()), m_cache(kCacheBytes) {}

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
  const int page = PdfController::PageOf(start);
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
  m_chapters.Build(outline);
  m_control.Open(std::move(pages), m_chapters.StartPages());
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

// ---- a change: repaint, report, render ----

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
  if (!m_notifier) return;
  Teller teller(*this);
  m_control.Report(teller);
}

void CZQPdfImpl::Schedule() {
  if (!m_pages) return;
  PageSchedule schedule =
      m_control.Schedule([this](const RenderRequest& r) { return m_cache.Find(r) != nullptr; });
  if (!schedule.seen) {
    m_pages->SetWanted({});  // nothing is seen yet
    return;
  }
  m_cache.SetBudget(std::max(kCacheBytes, schedule.bytes));
  m_pages->SetWanted(std::move(schedule.wanted));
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
  m_control.Resize(width, height);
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
  if (!m_notifier) return;
  Teller teller(*this);
  m_control.ReportShown(teller);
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

bool CZQPdfImpl::ThumbnailMade(int page) const {
  CZVPtr<IZVInterface> item;
  return SUCCEEDED(m_thumbnailList->GetAt(static_cast<unsigned>(page), item.Receive())) && item;
}

void CZQPdfImpl::RequestThumbnail(int page) {
  if (m_thumbs && page >= 0 && page < m_layout.PageCount())
    m_thumbs->Push(m_control.ThumbnailRequest(page));
}

void CZQPdfImpl::DropThumbnails() {
  if (!m_thumbnailList) return;
  const unsigned n = m_thumbnailList->GetCount();
  for (unsigned i = 0; i < n; ++i) m_thumbnailList->SetAt(i, nullptr);
  m_thumbnailCount = 0;
  if (m_thumbs) m_thumbs->SetWanted({});
}

void CZQPdfImpl::TrimThumbnails() {
  const auto made = [this](int p) { return ThumbnailMade(p); };
  for (int page : m_control.ThumbnailsToTrim(m_thumbnailCount, made)) {
    m_thumbnailList->SetAt(static_cast<unsigned>(page), nullptr);
    --m_thumbnailCount;
  }
}

void CZQPdfImpl::OnThumbnailsRendered() {
  if (!m_thumbs || !m_thumbnailList) return;
  for (RenderResultPtr& result : m_thumbs->TakeResults()) {
    const RenderRequest& r = result->request;
    // Made for an older size or turn.
    if (!r.SameWork(m_control.ThumbnailRequest(r.page))) continue;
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
  if (!PdfController::ValidThumbnailSize(width, height)) return E_INVALIDARG;
  if (m_control.SetThumbnailSize(width, height)) DropThumbnails();
  return S_OK;
}

HRESULT CZQPdfImpl::GetThumbnailList(IZVList** out, int index) {
  if (!m_thumbnailList) return E_FAIL;
  if (index < -1 || index >= m_layout.PageCount()) return E_INVALIDARG;
  if (index == -1) {
    // The list is wanted: make the ones around the reading place (they wait while the pages
    // have work). Each goes ahead of the queue: the farthest first, so the nearest is made first.
    const std::vector<int> wanted =
        m_control.ThumbnailsWanted([this](int p) { return ThumbnailMade(p); });
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) RequestThumbnail(*it);
  } else if (!ThumbnailMade(index)) {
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
  *out = m_control.Position();
  return S_OK;
}

HRESULT CZQPdfImpl::GotoPosition(ZQPosition position) {
  const int page = PdfController::PageOf(position);
  if (page <= 0) return E_INVALIDARG;
  GoTo(page - 1, position.currentpos);
  return S_OK;
}

HRESULT CZQPdfImpl::FirstPage() {
  if (m_control.FirstPage()) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::LastPage() {
  if (m_control.LastPage()) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::PrevPage() {
  if (m_control.PrevPage()) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::NextPage() {
  if (m_control.NextPage()) Changed();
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
  if (m_control.SetScroll(x, y)) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::ScrollBy(int lines) {
  if (m_layout.PageCount() == 0) return E_FAIL;
  if (m_control.ScrollBy(lines)) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::GetChapterList(IZVTree** out) {
  if (!m_chapters.Tree()) return E_NOTIMPL;
  if (!out) return E_POINTER;
  return m_chapters.Tree()->QueryInterface(IZVTree::kInterfaceId, reinterpret_cast<void**>(out));
}

HRESULT CZQPdfImpl::GotoPositionString(const wchar_t* position) {
  if (m_control.GoToPositionText(position)) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::GotoOffsetString(const wchar_t* offset) {
  if (m_control.GoToOffsetText(offset)) Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::GetPositionString(IZVString* position, IZVString* excerpt) {
  if (position) position->SetString(m_control.PositionText().c_str());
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
  if (m_control.SetPageMode(mode)) Changed();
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
  if (!m_control.SetPaper(color)) return S_OK;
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
  m_control.SetZoom(percent);
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::ComputeFitZoom(ZQFitRequest* request, int* zoom) {
  if (!request || !zoom) return E_POINTER;
  // {1, 0, fit kind (2 width, 3 page), view width, view height, eight display options, 0}
  const int* r = reinterpret_cast<const int*>(request);
  return m_control.FitZoomFor(r[2], r[3], r[4], zoom) ? S_OK : E_FAIL;
}

HRESULT CZQPdfImpl::SetMouseMode(int mode, int) {
  if (mode != 0 && mode != 1) return E_INVALIDARG;
  m_control.Turn(mode == 0);
  DropThumbnails();
  Changed();
  return S_OK;
}

HRESULT CZQPdfImpl::SetFitMode(int mode) {
  if (mode != 0 && mode != PdfLayout::kFitWidth && mode != PdfLayout::kFitPage) return E_INVALIDARG;
  m_control.SetFitMode(mode);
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

