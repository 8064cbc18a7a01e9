/*
 * Sends log entries as packed binary records to a named pipe, connecting only when an entry
 * arrives. Write calls Connect if no pipe is open, builds the record and passes it to Send; a
 * failed send drops the connection, and a later Write tries again. An entry that cannot be
 * delivered is lost, yet Write still returns S_OK. No lock is taken here, so calls into one object
 * must not overlap.
 */
#include "LodPipe.h"

#include "EntryClock.h"
#include "SelfLog.h"

const wchar_t CLODPipe::kPipeName[] = L"\\\\.\\pipe\\zv_log_receiver";

namespace {

// The SID bytes of the user a process token belongs to.
bool TokenUserSid(HANDLE process, std::vector<unsigned char>& sid) {
  kit::CHandle token;
  if (!OpenProcessToken(process, TOKEN_QUERY, token.Receive())) return false;
  DWORD size = 0;
  // Called without a buffer only to learn the size; its failure is expected, so size is checked
  // instead of the result.
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  std::vector<unsigned char> buf(size);
  if (!GetTokenInformation(token.Get(), TokenUser, buf.data(), size, &size)) return false;
  PSID user = reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid;
  if (!IsValidSid(user)) return false;
  DWORD len = GetLengthSid(user);
  // The SID lies inside buf, which goes on return, so its bytes are copied out.
  sid.assign(static_cast<unsigned char*>(user), static_cast<unsigned char*>(user) + len);
  return true;
}

void Put32(std::vector<unsigned char>& out, ULONG v) {
  // Low byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

void Put64(std::vector<unsigned char>& out, ULONGLONG v) {
  for (int i = 0; i < 8; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

// The length prefix counts bytes, not characters, and no terminator follows: "ab" gives the length
// 4 and then four bytes.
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
  kit::CHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return false;
  if (!TokenUserSid(process.Get(), theirs)) return false;
  return mine.size() == theirs.size() && EqualSid(mine.data(), theirs.data());
}

bool PipeServerIsCurrentUser(HANDLE pipe) {
  ULONG serverPid = 0;
  return GetNamedPipeServerProcessId(pipe, &serverPid) && ProcessRunsAsCurrentUser(serverPid);
}

CLODPipe::CLODPipe(Clock clock) : m_clock(clock ? clock : UnixSecondsNow) {
  SelfLog(L"CLODPipe::CLODPipe");
}

CLODPipe::~CLODPipe() {
  SelfLog(L"CLODPipe::~CLODPipe");
  Disconnect();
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

void CLODPipe::Disconnect() { m_pipe.Reset(); }

// Identification level only, so the receiver cannot act as this user; and nothing is sent to a
// receiver that runs as another user.
bool CLODPipe::Connect() {
  kit::CFileHandle h(
      CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING,
                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
  if (!h) {
    SelfLog(L"连接管道zv_log_receiver失败:%d", (int)GetLastError());
    return false;
  }
  if (!PipeServerIsCurrentUser(h.Get())) {
    SelfLog(L"管道zv_log_receiver的服务进程不属于当前用户，断开连接");
    return false;
  }
  m_pipe = std::move(h);
  return true;
}

// A bounded write: a receiver that does not read costs at most kWriteTimeoutMs.
bool CLODPipe::Send(const std::vector<unsigned char>& bytes) {
  // Created on first use and kept across reconnects. Manual reset leaves it signalled after the
  // wait, so the GetOverlappedResult below still finds it set.
  if (!m_writeDone) m_writeDone.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!m_writeDone) return false;
  OVERLAPPED ov = {};
  ov.hEvent = m_writeDone.Get();
  ResetEvent(m_writeDone.Get());
  DWORD written = 0;
  if (!WriteFile(m_pipe.Get(), bytes.data(), (DWORD)bytes.size(), nullptr, &ov)) {
    if (GetLastError() != ERROR_IO_PENDING) return false;
    if (WaitForSingleObject(m_writeDone.Get(), kWriteTimeoutMs) != WAIT_OBJECT_0) {
      CancelIoEx(m_pipe.Get(), &ov);
      // Cancelling only asks for the end. This waits until the system has finished with ov and the
      // caller's bytes, which must not go out of scope before that.
      GetOverlappedResult(m_pipe.Get(), &ov, &written, TRUE);
      return false;
    }
  }
  if (!GetOverlappedResult(m_pipe.Get(), &ov, &written, TRUE)) return false;
  return written == bytes.size();
}

HRESULT CLODPipe::Write(ULONGLONG seq, ULONGLONG time, ULONG msec, ULONG tid, LogClass cls,
                        BSTR tag, BSTR text) {
  bool connectedNow = false;
  if (!m_pipe) {
    const ULONGLONG now = m_clock();
    // With a last attempt at 1000, an entry at 1005 is skipped and one at 1010 tries again. A
    // clock set back, say to 990, allows an attempt at once.
    if (now - m_lastAttempt >= kRetrySeconds || now < m_lastAttempt) {
      m_lastAttempt = now;
      connectedNow = Connect();
    }
    if (!connectedNow) return S_OK;
  }
  // Out of memory loses the entry for this device only.
  kit::GuardedRun([&] {
    std::vector<unsigned char> bytes;
    // The process id goes in front only in the call that made the connection; later records hold
    // just the entry.
    if (connectedNow) Put32(bytes, GetCurrentProcessId());
    Put64(bytes, seq);
    Put64(bytes, time);
    Put32(bytes, msec);
    Put32(bytes, tid);
    Put32(bytes, cls);
    PutText(bytes, tag ? tag : L"");
    PutText(bytes, text ? text : L"");
    // After a timeout or a short write the receiver may hold part of a record, and further bytes
    // would be read as its rest, so the connection is dropped.
    if (!Send(bytes)) Disconnect();
  });
  return S_OK;
}
