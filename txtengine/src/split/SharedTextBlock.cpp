#include "split/SharedTextBlock.h"

#include <aclapi.h>
#include <ntsecapi.h>
#include <string.h>

#include <memory>

#include "ZvTrakLog.h"

namespace {

// The current user's SID, from the process token.
std::unique_ptr<BYTE[]> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::unique_ptr<BYTE[]> info(size ? new BYTE[size] : nullptr);
  bool ok = info && GetTokenInformation(token, TokenUser, info.get(), size, &size);
  CloseHandle(token);
  if (!ok) return nullptr;
  PSID sid = reinterpret_cast<TOKEN_USER*>(info.get())->User.Sid;
  DWORD sidLength = GetLengthSid(sid);
  std::unique_ptr<BYTE[]> copy(new BYTE[sidLength]);
  if (!CopySid(sidLength, copy.get(), sid)) return nullptr;
  return copy;
}

}  // namespace

CWString CSharedTextBlock::RandomName() {
  BYTE bytes[16] = {0};
  if (!RtlGenRandom(bytes, sizeof bytes)) {
    // Without the system generator: still unique in this session, never reused.
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    DWORD values[4] = {GetCurrentProcessId(), GetCurrentThreadId(), counter.LowPart,
                       counter.HighPart ^ GetTickCount()};
    memcpy(bytes, values, sizeof bytes);
  }
  CWString name(L"ZQWBText_");
  for (BYTE b : bytes) name.AppendFormat(L"%02x", b);
  return name;
}

HANDLE CSharedTextBlock::CreateExclusive(const wchar_t* name, unsigned long long bytes) {
  std::unique_ptr<BYTE[]> sid = CurrentUserSid();
  if (!sid) return nullptr;
  // A DACL with the one user: everybody else is denied by default.
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid.get());
  std::unique_ptr<BYTE[]> aclBytes(new BYTE[aclSize]);
  PACL acl = reinterpret_cast<PACL>(aclBytes.get());
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_MAP_ALL_ACCESS, sid.get()) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
    return nullptr;
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE,
                                      static_cast<DWORD>(bytes >> 32),
                                      static_cast<DWORD>(bytes), name);
  if (mapping && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mapping);
    return nullptr;
  }
  return mapping;
}

bool CSharedTextBlock::Create(const CWString& text) {
  Close();
  const unsigned long long bytes = (static_cast<unsigned long long>(text.GetLength()) + 1) * 2;
  for (int i = 0; i < 10 && !m_mapping; ++i) {
    CWString name = RandomName();
    m_mapping = CreateExclusive(name, bytes);
    TrakLog(L"Create File Mapping [%x %x]", i, static_cast<unsigned>(reinterpret_cast<UINT_PTR>(m_mapping)));
    if (m_mapping) m_name = name;
  }
  if (!m_mapping) return false;
  void* view = MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, 0);
  TrakLog(L"Create File Mapping [%x]", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(view)));
  if (!view) {
    Close();
    return false;
  }
  memcpy(view, text.GetString(), static_cast<size_t>(bytes));
  UnmapViewOfFile(view);
  return true;
}

void CSharedTextBlock::Close() {
  if (m_mapping) CloseHandle(m_mapping);
  m_mapping = nullptr;
  m_name.Empty();
}
