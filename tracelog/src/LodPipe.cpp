#include "LodPipe.h"

#include <memory>

#include "EntryClock.h"
#include "SelfLog.h"

const wchar_t CLODPipe::kPipeName[] = L"\\\\.\\pipe\\zv_log_receiver";

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};
typedef std::unique_ptr<void, HandleCloser> UniqueHandle;

// The SID bytes of the user a process token belongs to.
bool TokenUserSid(HANDLE process, std::vector<unsigned char>& sid) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return false;
  UniqueHandle token(raw);
  DWORD size = 0;
  GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<unsigned char> buf(size);
  if (!GetTokenInformation(raw, TokenUser, buf.data(), size, &size)) return false;
  PSID user = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
  if (!IsValidSid(user)) return false;
  DWORD len = GetLengthSid(user);
  sid.assign(static_cast<unsigned char*>(user), static_cast<unsigned char*>(user) + len);
  return true;
}

void Put32(std::vector<unsigned char>& out, ULONG v) {
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

void Put64(std::vector<unsigned char>& out, ULONGLONG v) {
  for (int i = 0; i < 8; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

void PutText(std::vector<unsigned char>& out, const wchar_t* text) {
  const size_t bytes = wcslen(text) * sizeof(wchar_t);
  Put32(out, (ULONG)bytes);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  out.insert(out.end(), p, p + bytes);
}

}  // namespace

bool ProcessRunsAsCurrentUser(ULONG pid) {
  std::vector<unsigned char> mine, theirs;
  if (!TokenUserSid(GetCurrentProcess(), mine)) return false;
  if (pid == GetCurrentProcessId()) return true;
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  if (!TokenUserSid(process.get(), theirs)) return false;
  return mine.size() == theirs.size() && EqualSid(mine.data(), theirs.data());
}

bool PipeServerIsCurrentUser(HANDLE pipe) {
  ULONG serverPid = 0;
  return GetNamedPipeServerProcessId(pipe, &serverPid) && ProcessRunsAsCurrentUser(serverPid);
}

CLODPipe::CLODPipe(Clock clock) : clock_(clock ? clock : UnixSecondsNow) {
  SelfLog(L"CLODPipe::CLODPipe");
}

CLODPipe::~CLODPipe() {
  SelfLog(L"CLODPipe::~CLODPipe");
  Disconnect();
  if (writeDone_) CloseHandle(writeDone_);
}

HRESULT CLODPipe::GetName(BSTR* name) {
  if (!name) return E_POINTER;
  *name = SysAllocString(L"pipe");
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT CLODPipe::Close() {
  Disconnect();
  return S_OK;
}

void CLODPipe::Disconnect() {
  if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
  pipe_ = INVALID_HANDLE_VALUE;
}

// Identification level only, so the receiver cannot act as this user; and nothing is sent to a
// receiver that runs as another user.
bool CLODPipe::Connect() {
  HANDLE h = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SelfLog(L"连接管道zv_log_receiver失败:%d", (int)GetLastError());
    return false;
  }
  if (!PipeServerIsCurrentUser(h)) {
    SelfLog(L"管道zv_log_receiver的服务进程不属于当前用户，断开连接");
    CloseHandle(h);
    return false;
  }
  pipe_ = h;
  return true;
}

// A bounded write: a receiver that does not read costs at most kWriteTimeoutMs.
bool CLODPipe::Send(const std::vector<unsigned char>& bytes) {
  if (!writeDone_) writeDone_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!writeDone_) return false;
  OVERLAPPED ov = {};
  ov.hEvent = writeDone_;
  ResetEvent(writeDone_);
  DWORD written = 0;
  if (!WriteFile(pipe_, bytes.data(), (DWORD)bytes.size(), nullptr, &ov)) {
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(writeDone_, kWriteTimeoutMs) != WAIT_OBJECT_0) {
      CancelIoEx(pipe_, &ov);
      GetOverlappedResult(pipe_, &ov, &written, TRUE);
      return false;
    }
  }
  if (!GetOverlappedResult(pipe_, &ov, &written, TRUE)) return false;
  return written == bytes.size();
}

HRESULT CLODPipe::Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                        BSTR tag, BSTR text) {
  bool connectedNow = false;
  if (pipe_ == INVALID_HANDLE_VALUE) {
    const ULONGLONG now = clock_();
    if (now - lastAttempt_ >= kRetrySeconds || now < lastAttempt_) {
      lastAttempt_ = now;
      connectedNow = Connect();
    }
    if (!connectedNow) return S_OK;
  }
  try {
    std::vector<unsigned char> bytes;
    if (connectedNow) Put32(bytes, GetCurrentProcessId());
    Put64(bytes, seq);
    Put64(bytes, time);
    Put32(bytes, msec);
    Put32(bytes, tid);
    Put32(bytes, cls);
    PutText(bytes, tag ? tag : L"");
    PutText(bytes, text ? text : L"");
    if (!Send(bytes)) Disconnect();
  } catch (const std::bad_alloc&) {
    // The entry is lost for this device.
  }
  return S_OK;
}
