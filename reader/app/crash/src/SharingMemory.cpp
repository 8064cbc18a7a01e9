#include "app/CrashReportClient.h"

namespace {

// A descriptor whose only entry grants the current user full access: no other account, and no
// process of lower integrity, may open the record. Built in place, without heap memory.
class CUserOnlySecurity {
 public:
  bool Build() {
    kit::CHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return false;
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, m_user, sizeof(m_user), &size)) return false;
    PSID sid = reinterpret_cast<TOKEN_USER*>(m_user)->User.Sid;
    if (!IsValidSid(sid)) return false;
    if (!InitializeAcl(reinterpret_cast<ACL*>(m_acl), sizeof(m_acl), ACL_REVISION)) return false;
    if (!AddAccessAllowedAce(reinterpret_cast<ACL*>(m_acl), ACL_REVISION, FILE_MAP_ALL_ACCESS, sid))
      return false;
    if (!InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
    if (!SetSecurityDescriptorDacl(&m_descriptor, TRUE, reinterpret_cast<ACL*>(m_acl), FALSE))
      return false;
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = &m_descriptor;
    m_attributes.bInheritHandle = FALSE;
    return true;
  }
  SECURITY_ATTRIBUTES* Attributes() { return &m_attributes; }

 private:
  alignas(8) BYTE m_user[256] = {};
  alignas(8) BYTE m_acl[256] = {};
  SECURITY_DESCRIPTOR m_descriptor = {};
  SECURITY_ATTRIBUTES m_attributes = {};
};

}  // namespace

CSharingMemory::~CSharingMemory() { Close(); }

void CSharingMemory::Close() {
  m_view.Reset();
  m_mapping.Reset();
  m_created = false;
}

bool CSharingMemory::Create(const wchar_t* name) {
  Close();
  if (!name || !*name) return false;
  CUserOnlySecurity security;
  if (!security.Build()) return false;
  kit::CHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, security.Attributes(),
                                          PAGE_READWRITE, 0, kCrashRecordSize, name));
  // An existing object of that name belongs to someone else: never write a record into it.
  if (!mapping || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  kit::CMappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                      kCrashRecordSize));
  if (!view) return false;
  m_mapping = std::move(mapping);
  m_view = std::move(view);
  m_created = true;
  return true;
}
