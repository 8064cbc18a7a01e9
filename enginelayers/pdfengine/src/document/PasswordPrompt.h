// Opening an encrypted file: the reader is asked for the password until the file opens or
// the user cancels. Each answer is used for one try and wiped; none is logged or kept.
#pragma once

#include <memory>
#include <string>

#include "IZQFrame.h"
#include "library/PdfFile.h"

namespace pdfengine {

struct PromptedOpen {
  HRESULT result = E_FAIL;  // S_OK, or the open's failure
  PdfSource source;         // what the document's other copies open
  std::unique_ptr<PDFDoc> doc;
  std::string password;     // the one that opened the file (empty for none); the caller wipes it
};

// E_FAIL when the file cannot be read; ZQ_E_BAD_DOCUMENT when it is damaged or has no page;
// ZQ_E_OPEN_CANCELLED when the user cancels (or no one can be asked).
PromptedOpen OpenWithPassword(const std::wstring& path, IZQFrameNotifier* notifier);

}  // namespace pdfengine
