#include "document/PdfFactory.h"

#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "document/PdfDocument.h"
#include "kit/Guard.h"
#include "library/PdfContent.h"
#include "library/PdfFile.h"
#include "library/PdfLibrary.h"

CZQPdfFactoryImpl::CZQPdfFactoryImpl() {
  // The open reports a library that could not be set up.
  kit::GuardedRun([] { pdfengine::EnsureLibrary(); });
}

HRESULT CZQPdfFactoryImpl::CreateDocument(const wchar_t* path, HWND parent, ZQOpenParams params,
                                          IZQDocument** out) {
  HRESULT result = kit::GuardedHr([&]() -> HRESULT {
    // Some files have their header further than the library looks for it, or none, and the
    // library reads them all the same: what it reads is taken.
    if (!pdfengine::IsPdfFile(path) && !(path && pdfengine::LibraryReadsFile(path)))
      return E_NOTIMPL;
    if (!out) return E_POINTER;
    TrakLog(L"#End:file_preprocess");
    TrakLog(L"#Start:kernel_load_show");
    CZQPdfImpl* doc = nullptr;
    CZVObject<CZQPdfImpl>::Create(&doc);
    if (!doc) return E_OUTOFMEMORY;
    // The open's own reference: a failed open leaves nothing alive.
    CZVPtr<IZQDocument> held(static_cast<IZQDocument*>(doc));
    HRESULT hr = static_cast<IZQDisplayController*>(doc)->Create(parent);
    if (SUCCEEDED(hr)) {
      if (params.notifier) doc->SetFrameNotifier(params.notifier);
      const wchar_t* position = params.position ? params.position->GetString() : nullptr;
      hr = doc->Open(path, position, params.notifier);
    }
    if (SUCCEEDED(hr)) hr = doc->QueryInterface(IZQDocument::kInterfaceId, reinterpret_cast<void**>(out));
    return hr;
  });
  ZQReleaseOpenParamsRefs(params);
  return result;
}
