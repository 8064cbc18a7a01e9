// The pipe device against a log receiver inside the test: record bytes, the retry rule, a
// receiver that does not read, and what the client lets the receiver do.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "DeviceTestSupport.h"
#include "LodPipe.h"
#include "SelfLog.h"

using namespace trak_test;

namespace {

// Accepts every client of "\\.\pipe\zv_log_receiver" (other processes may log into it too) and
// keeps what each connection sent, until the client closes it.
class TestReceiver {
 public:
  // Returns once the accept thread has created its first pipe instance, or after ten seconds, so a
  // device that connects right after construction finds a pipe to open. With read false, clients
  // are accepted but their bytes stay in the pipe.
  explicit TestReceiver(bool read = true) : m_read(read) {
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_listening = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::thread([this] { Accept(); });
    WaitForSingleObject(m_listening, 10000);
  }
  ~TestReceiver() {
    // The accept thread has to end first, since it adds to m_connections. Then each pending read
    // is cancelled so that its reader leaves the loop, and the pipe is closed only after the join
    // because the reader uses the handle.
    SetEvent(m_stop);
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& c : m_connections) {
      CancelIoEx(c->pipe, nullptr);
      c->reader.join();
      CloseHandle(c->pipe);
    }
    CloseHandle(m_stop);
    CloseHandle(m_listening);
  }
  // The bytes of the connections that began with this process's id.
  std::vector<std::vector<unsigned char>> Streams() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::vector<unsigned char>> out;
    const ULONG pid = GetCurrentProcessId();
    for (auto& c : m_connections) {
      // The locks nest in this order, list before connection; a reader takes only its connection's
      // lock, so the two cannot deadlock. A connection with fewer than four bytes is left out, as
      // its sender is not known yet.
      std::lock_guard<std::mutex> l(c->mutex);
      if (c->bytes.size() >= 4 && memcmp(c->bytes.data(), &pid, 4) == 0) out.push_back(c->bytes);
    }
    return out;
  }
  // minBytes includes the four bytes of the process id. The timeout adds up the sleeps alone, so
  // the real wait can be longer.
  bool WaitForStream(size_t minBytes, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 10) {
      for (auto& s : Streams())
        if (s.size() >= minBytes) return true;
      Sleep(10);
    }
    return false;
  }
  // Connections made by this process.
  int Connections() { return m_connected; }
  HANDLE LastPipe() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.empty() ? nullptr : m_connections.back()->pipe;
  }

 private:
  // Kept behind a unique_ptr so that the address given to the reader thread holds when the vector
  // grows. The mutex guards bytes.
  struct Connection {
    HANDLE pipe;
    std::thread reader;
    std::mutex mutex;
    std::vector<unsigned char> bytes;
  };

  // One pipe instance serves one client, so each round creates a fresh one and hands it to a
  // Connection. The connect is overlapped so that m_stop can end the wait for a client that does
  // not come.
  void Accept() {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    while (WaitForSingleObject(m_stop, 0) == WAIT_TIMEOUT) {
      HANDLE pipe = CreateNamedPipeW(CLODPipe::kPipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                     PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096,
                                     4096, 0, nullptr);
      if (pipe == INVALID_HANDLE_VALUE) break;
      SetEvent(m_listening);
      OVERLAPPED ov = {};
      ov.hEvent = event;
      ResetEvent(event);
      BOOL ok = ConnectNamedPipe(pipe, &ov);
      DWORD err = GetLastError();
      if (!ok && err == ERROR_IO_PENDING) {
        HANDLE waits[2] = {event, m_stop};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
          CancelIoEx(pipe, &ov);
          DWORD n;
          // Waits until the cancelled connect is really over, because the system may write to ov,
          // a local, until then.
          GetOverlappedResult(pipe, &ov, &n, TRUE);
          CloseHandle(pipe);
          break;
        }
      } else if (!ok && err != ERROR_PIPE_CONNECTED && err != ERROR_NO_DATA) {
        // ERROR_NO_DATA: the client came, wrote and went before this call; what it wrote is
        // still there to read.
        CloseHandle(pipe);
        continue;
      }
      ULONG client = 0;
      if (GetNamedPipeClientProcessId(pipe, &client) && client == GetCurrentProcessId())
        ++m_connected;
      auto c = std::make_unique<Connection>();
      c->pipe = pipe;
      Connection* raw = c.get();
      if (m_read)
        raw->reader = std::thread([raw] { Read(raw); });
      else
        raw->reader = std::thread([] {});
      std::lock_guard<std::mutex> lock(m_mutex);
      m_connections.push_back(std::move(c));
    }
    CloseHandle(event);
  }

  static void Read(Connection* c) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned char buf[4096];
    for (;;) {
      OVERLAPPED ov = {};
      ov.hEvent = event;
      DWORD n = 0;
      if (!ReadFile(c->pipe, buf, sizeof(buf), nullptr, &ov) && GetLastError() != ERROR_IO_PENDING)
        break;
      // Blocks without the lock, so Streams() can copy meanwhile. A client that closed its end, or
      // the destructor's cancel, makes the read fail and ends the loop.
      if (!GetOverlappedResult(c->pipe, &ov, &n, TRUE) || n == 0) break;
      std::lock_guard<std::mutex> lock(c->mutex);
      c->bytes.insert(c->bytes.end(), buf, buf + n);
    }
    CloseHandle(event);
  }

  bool m_read;
  HANDLE m_stop;
  HANDLE m_listening;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::unique_ptr<Connection>> m_connections;
  std::atomic<int> m_connected{0};
};

// Time for the device under test, in seconds; the tests move it by hand, so the retry rule needs
// no real waiting.
std::atomic<ULONGLONG> g_now{1000};
ULONGLONG FakeClock() { return g_now; }

wl::CComRef<ILogOutputDevice> MakePipe() {
  wl::CComInstance<CLODPipe>* p = nullptr;
  wl::CComInstance<CLODPipe>::CreateInstance(&p, &FakeClock);
  wl::CComRef<ILogOutputDevice> d;
  d.Attach(p);
  return d;
}

// Lowest byte first: 0x11223344 is appended as 44 33 22 11.
void Put32(std::vector<unsigned char>& out, ULONG v) {
  for (int i = 0; i < 4; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}
void Put64(std::vector<unsigned char>& out, ULONGLONG v) {
  for (int i = 0; i < 8; ++i) out.push_back((unsigned char)(v >> (8 * i)));
}

}  // namespace

TEST(TrakPipeDevice, SendsTheProcessIdThenOneRecordPerEntry) {
  TestReceiver receiver;
  g_now = 1000;
  wl::CComRef<ILogOutputDevice> pipe = MakePipe();
  ASSERT_EQ(Open(pipe, L""), S_OK);
  EXPECT_EQ(Write(pipe, 1, 0x1122334455667788ULL, 999, 0xabcdef, 32, L"", L"   abc"), S_OK);
  EXPECT_EQ(Write(pipe, 2, 1700000000, 5, 7, 64, L"net;io", L"中文"), S_OK);
  pipe->Close();

  // The layout is four bytes of id, then per entry a fixed 36 bytes (8 + 8 + 3 * 4 and two 4-byte
  // lengths) plus the strings. Lengths count bytes, not characters, so six characters give 12, and
  // an empty string still has its zero length. The whole is 4 + 48 + 52 = 104 bytes.
  std::vector<unsigned char> expected;
  Put32(expected, GetCurrentProcessId());
  Put64(expected, 1);
  Put64(expected, 0x1122334455667788ULL);
  Put32(expected, 999);
  Put32(expected, 0xabcdef);
  Put32(expected, 32);
  Put32(expected, 0);
  Put32(expected, 12);
  for (unsigned char b : Utf16(L"   abc")) expected.push_back(b);
  Put64(expected, 2);
  Put64(expected, 1700000000);
  Put32(expected, 5);
  Put32(expected, 7);
  Put32(expected, 64);
  Put32(expected, 12);
  for (unsigned char b : Utf16(L"net;io")) expected.push_back(b);
  Put32(expected, 4);
  for (unsigned char b : Utf16(L"中文")) expected.push_back(b);
  ASSERT_TRUE(receiver.WaitForStream(expected.size(), 10000));
  std::vector<std::vector<unsigned char>> streams = receiver.Streams();
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0], expected);
}

TEST(TrakPipeDevice, RetriesOnlyAfterTenSeconds) {
  DebugCapture capture;
  SelfLogEnable();
  g_now = 5000;
  wl::CComRef<ILogOutputDevice> pipe = MakePipe();
  // Write connects by itself here, without Open, and returns S_OK even though the entry is lost.
  EXPECT_EQ(Write(pipe, 1, 0, 0, 0, 32, L"", L"lost"), S_OK);  // no receiver yet
  EXPECT_EQ(capture.Count(L"连接管道zv_log_receiver失败:"), 1u);
  TestReceiver receiver;
  Sleep(100);
  // Nine seconds after the failure at 5000 no attempt is made, although a receiver now listens; at
  // 5010 the difference is exactly ten and the device connects.
  g_now = 5009;
  EXPECT_EQ(Write(pipe, 2, 0, 0, 0, 32, L"", L"lost too"), S_OK);
  Sleep(100);
  EXPECT_TRUE(receiver.Streams().empty());
  g_now = 5010;
  EXPECT_EQ(Write(pipe, 3, 0, 0, 0, 32, L"", L"sent"), S_OK);
  pipe->Close();
  ASSERT_TRUE(receiver.WaitForStream(4 + 36 + 8, 10000));
  std::vector<unsigned char> s = receiver.Streams()[0];
  EXPECT_EQ(s.size(), 4u + 36 + 8);  // the id, then only entry 3
  // Byte 4 is the lowest byte of the first record's number, so 3 shows that entries 1 and 2 were
  // not kept for later.
  EXPECT_EQ(s[4], 3);
  EXPECT_EQ(capture.Count(L"连接管道zv_log_receiver失败:"), 1u);
}

TEST(TrakPipeDevice, ReceiverThatDoesNotReadHoldsNobodyUp) {
  TestReceiver receiver(false);
  g_now = 1000;
  wl::CComRef<ILogOutputDevice> pipe = MakePipe();
  const std::wstring big(20000, L'x');
  // Far more than the pipe holds; each write gives up after a bounded wait and the device
  // drops the connection. A watchdog catches a write that never returns.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // The clock stands at 1000 throughout, so after the drop the remaining writes fall inside the
    // retry interval.
    for (int i = 0; i < 20; ++i) Write(pipe, i + 1, 0, 0, 0, 32, L"", big.c_str());
    done = true;
  });
  for (int i = 0; i < 600 && !done; ++i) Sleep(100);
  ASSERT_TRUE(done) << "a write to a receiver that does not read never returned";
  writer.join();
  EXPECT_EQ(receiver.Connections(), 1);  // dropped once, and no new attempt within 10 s
  g_now = 1010;
  Write(pipe, 99, 0, 0, 0, 32, L"", L"x");
  for (int i = 0; i < 100 && receiver.Connections() < 2; ++i) Sleep(20);
  EXPECT_EQ(receiver.Connections(), 2);
}

TEST(TrakPipeDevice, ChecksTheReceiversUser) {
  TestReceiver receiver;
  Sleep(50);
  HANDLE client = CreateFileW(CLODPipe::kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(PipeServerIsCurrentUser(client));
  CloseHandle(client);
  EXPECT_FALSE(PipeServerIsCurrentUser(INVALID_HANDLE_VALUE));
  // A user that cannot be told counts as another user.
  EXPECT_FALSE(ProcessRunsAsCurrentUser(0xFFFFFFF0u));
  // Another process of this user (started here, so it certainly is).
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  wchar_t cmd[] = L"cmd.exe /c exit";
  // Suspended, so the process cannot exit before its user is looked up; it is terminated below.
  ASSERT_TRUE(CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                             nullptr, &si, &pi));
  EXPECT_TRUE(ProcessRunsAsCurrentUser(pi.dwProcessId));
  TerminateProcess(pi.hProcess, 0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// The receiver may learn who the client is, but not act as it.
TEST(TrakPipeDevice, ReceiverCannotImpersonateTheClient) {
  TestReceiver receiver;
  g_now = 1000;
  wl::CComRef<ILogOutputDevice> pipe = MakePipe();
  Write(pipe, 1, 0, 0, 0, 32, L"", L"x");
  // Windows lets a server impersonate a client only after reading from the pipe, so the test first
  // waits for the id to be read.
  ASSERT_TRUE(receiver.WaitForStream(4, 10000));
  HANDLE server = receiver.LastPipe();
  ASSERT_TRUE(ImpersonateNamedPipeClient(server));
  HANDLE token = nullptr;
  SECURITY_IMPERSONATION_LEVEL level = SecurityDelegation;
  DWORD size = 0;
  // TRUE has the access check use the process's own identity; under the client's
  // identification-level token the open could be refused.
  BOOL got = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) &&
             GetTokenInformation(token, TokenImpersonationLevel, &level, sizeof(level), &size);
  // Comes before the result is asserted, so that a failure does not leave the test thread acting
  // as the client.
  RevertToSelf();
  if (token) CloseHandle(token);
  ASSERT_TRUE(got);
  if (level == SecurityImpersonation) {
    // Some platforms (Wine) give every pipe client's token this level whatever the client
    // asked for.
    GTEST_SKIP() << "this platform ignores a pipe client's impersonation level";
  }
  EXPECT_LE(level, SecurityIdentification);
}
