// The document's printing: previews for the print dialog and print jobs of page ranges, both
// made by the print worker. While a job prints, previews and a second job are refused; a
// refused job's DC is deleted here, an accepted one's by the job.
#include <algorithm>

#include "PDFDoc.h"
#include "ZvTrakLog.h"
#include "document/DocumentMessages.h"
#include "document/PdfDocument.h"
#include "kit/Guard.h"
#include "print/PrintPageDrawer.h"

using namespace pdfengine;

namespace {

// The largest preview picture asked for (the dialog's is 200 x 282).
const int kMostPreviewSide = 4096;

}  // namespace

void CZQPdfImpl::StartPrinting(PdfOpener printCopy) {
  PrintWorker::Options options;
  options.notify = m_view.m_hWnd;
  options.message = PdfViewWnd::kMsgPrintResults;
  m_printWorker = std::make_unique<PrintWorker>(std::move(printCopy), options);
}

HRESULT CZQPdfImpl::GetPrintPreview(int page, HDC dc, int width, int height, int kind) {
  return kit::GuardedHr([&]() -> HRESULT {
    if (m_printing || page <= 0 || page > m_layout.PageCount() || !dc || width <= 0 || height <= 0)
      return E_NOTIMPL;
    if (width > kMostPreviewSide || height > kMostPreviewSide) return E_INVALIDARG;
    if (!m_mayPrint) return Forbidden();
    if (!m_printWorker || m_printWorker->Failed()) return E_FAIL;
    PrintPreviewRequest request;
    request.generation = m_previewGeneration;
    request.page = page - 1;
    request.rotation = m_layout.Rotation();
    request.kind = kind == PrintPageDrawer::kByImage ? PrintPageDrawer::kByImage : PrintPageDrawer::kByText;
    // What the preview needs of the reader's DC is read now: the reader deletes it on return.
    request.caps = ReadPrinterCaps(dc);
    request.width = width;
    request.height = height;
    m_printWorker->Preview(request);
    return S_OK;
  });
}

HRESULT CZQPdfImpl::CancelPrintPreview() {
  // A preview still being drawn arrives with the old generation and is dropped.
  ++m_previewGeneration;
  if (m_printWorker) m_printWorker->CancelPreviews();
  return S_FALSE;
}

HRESULT CZQPdfImpl::Print(HDC printer, int kind, const ZQPageRange* ranges, int count) {
  // The DC is ours to delete once, whatever happens to the job.
  kit::CCreatedDC owned(printer);
  return kit::GuardedHr([&]() -> HRESULT {
    if (!owned || count < 0 || (count > 0 && !ranges)) return E_INVALIDARG;
    if (!m_mayPrint) return Forbidden();
    if (m_printing) return HRESULT_FROM_WIN32(ERROR_BUSY);
    if (!m_printWorker || m_printWorker->Failed()) return E_FAIL;
    auto job = std::make_unique<PrintJob>();
    // Ranges in the order given, cut to the document; inverted ones are left out. Two pages
    // side by side print as single pages.
    for (int i = 0; i < count; ++i) {
      const int from = std::max(1, ranges[i].from), to = std::min(m_layout.PageCount(), ranges[i].to);
      for (int page = from; page <= to; ++page) job->pages.push_back(page - 1);
    }
    if (job->pages.empty()) return E_INVALIDARG;
    const size_t slash = m_path.find_last_of(L"\\/");
    job->name = slash == std::wstring::npos ? m_path : m_path.substr(slash + 1);
    job->kind = kind == PrintPageDrawer::kByImage ? PrintPageDrawer::kByImage : PrintPageDrawer::kByText;
    job->rotation = m_layout.Rotation();
    job->target = MakePrintTarget(std::move(owned));
    const int pages = static_cast<int>(job->pages.size());
    if (!m_printWorker->Start(std::move(job))) return HRESULT_FROM_WIN32(ERROR_BUSY);
    m_printing = true;
    TrakLog(L"pdf: printing %d pages", pages);
    return S_FALSE;
  });
}

HRESULT CZQPdfImpl::IsPrinting(int* busy) {
  if (!busy) return E_POINTER;
  *busy = m_printing ? 1 : 0;
  return S_OK;
}

void CZQPdfImpl::OnPrintResults() {
  if (!m_printWorker) return;
  for (PrintResult& result : m_printWorker->TakeResults()) {
    if (result.ended) {
      m_printing = false;
      TrakLog(L"pdf: print job %s, %d pages", result.end.completed ? L"done" : L"ended",
              result.end.pagesPrinted);
      continue;
    }
    // A preview of a cancelled request, or one arriving while a job prints, is dropped (its
    // picture deleted with the result).
    if (result.preview.generation != m_previewGeneration || m_printing || !m_notifier) continue;
    CZVPtr<IZQFrameNotifier>(m_notifier)->OnPrintPreviewReady(result.preview.bitmap.Release(),
                                                              result.preview.page + 1);
  }
}
