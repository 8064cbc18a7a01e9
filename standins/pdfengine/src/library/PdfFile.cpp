/*
 * Opens PDF files and reports the outcome as a status, with the document handed over only when it
 * is usable and has pages. OpenLater and AlreadyOpen wrap the two ways of getting a document in
 * the same callable form.
 */
#include "library/PdfFile.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "PDFDoc.h"
#include "ErrorCodes.h"
#include "goo/GooString.h"
#include "kit/Guard.h"
#include "library/PdfLibrary.h"

namespace pdfengine {

void WipePassword(std::string* password) {
  if (!password) return;
  // Writing through volatile keeps the compiler from dropping the zeroing as dead stores.
  volatile char* p = password->empty() ? nullptr : &(*password)[0];
  for (size_t i = 0; p && i < password->size(); ++i) p[i] = 0;
  password->clear();
}

OpenedPdf OpenPdfFile(const std::wstring& path, const std::string* password) {
  OpenedPdf result;
  if (!EnsureLibrary()) return result;
  kit::GuardedRun([&] {
    std::optional<GooString> owner;
    std::optional<GooString> user;
    if (password) {
      owner.emplace(*password);
      user.emplace(*password);
    }
    std::vector<wchar_t> name(path.begin(), path.end());
    name.push_back(0);
    auto doc = std::make_unique<PDFDoc>(name.data(), static_cast<int>(path.size()), owner, user);
    // Both copies are wiped before the result is examined, so the early returns below are covered
    // too; the caller's string is const and stays as it was.
    if (owner) WipePassword(&owner->toNonConstStr());
    if (user) WipePassword(&user->toNonConstStr());
    if (!doc->isOk()) {
      switch (doc->getErrorCode()) {
        case errEncrypted: result.status = OpenStatus::kNeedPassword; break;
        case errOpenFile: result.status = OpenStatus::kCannotRead; break;
        default: result.status = OpenStatus::kDamaged; break;
      }
      return;
    }
    if (doc->getNumPages() <= 0) {
      result.status = OpenStatus::kNoPages;
      return;
    }
    result.status = OpenStatus::kOk;
    result.doc = std::move(doc);
  });
  return result;
}

PdfOpener OpenLater(const std::wstring& path) {
  // Each call opens the file afresh without a password; the status is dropped, leaving just the
  // document pointer.
  return [path] { return OpenPdfFile(path, nullptr).doc; };
}

PdfOpener AlreadyOpen(std::unique_ptr<PDFDoc> doc) {
  // The shared holder makes the lambda copyable although unique_ptr is not. Copies share one
  // document: the first call takes it, later calls get null.
  auto held = std::make_shared<std::unique_ptr<PDFDoc>>(std::move(doc));
  return [held] { return std::move(*held); };
}

}  // namespace pdfengine
