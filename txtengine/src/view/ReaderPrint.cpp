// The reading view's side of printing: it starts the print window lazily, keeps one preview
// request until the window reports itself, hands jobs over and answers the window's content
// requests through its layout. Records cross in posted messages and are taken only when this
// process issued them.
#include "view/TxtReaderWebBrowser.h"

#include "ZvTrakLog.h"
#include "print/PrintStrategy.h"

namespace {

bool PrintTemplateExists() {
  const CWString path = GetPrintTemplatePath();
  const DWORD attributes = GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool CTxtReaderWebBrowser::SendThumbnailRequest(std::unique_ptr<TxtPrintThumbnailRequest>& request) {
  if (!m_printWindow) return false;
  if (PostPrintRecord(m_printWindow, MessagePrintThumbnail, PrintRecordKind::ThumbnailRequest,
                      request.get())) {
    request.release();
    return true;
  }
  // The window has ended (after its job) and its task not reported yet: a new one serves.
  m_printWindow = nullptr;
  return false;
}

HRESULT CTxtReaderWebBrowser::GetPrintThumbnail(int page, HDC dc, int width, int height) {
  TrakLog(L"CTxtReaderWebBrowser::GetPrintThumbnail");
  if (!m_handler || m_handler->GetPageMode() == 1 || m_printing || page <= 0 || !dc ||
      width <= 0 || height <= 0)
    return E_NOTIMPL;
  if (!PrintTemplateExists()) {
    TrakLog(L"CTxtReaderWebBrowser::GetPrintThumbnail no print template");
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  // What the preview needs of the reader's DC is taken now: the reader deletes it on return.
  std::unique_ptr<TxtPrintThumbnailRequest> request(new TxtPrintThumbnailRequest());
  request->memoryDc.Reset(CreateCompatibleDC(dc));
  if (!request->memoryDc) return E_FAIL;
  request->page = page;
  request->width = width;
  request->height = height;
  if (SendThumbnailRequest(request)) {
    m_pendingThumbnail = TxtPrintThumbnailRequest();
    return S_OK;
  }
  // A newer early request replaces the waiting one (whose DC goes with it).
  const bool starting = m_pendingThumbnail.page != 0;
  m_pendingThumbnail = std::move(*request);
  if (!starting) m_handler->StartPrint(m_hWnd);
  return S_OK;
}

HRESULT CTxtReaderWebBrowser::Print(HDC printer, int type, const ZQPageRange* ranges, int count) {
  TrakLog(L"CTxtReaderWebBrowser::Print");
  // The DC is ours to delete once, whatever happens to the job.
  kit::CCreatedDC owned(printer);
  if (!owned || count < 0 || (count > 0 && !ranges)) return E_INVALIDARG;
  if (!m_handler || m_handler->GetPageMode() == 1) return E_NOTIMPL;
  if (m_printing) return HRESULT_FROM_WIN32(ERROR_BUSY);
  if (!m_printWindow) {
    TrakLog(L"CTxtReaderWebBrowser::Print no print window");
    return HRESULT_FROM_WIN32(ERROR_NOT_READY);
  }
  std::unique_ptr<TxtPrintJob> job(new TxtPrintJob());
  job->documentPath = m_path;
  job->printer = std::move(owned);
  job->type = type == 1 || type == 2 ? type : 0;
  // Pages past the end of a wholly split book would never come: they are left out.
  const int last = IsLayoutComplete() ? m_handler->GetPageCount() : -1;
  job->ranges.reserve(count > 0 ? count : 1);
  for (int i = 0; i < count; ++i) {
    PrintRange range{ranges[i].from, ranges[i].to};
    if (last >= 1 && range.to > last) range.to = last;
    job->ranges.push_back(range);
  }
  if (!PostPrintRecord(m_printWindow, MessagePrintJob, PrintRecordKind::Job, job.get())) {
    m_printWindow = nullptr;
    return HRESULT_FROM_WIN32(ERROR_NOT_READY);
  }
  job.release();
  m_printing = 1;
  return S_FALSE;
}

void CTxtReaderWebBrowser::CancelPrintPreview() {
  if (m_printWindow) {
    PostMessageW(m_printWindow, MessageClosePrintWindow, 0, 0);
  } else if (m_handler) {
    // A window still starting is stopped, so a cancel before it is ready cancels.
    m_handler->StopPrint();
  }
  m_printWindow = nullptr;
  m_pendingThumbnail = TxtPrintThumbnailRequest();
}

void CTxtReaderWebBrowser::ForgetPrintWindow() {
  m_printWindow = nullptr;
  m_printing = 0;
  // A window that ended before reporting itself never serves the waiting request.
  m_pendingThumbnail = TxtPrintThumbnailRequest();
}

LRESULT CTxtReaderWebBrowser::OnPrintWndPrepared(UINT, WPARAM wParam, LPARAM, BOOL&) {
  TrakLog(L"CTxtReaderWebBrowser::OnPrintWndPrepared ");
  HWND window = reinterpret_cast<HWND>(wParam);
  // Only the window of this view's own print task is taken.
  if (!m_handler || !m_handler->IsOwnPrintWindow(window)) return 0;
  m_printWindow = window;
  TrakLog(L"CTxtReaderWebBrowser::OnPrintWndPrepared printwnd exist");
  if (m_pendingThumbnail.page != 0) {
    std::unique_ptr<TxtPrintThumbnailRequest> request(
        new TxtPrintThumbnailRequest(std::move(m_pendingThumbnail)));
    m_pendingThumbnail = TxtPrintThumbnailRequest();
    SendThumbnailRequest(request);
  }
  return 0;
}

LRESULT CTxtReaderWebBrowser::OnPreparePrintContent(UINT, WPARAM wParam, LPARAM, BOOL&) {
  TrakLog(L"CTxtReaderWebBrowser::OnPreparePrintContent");
  std::unique_ptr<TxtPrintContentRequest> request(
      TakePostedRecord<TxtPrintContentRequest>(PrintRecordKind::ContentRequest, wParam));
  if (request && m_handler) m_handler->PreparePrintContent(std::move(request));
  return 0;
}

LRESULT CTxtReaderWebBrowser::OnPrintThumbnailPrepared(UINT, WPARAM wParam, LPARAM, BOOL&) {
  std::unique_ptr<TxtPrintThumbnailResult> result(
      TakePostedRecord<TxtPrintThumbnailResult>(PrintRecordKind::ThumbnailResult, wParam));
  if (!result) return 0;
  TrakLog(L"CTxtReaderWebBrowser::OnPrintThumbnailPrepared  hbitmap = %p", result->bitmap);
  // The bitmap is handed over to the reader; without one nobody would free it.
  if (m_notifier)
    m_notifier->OnPrintPreviewReady(result->bitmap, result->page);
  else
    DeleteObject(result->bitmap);
  return 0;
}

void CTxtReaderWebBrowser::DiscardQueuedPrintRecords() {
  if (!m_hWnd) return;
  MSG msg;
  while (PeekMessageW(&msg, m_hWnd, MessagePreparePrintContent, MessagePrintThumbnailReady,
                      PM_REMOVE)) {
    if (msg.message == MessagePreparePrintContent) {
      DropPostedRecord<TxtPrintContentRequest>(PrintRecordKind::ContentRequest, msg.wParam);
    } else if (msg.message == MessagePrintThumbnailReady) {
      std::unique_ptr<TxtPrintThumbnailResult> result(
          TakePostedRecord<TxtPrintThumbnailResult>(PrintRecordKind::ThumbnailResult, msg.wParam));
      if (result) DeleteObject(result->bitmap);
    }
  }
}
