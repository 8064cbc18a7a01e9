// One open PDFDoc of a file, behind the guard: the library's errors come back as codes and
// nothing it throws leaves these functions.
#pragma once

#include <functional>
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

struct FileBytes;

// A file as every copy of one document opens it: a file up to 32 MiB is read into memory once
// and its bytes are shared by the copies (and by other documents of the same unchanged file),
// so that the copies read the same file even if it changes on disk; a larger one by its path.
struct PdfSource {
  std::wstring path;
  std::shared_ptr<const FileBytes> bytes;  // null: each copy reads the file
};
PdfSource ReadPdfSource(const std::wstring& path);

// password: null for none. The text is used for this open only and not kept.
OpenedPdf OpenPdf(const PdfSource& source, const std::string* password);
OpenedPdf OpenPdfFile(const std::wstring& path, const std::string* password);

// Whether the library reads the file as a PDF with pages (or one that wants a password), for a
// file without the "%PDF-" mark where the factory looks for it.
bool LibraryReadsFile(const std::wstring& path);

// The same over bytes in memory, which must outlive the document.
OpenedPdf OpenPdfBytes(const char* data, size_t size, const std::string* password);

// The password that opened a file, for the copies its workers open later: shared by their
// openers, each of which lets go of it once its copy is open (or when it goes unused, with its
// worker); the last to let go wipes it. Never logged.
class PdfSecret {
 public:
  // A copy: the caller wipes its own (a moved short string would leave its characters).
  explicit PdfSecret(const std::string& text) : m_text(text) {}
  ~PdfSecret();
  PdfSecret(const PdfSecret&) = delete;
  PdfSecret& operator=(const PdfSecret&) = delete;
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};
using PdfSecretPtr = std::shared_ptr<const PdfSecret>;

// A copy of a file for a worker, opened on the worker's own thread (so that the open on the
// window thread stays short), with the shared password if the file needs one; or handed over
// opened. Called once.
using PdfOpener = std::function<std::unique_ptr<PDFDoc>()>;
PdfOpener OpenLater(PdfSource source, PdfSecretPtr password = nullptr);
PdfOpener AlreadyOpen(std::unique_ptr<PDFDoc> doc);

// Tests: how often the calling thread has parsed a file (every OpenPdf and the like), and how
// many of those gave a document.
struct PdfOpenCounts {
  int tries = 0;
  int opened = 0;
};
PdfOpenCounts PdfOpensOnThisThread();

// Overwrites a password's characters before the string goes.
void WipePassword(std::string* password);

}  // namespace pdfengine
