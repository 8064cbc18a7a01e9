#include "BookIdentity.h"

#include <wchar.h>

#include "ZQSecurityEngine.h"
#include "ZVPtr.h"
#include "ZvTrakLog.h"
#include "kit/Handles.h"

namespace {

bool Digest(IZQSecurityEngineVesp* engine, IZVBuffer* bytes, CWString& out) {
  CZVPtr<IZVString> hex;
  if (FAILED(hex.CreateInstance(3)) || !engine->DigestBuffer(bytes, hex.p)) return false;
  out = hex->GetString();
  return true;
}

}  // namespace

bool ComputeBookIdentity(const CWString& path, CBookInfo& info) {
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  CZVPtr<IZQSecurityEngineVesp> engine;
  if (FAILED(engine.CreateInstance(1030))) return false;

  // Read sharing only: a file another program is writing is not taken.
  kit::CFileHandle file(::CreateFileW(path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  TrakLog(L"CreateFile %d %d", static_cast<int>(reinterpret_cast<INT_PTR>(file.Get())),
          static_cast<int>(::GetLastError()));
  if (!file) return false;

  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return false;
  const unsigned long long fileSize = static_cast<unsigned long long>(size.QuadPart);
  // The whole 64-bit size decides how much is digested, so a file just above a multiple of
  // 4 GiB is still digested over its first MiB.
  const unsigned n =
      static_cast<unsigned>(fileSize < kIdentityDigestBytes ? fileSize : kIdentityDigestBytes);

  CWString contentDigest;
  if (n != 0) {
    CZVPtr<IZVBuffer> bytes;
    if (FAILED(bytes.CreateInstance(4))) return false;
    BYTE* data = bytes->Alloc(n);
    DWORD read = 0;
    if (!data || !::ReadFile(file.Get(), data, n, &read, nullptr) || read != n) return false;
    if (!Digest(engine.p, bytes.p, contentDigest)) return false;
  }

  // The path lower-cased by the C runtime, as its UTF-16LE units without the terminator.
  CWString lower(path);
  for (int i = 0; i < lower.GetLength(); ++i) lower.SetAt(i, towlower(lower[i]));
  CZVPtr<IZVBuffer> pathBytes;
  if (FAILED(pathBytes.CreateInstance(4))) return false;
  const unsigned pathSize = static_cast<unsigned>(lower.GetLength()) * sizeof(wchar_t);
  BYTE* data = pathBytes->Alloc(pathSize);
  if (!data && pathSize) return false;
  if (pathSize) memcpy(data, lower.GetString(), pathSize);
  CWString pathDigest;
  if (!Digest(engine.p, pathBytes.p, pathDigest)) return false;

  info.fileSize = fileSize;
  info.path = path;
  info.contentDigest = contentDigest;
  info.pathDigest = pathDigest;
  return true;
}
