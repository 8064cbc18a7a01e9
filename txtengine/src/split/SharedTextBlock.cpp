/*
 * Places a text in a named memory mapping that another process of the same user can open. Create
 * drops the previous block, tries random names until CreateExclusive makes a new mapping, then
 * copies the text through a temporary view. The mapping handle kept in the object holds the block
 * alive after that view is gone.
 */
#include "split/SharedTextBlock.h"

#include <aclapi.h>
#include <ntsecapi.h>
#include <string.h>

#include <memory>

#include "ZvTrakLog.h"

namespace {

// The current user's SID, from the process token.
std::unique_ptr<BYTE[]> CurrentUserSid() {
  kit::CHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return nullptr;
  DWORD size = 0;
  // This call only asks for the size; a size left at 0 gives no buffer and ends in null.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  std::unique_ptr<BYTE[]> info(size ? new BYTE[size] : nullptr);
  if (!info || !GetTokenInformation(token.Get(), TokenUser, info.get(), size, &size))
    return nullptr;
  PSID sid = reinterpret_cast<TOKEN_USER*>(info.get())->User.Sid;
  DWORD sidLength = GetLengthSid(sid);
  // The SID lies inside the token buffer, which is freed on return, so the caller gets a copy.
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
  // Two digits a byte, with a leading zero: 0x0a becomes "0a", so 16 bytes make 32 digits.
  for (BYTE b : bytes) name.AppendFormat(L"%02x", b);
  return name;
}

kit::CHandle CSharedTextBlock::CreateExclusive(const wchar_t* name, unsigned long long bytes) {
  std::unique_ptr<BYTE[]> sid = CurrentUserSid();
  if (!sid) return kit::CHandle();
  // A DACL with the one user: everybody else is denied by default.
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid.get());
  std::unique_ptr<BYTE[]> aclBytes(new BYTE[aclSize]);
  PACL acl = reinterpret_cast<PACL>(aclBytes.get());
  SECURITY_DESCRIPTOR descriptor;
  if (!InitializeAcl(acl, aclSize, ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_MAP_ALL_ACCESS, sid.get()) ||
      !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
    return kit::CHandle();
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  kit::CHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE,
                                          static_cast<DWORD>(bytes >> 32),
                                          static_cast<DWORD>(bytes), name));
  // For an existing name the call still succeeds, with a handle to the other object, and only the
  // last error tells. Nothing that could change that error may come in between.
  if (mapping && GetLastError() == ERROR_ALREADY_EXISTS) mapping.Reset();
  return mapping;
}

bool CSharedTextBlock::Create(const CWString& text) {
  Close();
  // Five characters need 12 bytes, the terminating zero included; widening before the arithmetic
  // keeps a long text from overflowing an int.
  const unsigned long long bytes = (static_cast<unsigned long long>(text.GetLength()) + 1) * 2;
  for (int i = 0; i < 10 && !m_mapping; ++i) {
    CWString name = RandomName();
    m_mapping = CreateExclusive(name, bytes);
    TrakLog(L"Create File Mapping [%x %x]", i,
            static_cast<unsigned>(reinterpret_cast<UINT_PTR>(m_mapping.Get())));
    // The name is kept only with a mapping, so a failed Create leaves it empty.
    if (m_mapping) m_name = name;
  }
  if (!m_mapping) return false;
  kit::CMappedView view(MapViewOfFile(m_mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
  TrakLog(L"Create File Mapping [%x]",
          static_cast<unsigned>(reinterpret_cast<UINT_PTR>(view.Get())));
  if (!view) {
    Close();
    return false;
  }
  memcpy(view.Get(), text.GetString(), static_cast<size_t>(bytes));
  return true;
}

void CSharedTextBlock::Close() {
  // The system frees the memory only when no process has a handle or view of it left.
  m_mapping.Reset();
  m_name.Empty();
}
