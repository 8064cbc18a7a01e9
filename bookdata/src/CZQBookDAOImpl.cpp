#include "CZQBookDAOImpl.h"

#include "BookXml.h"
#include "DamagedFile.h"
#include "ZQFileUtil.h"
#include "ZQTextUtil.h"
#include "kit/Guard.h"

namespace {

// Digests name files and folders: only letters and digits may reach the path.
bool IsPlainDigest(const CWString& digest) {
  for (int i = 0; i < digest.GetLength(); ++i) {
    wchar_t c = digest[i];
    bool plain = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    if (!plain) return false;
  }
  return true;
}

bool FileExists(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int CZQBookDAOImpl::Init(IZVString* path) {
  return kit::Guarded(0, [&] {
    if (m_initialised) return 1;
    if (!path) return 0;
    m_folder = path->GetString();
    CreateDirectoryPath(m_folder);
    m_initialised = true;
    return 1;
  });
}

bool CZQBookDAOImpl::BookRecordPath(const CBookInfo& info, CWString& path) const {
  const CWString* digest = nullptr;
  const wchar_t* subFolderFormat = nullptr;
  if (!info.contentDigest.IsEmpty()) {
    digest = &info.contentDigest;
    subFolderFormat = L"%s\\00%s";
  } else if (!info.pathDigest.IsEmpty()) {
    digest = &info.pathDigest;
    subFolderFormat = L"%s\\01%s";
  } else {
    return false;
  }
  if (!IsPlainDigest(*digest)) return false;
  // The sub-folder is made by the write that puts a file into it: a lookup of a book that was
  // never stored (every failed open) leaves no empty folder behind.
  CWString subFolder;
  subFolder.Format(subFolderFormat, m_folder.GetString(), digest->Left(2).GetString());
  CWString name;
  name.Format(L"\\%s.xml", digest->GetString());
  path = subFolder + name;
  return true;
}

int CZQBookDAOImpl::SaveRecord(IZVBuffer* record, int*, int*) {
  return kit::Guarded(0, [&] {
    if (!record) return 0;
    CBookVesp book;
    // A blob that is cut short would store empty fields over the book's good record.
    if (!book.Deserialize(record)) return 0;
    CWString path;
    if (book.local_path.IsEmpty() || !BookRecordPath(book.info, path)) return 0;
    CWString text;
    if (!WriteBookXml(book, text)) return 0;
    // No component object is made here: the frame saves records from its writing thread.
    return WriteUnicodeText(text, path) ? 1 : 0;
  });
}

int CZQBookDAOImpl::GetRecord(int, IZVBuffer* inOut) {
  return kit::Guarded(0, [&] {
    if (!inOut) return 0;
    CBookVesp key;
    if (!key.Deserialize(inOut)) return 0;
    CWString path;
    if (key.local_path.IsEmpty() || !BookRecordPath(key.info, path) || !FileExists(path)) return 0;
    CZVPtr<IZVBuffer> bytes;
    if (FAILED(bytes.CreateInstance(4)) || !bytes || !ReadFileToBuffer(path, bytes.p)) return 0;
    CWString text;
    if (!DecodeText(bytes->GetData(), bytes->GetSize(), text)) return 0;
    CBookVesp stored;
    if (!ReadBookXml(text, stored)) {
      // The caller now takes the book for new and saves it at close: keep what the file held.
      KeepDamagedFileAside(path);
      return 0;
    }
    return stored.Serialize(inOut) ? 1 : 0;
  });
}
