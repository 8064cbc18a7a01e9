#include "library/PdfFile.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ErrorCodes.h"
#include "Object.h"
#include "PDFDoc.h"
#include "Stream.h"
#include "goo/GooString.h"
#include "kit/Guard.h"
#include "kit/Handles.h"
#include "library/FileBlocksStream.h"
#include "library/PdfLibrary.h"

namespace pdfengine {

struct FileBytes {
  std::wstring path;
  LONGLONG size = 0;
  FILETIME written = {};
  std::vector<char> data;
};

namespace {

// Files up to this size are parsed from memory: from a file the library reads a few hundred
// bytes a call, a system call each (several microseconds under Wine), so that reading the pages
// of a long file or its fonts took longer than drawing them. Every open of the same unchanged
// file shares one copy of its bytes.
const LONGLONG kInMemoryLimit = 32ll * 1024 * 1024;

std::mutex g_bytesLock;
std::vector<std::weak_ptr<const FileBytes>> g_bytes;

std::shared_ptr<const FileBytes> ReadBytes(const std::wstring& path) {
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return nullptr;
  LARGE_INTEGER size = {};
  FILETIME written = {};
  if (!GetFileSizeEx(file.Get(), &size) || !GetFileTime(file.Get(), nullptr, nullptr, &written) ||
      size.QuadPart <= 0 || size.QuadPart > kInMemoryLimit)
    return nullptr;
  std::lock_guard<std::mutex> hold(g_bytesLock);
  for (const auto& weak : g_bytes) {
    std::shared_ptr<const FileBytes> live = weak.lock();
    if (live && live->path == path && live->size == size.QuadPart &&
        CompareFileTime(&live->written, &written) == 0)
      return live;
  }
  auto bytes = std::make_shared<FileBytes>();
  bytes->path = path;
  bytes->size = size.QuadPart;
  bytes->written = written;
  bytes->data.resize(static_cast<size_t>(size.QuadPart));
  size_t at = 0;
  while (at < bytes->data.size()) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->data.size() - at, 1 << 20));
    if (!ReadFile(file.Get(), &bytes->data[at], want, &got, nullptr) || got == 0) return nullptr;
    at += got;
  }
  g_bytes.erase(std::remove_if(g_bytes.begin(), g_bytes.end(),
                               [](const std::weak_ptr<const FileBytes>& w) { return w.expired(); }),
                g_bytes.end());
  g_bytes.push_back(bytes);
  return bytes;
}

// The library's memory stream over the shared bytes, which it keeps alive: the document owns
// its stream, and every stream it makes of it lives inside the document.
class SharedBytesStream : public MemStream {
 public:
  explicit SharedBytesStream(std::shared_ptr<const FileBytes> bytes)
      : MemStream(bytes->data.data(), 0, static_cast<Goffset>(bytes->data.size()), Object(objNull)),
        m_bytes(std::move(bytes)) {}

 private:
  std::shared_ptr<const FileBytes> m_bytes;
};

}  // namespace

void WipePassword(std::string* password) {
  if (!password) return;
  volatile char* p = password->empty() ? nullptr : &(*password)[0];
  for (size_t i = 0; p && i < password->size(); ++i) p[i] = 0;
  password->clear();
}

PdfSecret::~PdfSecret() { WipePassword(&m_text); }

namespace {
thread_local int t_tries = 0;
thread_local int t_opened = 0;
}  // namespace

PdfOpenCounts PdfOpensOnThisThread() { return PdfOpenCounts{t_tries, t_opened}; }

namespace {

// Opens a document over `stream` (a memory stream) or, when it is null, the file at `path`.
OpenedPdf Open(BaseStream* stream, const std::wstring& path, const std::string* password) {
  OpenedPdf result;
  ++t_tries;
  if (!EnsureLibrary()) {
    delete stream;
    return result;
  }
  kit::GuardedRun([&] {
    std::optional<GooString> owner;
    std::optional<GooString> user;
    if (password) {
      owner.emplace(*password);
      user.emplace(*password);
    }
    std::unique_ptr<PDFDoc> doc;
    // A file kept out of memory is read in blocks; one that cannot be opened goes by its name,
    // so that the library says why.
    if (!stream && !path.empty()) stream = OpenFileBlocksStream(path);
    if (stream) {
      doc = std::make_unique<PDFDoc>(stream, owner, user);  // the document owns the stream
    } else {
      std::vector<wchar_t> name(path.begin(), path.end());
      name.push_back(0);
      doc = std::make_unique<PDFDoc>(name.data(), static_cast<int>(path.size()), owner, user);
    }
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
    ++t_opened;
  });
  return result;
}

}  // namespace

PdfSource ReadPdfSource(const std::wstring& path) { return PdfSource{path, ReadBytes(path)}; }

OpenedPdf OpenPdf(const PdfSource& source, const std::string* password) {
  return Open(source.bytes ? new SharedBytesStream(source.bytes) : nullptr, source.path, password);
}

OpenedPdf OpenPdfFile(const std::wstring& path, const std::string* password) {
  return OpenPdf(ReadPdfSource(path), password);
}

bool LibraryReadsFile(const std::wstring& path) {
  const OpenStatus status = OpenPdfFile(path, nullptr).status;
  return status == OpenStatus::kOk || status == OpenStatus::kNeedPassword;
}

OpenedPdf OpenPdfBytes(const char* data, size_t size, const std::string* password) {
  if (!data || size == 0) return OpenedPdf();
  return Open(new MemStream(data, 0, static_cast<Goffset>(size), Object(objNull)), std::wstring(),
              password);
}

PdfOpener OpenLater(PdfSource source, PdfSecretPtr password) {
  return [source, password]() mutable {
    std::unique_ptr<PDFDoc> doc = OpenPdf(source, password ? &password->Text() : nullptr).doc;
    password.reset();  // this copy needs it no more
    return doc;
  };
}

PdfOpener AlreadyOpen(std::unique_ptr<PDFDoc> doc) {
  auto held = std::make_shared<std::unique_ptr<PDFDoc>>(std::move(doc));
  return [held] { return std::move(*held); };
}

}  // namespace pdfengine
