#include "view/TxtReaderWebBrowser.h"

#include "bgcache/BackgroundImageCache.h"
#include "content/EnginePaths.h"
#include "search/TxtViewSearcher.h"

#include <cwchar>

#include "ZQTextUtil.h"
#include "ZvTrakLog.h"
#include "kit/Handles.h"
#include "pages/PageViewGeometry.h"
#include "pagestore/TxtFullPageData.h"

namespace {

CTxtReaderWebBrowser::HandlerMaker& Maker() {
  static CTxtReaderWebBrowser::HandlerMaker maker;
  return maker;
}

}  // namespace

// The engine's own layouts (PageHandlerMaker.cpp).
std::unique_ptr<CTxtPageHandlerBase> MakeEnginePageHandler(int mode, ITxtPageView* view);

void CTxtReaderWebBrowser::SetHandlerMaker(HandlerMaker maker) { Maker() = std::move(maker); }

CTxtReaderWebBrowser::CTxtReaderWebBrowser()
    : m_inputFilter([this] { return m_selectMode != 0; }) {
  m_security.CreateInstance(1030);
  m_searcher.reset(new CTxtViewSearcher());
  m_backgrounds.reset(new CBackgroundImageCache(m_security.p, GetEngineDataDir()));
}

CTxtReaderWebBrowser::~CTxtReaderWebBrowser() {
  // The print window ends its loop; the layout's going stops its task as well.
  if (m_printWindow) PostMessageW(m_printWindow, MessageClosePrintWindow, 0, 0);
  m_printWindow = nullptr;
  m_pendingThumbnail = TxtPrintThumbnailRequest();
  if (m_searcher) m_searcher->Stop();
  if (m_hWnd) KillTimer(m_hWnd, 1);
  m_handler.reset();
  m_provider.reset();
  m_searcher.reset();
  Unadvise();
}

void CTxtReaderWebBrowser::GetViewMode(int* out) {
  if (out && m_handler) *out = m_handler->GetPageMode();
}

void CTxtReaderWebBrowser::ResetMouseState() {
  if (m_dragging && m_hWnd) KillTimer(m_hWnd, 1);
  m_pressed = false;
  m_dragging = false;
  m_pressPoint = POINT{-1, -1};
  m_movePoint = POINT{-1, -1};
}

void CTxtReaderWebBrowser::SetViewMode(int mode) {
  mode = mode == 1 ? 1 : 0;
  if (m_handler && m_handler->GetPageMode() == mode) return;
  // The other mode's layout goes where this one was going: an offset or the last page that
  // still waits for the split waits for the new split instead of being dropped.
  const bool lastPage = LastPageWaits();
  const int offset = ReadingOffset();
  if (m_handler) SavePageInfo();
  ReplaceHandler(mode, offset);
  if (lastPage && m_handler) m_handler->LastPage();
}

bool CTxtReaderWebBrowser::LastPageWaits() const {
  return m_handler && m_handler->GetPendingPosition().page == CTxtPageHandlerBase::kPendingLastPage;
}

void CTxtReaderWebBrowser::ReplaceHandler(int mode, int offset) {
  if (m_handler) {
    // The search reads the layout that goes now: it stops first.
    if (m_searcher) m_searcher->Stop();
    // Only the single-page layout prints: its print window goes with it.
    CancelPrintPreview();
    m_handler.reset();
    ForgetPrintWindow();
  }
  m_handler = Maker() ? Maker()(mode, this) : MakeEnginePageHandler(mode, this);
  m_layoutComplete = 0;
  m_lastReportedPage = -1;
  m_lastReportedCount = -1;
  ResetMouseState();
  if (!m_handler) return;
  if (offset != 0) m_handler->GotoOffset(offset);
  UpdateBackgroundImage();
}

HRESULT CTxtReaderWebBrowser::CheckFile(const CWString& path) {
  m_path = path;
  kit::CFileHandle file(CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return E_FAIL;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size)) size.QuadPart = 0;
  if (size.HighPart != 0 || size.LowPart > kMaxFileBytes) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT CTxtReaderWebBrowser::LoadTextFile(const CWString& path) {
  m_path = path;
  m_openTick = GetTickCount();
  kit::CFileHandle file(CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return E_FAIL;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size)) size.QuadPart = 0;
  if (size.HighPart != 0 || size.LowPart > kMaxFileBytes) return E_OUTOFMEMORY;
  m_fileSize = static_cast<ULONGLONG>(size.QuadPart);
  file.Close();
  m_provider.reset(new CLimitedMemProvider(this));
  // The file is read, digested and decoded in the background, the start of the book first;
  // nothing here waits for it.
  if (StreamedOpen() && m_provider->Stream(path, m_fileSize, this)) return S_OK;
  m_provider.reset(new CLimitedMemProvider(this));
  // A file that vanished or turned unreadable since the open is reported when the layout
  // asks for the text again (the provider keeps the error).
  m_provider->Load(path);
  return S_OK;
}

HRESULT CTxtReaderWebBrowser::LoadDecodedFile(const CWString& path, CWString text) {
  m_path = path;
  m_openTick = GetTickCount();
  kit::CFileHandle file(CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return E_FAIL;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size)) size.QuadPart = 0;
  if (size.HighPart != 0 || size.LowPart > kMaxFileBytes) return E_OUTOFMEMORY;
  m_fileSize = static_cast<ULONGLONG>(size.QuadPart);
  m_provider.reset(new CLimitedMemProvider(this));
  m_provider->SetFileText(std::move(text));
  return S_OK;
}

HRESULT CTxtReaderWebBrowser::LoadTextBuffer(const CWString& path, IZVBuffer* content) {
  // Timed and sized like a file open, so the open statistics and search work for it too.
  m_openTick = GetTickCount();
  if (!m_path.GetLength()) m_path = path;
  CWString text;
  unsigned size = content ? content->GetSize() : 0;
  if (content && size > kMaxFileBytes) return E_OUTOFMEMORY;
  if (content && size) DecodeText(content->GetData(), size, text);
  m_fileSize = size;
  m_provider.reset(new CLimitedMemProvider(this));
  m_provider->SetDecodedText(std::move(text));
  return S_OK;
}

void CTxtReaderWebBrowser::SetContentKey(IZVBuffer* content) {
  if (!content || !m_security) return;
  CZVPtr<IZVString> hex;
  if (FAILED(hex.CreateInstance(3))) return;
  if (m_security->DigestBuffer(content, hex.p) && hex->GetString())
    m_contentKey = hex->GetString();
  m_pageInfo.Confirm(m_contentKey);
}

int CTxtReaderWebBrowser::SetPageInfo(IZVString* record) {
  if (!record || !record->GetString() || !record->GetLength()) return 1;
  // A key still to come (the file is digested as it is read) confirms the tables later.
  if (m_contentKey.IsEmpty()) return m_pageInfo.ReadPending(CWString(record->GetString()));
  return m_pageInfo.Read(CWString(record->GetString()), m_contentKey);
}

int CTxtReaderWebBrowser::GetPageInfo(IZVString* out) {
  SavePageInfo();
  if (out) out->SetString(m_pageInfo.Text().GetString());
  return 0;
}

void CTxtReaderWebBrowser::SavePageInfo() {
  // Without the text's key no table is written: the stored record stays as it was.
  if (!m_handler || !m_handler->GetStore() || m_contentKey.IsEmpty()) return;
  std::vector<int> ends = m_handler->GetStore()->GetSavedEnds();
  m_pageInfo.Save(ends, m_handler->GetPageMode() == 1, m_contentKey);
}

void CTxtReaderWebBrowser::SetZoom(int percent) {
  if (percent == 0) return;
  // Kept even before a document is there: the completed document takes it.
  m_zoom = percent;
  pv::CDocument* doc = GetDocument();
  if (!doc) return;
  if (pv::ElementPtr body = GetBody()) {
    CWString zoom;
    zoom.Format(L"%d%%", percent);
    body->Style().SetZoom(zoom.GetString());
  }
  if (m_handler) m_handler->OnZoomChanged(percent);
}

void CTxtReaderWebBrowser::SetImageProvider(IZQImageProvider* provider) {
  m_imageProvider = CZVPtr<IZQImageProvider>(provider);
  UpdateBackgroundImage();
}

void CTxtReaderWebBrowser::UpdateBackgroundImage() {
  if (!m_handler) return;
  // Drawn and named (a digest of its pixels) only for a page that is there: before, the
  // layout's page loads first (an open gives its settings before that).
  m_backgroundWaits = !m_handler->IsDocumentReady();
  if (!m_backgroundWaits) m_handler->SetBackgroundImage(GetBackgroundImagePath());
}

CWString CTxtReaderWebBrowser::GetBackgroundImagePath() {
  if (!m_handler || !m_imageProvider || !m_backgrounds) return CWString();
  int size[2] = {0, 0};
  m_handler->GetPageSize(size);
  return m_backgrounds->GetPath(m_imageProvider.p, size[0], size[1]);
}

void CTxtReaderWebBrowser::SetFrameNotifier(IZQFrameNotifier* notifier) {
  m_notifier = CZVPtr<IZQFrameNotifier>(notifier);
}

void CTxtReaderWebBrowser::SetSelectMode(int mode) { m_selectMode = mode; }

void CTxtReaderWebBrowser::PrepareDocument() {
  if (!m_handler) return;
  if (m_backgroundWaits) {
    m_backgroundWaits = false;
    m_handler->SetBackgroundImage(GetBackgroundImagePath());
  }
  m_handler->OnDocumentReady();
  if (m_provider) {
    HRESULT hr = m_provider->EnsureLoaded();
    if (FAILED(hr)) {
      TrakLog(L"CTxtReaderWebBrowser::PrepareDocument text unavailable [%x]", static_cast<unsigned>(hr));
      if (m_notifier) m_notifier->OnError(static_cast<int>(hr), 0, 0);
    }
  }
  if (m_selectMode == 0) m_handler->ClearSelection();
  m_handler->SetSelectMode(m_selectMode);
  m_handler->ApplySelectMode(m_selectMode);
  SetZoom(m_zoom);
}

int CTxtReaderWebBrowser::SetTextStyle(LOGFONTW font) {
  if (font.lfHeight == m_textStyle.lfHeight && wcsncmp(font.lfFaceName, m_textStyle.lfFaceName, LF_FACESIZE) == 0)
    return 1;
  // Laid out again at the new size, the view goes where it was going (as for a new mode).
  const bool lastPage = LastPageWaits();
  const int offset = ReadingOffset();
  SavePageInfo();
  ResetMouseState();
  m_textStyle = font;
  if (!m_handler) return 1;
  m_handler->SetTextStyle(font);
  if (offset != 0) m_handler->GotoOffset(offset);
  if (lastPage) m_handler->LastPage();
  UpdateBackgroundImage();
  PrepareDocument();
  return 1;
}

void CTxtReaderWebBrowser::OnDocumentComplete(const CWString& url) {
  HWND doc = GetDocumentWindow();
  m_inputFilter.Attach(doc);
  HWND parent = doc ? GetParent(doc) : nullptr;
  m_parentFilter.Attach(parent);
  m_grandparentFilter.Attach(parent ? GetParent(parent) : nullptr);
  HRESULT load = PageView().GetLoadResult();
  if (m_handler && FAILED(load) && url.CompareNoCase(m_handler->GetTemplatePath()) == 0) {
    // A missing or unreadable template: said once, clearly, and nothing waits for it.
    TrakLog(L"CTxtReaderWebBrowser::OnDocumentComplete template not loaded [%x]", static_cast<unsigned>(load));
    if (m_notifier) m_notifier->OnError(static_cast<int>(load), 0, 0);
  } else if (m_handler && m_provider && url.CompareNoCase(m_handler->GetTemplatePath()) == 0) {
    PrepareDocument();
  }
  if (m_hWnd && !IsWindowVisible(m_hWnd)) ShowWindow(m_hWnd, SW_SHOWNA);
  m_documentShown = 1;
}

HRESULT CTxtReaderWebBrowser::StartLayout() {
  if (!m_handler || !m_provider) return E_FAIL;
  const bool arriving = m_provider->IsArriving();
  CTxtPageDataBase* store = m_handler->GetStore();
  // The split program reads the whole file itself: its layout starts with the whole text.
  m_layoutWaits = arriving && dynamic_cast<CTxtFullPageData*>(store) != nullptr;
  if (m_layoutWaits) return S_OK;
  bool doubleView = m_handler->GetPageMode() == 1;
  std::vector<int>& table = doubleView ? m_pageInfo.DoubleTable() : m_pageInfo.SingleTable();
  // A stored table that does not fit this text is never adopted: the book is split again.
  // While the text arrives its length is not known yet: the table is checked again then.
  table = CPageInfoRecord::Usable(table, arriving ? 0x7FFFFFFF : m_provider->Content().GetLength());
  m_tableUnconfirmed = arriving && !(table.size() == 1 && table[0] == 0);
  if (store) store->SetTextArriving(arriving);
  bool fromFile = !m_provider->IsInMemory();
  m_handler->BeginLayout(fromFile ? 1 : 0, fromFile ? m_path : m_provider->Content(), table);
  return S_OK;
}

const CWString& CTxtReaderWebBrowser::GetFullText() {
  static const CWString empty;
  return m_provider ? m_provider->Content() : empty;
}

bool CTxtReaderWebBrowser::TakeFirstShow() {
  if (!m_firstShow) return false;
  m_firstShow = 0;
  return true;
}

RECT CTxtReaderWebBrowser::GetElementRect(const pv::ElementPtr& element) {
  return txtpages::ElementRect(element, m_zoom);
}
pv::RangePtr CTxtReaderWebBrowser::RangeFromElement(const pv::ElementPtr& element) {
  return txtpages::RangeOverElement(GetDocument(), element);
}
pv::RangePtr CTxtReaderWebBrowser::RangeFromPoint(POINT client) {
  return txtpages::RangeAtPoint(GetDocument(), client);
}
bool CTxtReaderWebBrowser::PointInElementText(const pv::ElementPtr& element, POINT client) {
  return txtpages::PointInElementText(GetDocument(), element, client);
}
bool CTxtReaderWebBrowser::PointInRange(const pv::RangePtr& range, POINT client) {
  return txtpages::PointInRangeRects(range, client);
}
pv::RangePtr CTxtReaderWebBrowser::CreateBodyTextRange() {
  pv::CDocument* doc = GetDocument();
  return doc ? doc->CreateBodyTextRange() : nullptr;
}

LRESULT CTxtReaderWebBrowser::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  DiscardQueuedPrintRecords();
  handled = FALSE;
  return 0;
}

LRESULT CTxtReaderWebBrowser::OnSizeMessage(UINT, WPARAM, LPARAM, BOOL&) {
  CallDefault();  // the page view's windows follow the host's size
  if (m_handler) m_handler->OnSize();
  return 1;
}

LRESULT CTxtReaderWebBrowser::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL&) {
  if (wParam == 1) OnSelectTimer();
  return 1;
}

LRESULT CTxtReaderWebBrowser::OnContinueSplit(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_handler) m_handler->ContinueSplit();
  return 1;
}

LRESULT CTxtReaderWebBrowser::OnLayoutCompleteMessage(UINT, WPARAM, LPARAM, BOOL&) {
  m_layoutComplete = 1;
  if (m_searcher) m_searcher->OnLayoutComplete();
  return 1;
}

LRESULT CTxtReaderWebBrowser::OnScrollStep(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  ScrollTo(static_cast<int>(wParam), static_cast<int>(lParam));
  return 0;
}

LRESULT CTxtReaderWebBrowser::OnSearchProgress(UINT, WPARAM, LPARAM, BOOL&) {
  NotifySearchProgress();
  return 0;
}

LRESULT CTxtReaderWebBrowser::OnSearchFirstHit(UINT, WPARAM, LPARAM, BOOL&) {
  FindNext(true, false);
  return 0;
}
