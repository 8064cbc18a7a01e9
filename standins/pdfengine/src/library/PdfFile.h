// One open PDFDoc of a file, behind the guard: the library's errors come back as codes and
// nothing it throws leaves these functions.
#pragma once

#include <memory>
#include <string>

class PDFDoc;

namespace pdfengine {

enum class OpenStatus {
  kOk,
  kNeedPassword,  // encrypted, and the password given (or none) does not open it
  kDamaged,       // not readable as a PDF, even after the library's repair
  kNoPages,       // readable, but without a single page
  kCannotRead,    // the file itself cannot be opened
};

struct OpenedPdf {
  OpenStatus status = OpenStatus::kDamaged;
  std::unique_ptr<PDFDoc> doc;  // set only with kOk
};

// password: null for none. The text is used for this open only and not kept.
OpenedPdf OpenPdfFile(const std::wstring& path, const std::string* password);

// The same over bytes in memory, which must outlive the document.
OpenedPdf OpenPdfBytes(const char* data, size_t size, const std::string* password);

// Overwrites a password's characters before the string goes.
void WipePassword(std::string* password);

}  // namespace pdfengine
