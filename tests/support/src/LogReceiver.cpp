/*
 * Serves a named pipe on one thread and turns the byte stream of each client into log entries.
 * Start creates the stop event and the pipe before the thread runs; Serve then takes one client at
 * a time on that single instance, and ReadClient feeds its bytes to Parse. Entries are shared with
 * the test's threads under m_lock. Every blocking wait also watches the stop event, which is how
 * Stop can join the thread.
 */
#include "zvtests/LogReceiver.h"

#include <cstring>

namespace zvtests {

const wchar_t CLogReceiver::kPipeName[] = L"\\\\.\\pipe\\zv_log_receiver";

namespace {

HANDLE MakeInstance(bool first) {
  DWORD mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
  // With this flag creation fails if the pipe name already exists, which is how Start notices
  // another receiver.
  if (first) mode |= FILE_FLAG_FIRST_PIPE_INSTANCE;
  return ::CreateNamedPipeW(CLogReceiver::kPipeName, mode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                            PIPE_UNLIMITED_INSTANCES, 4096, 65536, 0, nullptr);
}

// Copies byte by byte because a field may lie at an unaligned address after a tag or text of
// arbitrary length.
template <class T>
T Take(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

}  // namespace

bool CLogReceiver::Start() {
  if (m_thread.joinable()) return true;
  // Manual reset, so once set it stays set for every later wait in Serve and Await.
  m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  m_first.Reset(MakeInstance(true));
  if (!m_stop || !m_first) return false;
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void CLogReceiver::Stop() {
  if (!m_thread.joinable()) return;
  ::SetEvent(m_stop.Get());
  m_thread.join();
}

// Waits for an overlapped operation or the stop event; false when stopped or failed.
static bool Await(HANDLE pipe, OVERLAPPED& io, HANDLE stop, DWORD* bytes) {
  HANDLE waits[2] = {io.hEvent, stop};
  // On a stop the operation is cancelled and then waited for: the system may write to the
  // OVERLAPPED and the read buffer, both on the callers' stacks, until it has finished.
  if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
    ::CancelIo(pipe);
    ::GetOverlappedResult(pipe, &io, bytes, TRUE);
    return false;
  }
  return ::GetOverlappedResult(pipe, &io, bytes, FALSE) != FALSE;
}

void CLogReceiver::Serve() {
  kit::CFileHandle pipe(m_first.Release());
  kit::CHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  while (pipe && event && ::WaitForSingleObject(m_stop.Get(), 0) != WAIT_OBJECT_0) {
    OVERLAPPED io{};
    io.hEvent = event.Get();
    ::ResetEvent(event.Get());
    bool connected = ::ConnectNamedPipe(pipe.Get(), &io) != FALSE;
    if (!connected) {
      const DWORD error = ::GetLastError();
      DWORD bytes = 0;
      // ERROR_NO_DATA: the client came, wrote and went before this call; what it wrote is
      // still there to read.
      if (error == ERROR_PIPE_CONNECTED || error == ERROR_NO_DATA)
        connected = true;
      else if (error == ERROR_IO_PENDING)
        connected = Await(pipe.Get(), io, m_stop.Get(), &bytes);
    }
    if (connected) {
      ++m_connections;
      ReadClient(pipe.Get());
    }
    ::DisconnectNamedPipe(pipe.Get());
  }
}

void CLogReceiver::ReadClient(HANDLE pipe) {
  kit::CHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Belongs to one connection, so a partial record left by a client never runs into the next
  // client's bytes.
  std::vector<unsigned char> buffer;
  bool havePid = false;
  DWORD pid = 0;
  unsigned char chunk[4096];
  while (event) {
    OVERLAPPED io{};
    io.hEvent = event.Get();
    ::ResetEvent(event.Get());
    DWORD bytes = 0;
    bool ok = ::ReadFile(pipe, chunk, sizeof(chunk), &bytes, &io) != FALSE;
    if (!ok) {
      if (::GetLastError() != ERROR_IO_PENDING) return;  // the client went
      ok = Await(pipe, io, m_stop.Get(), &bytes);
    } else {
      ::GetOverlappedResult(pipe, &io, &bytes, FALSE);
    }
    if (!ok || bytes == 0) return;
    buffer.insert(buffer.end(), chunk, chunk + bytes);
    Parse(buffer, havePid, pid);
  }
}

// The first 4 bytes of a connection are the process id, given to all its entries. Reads can split
// records anywhere, so an incomplete one stays in the buffer for the next call.
void CLogReceiver::Parse(std::vector<unsigned char>& buffer, bool& havePid, DWORD& pid) {
  size_t at = 0;
  if (!havePid) {
    if (buffer.size() < 4) return;
    pid = Take<DWORD>(buffer.data());
    havePid = true;
    at = 4;
  }
  for (;;) {
    // u64 sequence, u64 seconds, u32 ms, u32 thread, u32 class, u32 tag bytes, tag, u32 text
    // bytes, text.
    const size_t fixed = 8 + 8 + 4 + 4 + 4 + 4;
    if (buffer.size() - at < fixed) break;
    const unsigned char* p = buffer.data() + at;
    const DWORD tagBytes = Take<DWORD>(p + 28);
    if (buffer.size() - at < fixed + tagBytes + 4) break;
    const DWORD textBytes = Take<DWORD>(p + fixed + tagBytes);
    // With a 4-byte tag and a 10-byte text this is 32 + 4 + 4 + 10 = 50 bytes, the text starting
    // at offset 40.
    const size_t whole = fixed + tagBytes + 4 + textBytes;
    if (buffer.size() - at < whole) break;
    ReceivedEntry entry;
    entry.processId = pid;
    entry.sequence = Take<unsigned long long>(p);
    entry.seconds = Take<unsigned long long>(p + 8);
    entry.milliseconds = Take<DWORD>(p + 16);
    entry.threadId = Take<DWORD>(p + 20);
    entry.logClass = Take<DWORD>(p + 24);
    entry.tag.assign(reinterpret_cast<const wchar_t*>(p + fixed), tagBytes / 2);
    entry.text.assign(reinterpret_cast<const wchar_t*>(p + fixed + tagBytes + 4), textBytes / 2);
    {
      wl::CCritSecLock lock(m_lock);
      m_entries.push_back(std::move(entry));
    }
    at += whole;
  }
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<ReceivedEntry> CLogReceiver::Entries() const {
  wl::CCritSecLock lock(m_lock);
  return m_entries;
}

bool CLogReceiver::WaitForText(const std::wstring& part, DWORD ms) const {
  const DWORD start = ::GetTickCount();
  for (;;) {
    for (const ReceivedEntry& entry : Entries())
      if (entry.text.find(part) != std::wstring::npos) return true;
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
    // entries are searched before this test, so a timeout of 0 still looks once.
    if (::GetTickCount() - start >= ms) return false;
    ::Sleep(10);
  }
}

}  // namespace zvtests
