#include "content/TextLoadTask.h"

#include <openssl/evp.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "ZQTextUtil.h"
#include "ZvTrakLog.h"
#include "content/TextPieces.h"
#include "kit/Guard.h"
#include "kit/Handles.h"
#include "kit/Threads.h"
#include "txtchapters/ChapterExtractor.h"

using txtload::TextEncoding;

namespace {

CTextLoadTask::SourceMaker& Maker() {
  static CTextLoadTask::SourceMaker maker;
  return maker;
}

class CFileByteSource : public ITextByteSource {
 public:
  explicit CFileByteSource(const CWString& path) : m_path(path) {}

  HRESULT Open() override {
    m_file.Reset(CreateFileW(m_path.GetString(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr));
    return m_file ? S_OK : kit::HResultFromLastError();
  }

  HRESULT Read(BYTE* into, DWORD count, DWORD* got) override {
    *got = 0;
    return ReadFile(m_file.Get(), into, count, got, nullptr) ? S_OK : kit::HResultFromLastError();
  }

 private:
  CWString m_path;
  kit::CFileHandle m_file;
};

// Bytes read from the source, shared by the digest and the decoding until both are done.
struct Bytes {
  explicit Bytes(size_t n) : data(new BYTE[n]), size(n) {}
  std::unique_ptr<BYTE[]> data;
  size_t size;
};
typedef std::shared_ptr<Bytes> BytesPtr;


// A lock and its condition, for the loader's threads.
class CMonitor {
 public:
  void Lock() { AcquireSRWLockExclusive(&m_lock); }
  void Unlock() { ReleaseSRWLockExclusive(&m_lock); }
  // Waits at most ms with the lock held (it is released meanwhile).
  void Wait(DWORD ms) { SleepConditionVariableSRW(&m_changed, &m_lock, ms, 0); }
  void WakeAll() { WakeAllConditionVariable(&m_changed); }

 private:
  SRWLOCK m_lock = SRWLOCK_INIT;
  CONDITION_VARIABLE m_changed = CONDITION_VARIABLE_INIT;
};

class CMonitorLock {
 public:
  explicit CMonitorLock(CMonitor& m) : m_m(m) { m_m.Lock(); }
  ~CMonitorLock() { m_m.Unlock(); }
  CMonitorLock(const CMonitorLock&) = delete;
  CMonitorLock& operator=(const CMonitorLock&) = delete;

 private:
  CMonitor& m_m;
};

// The read buffers of one pass, each handed back when the digest and the decoding are done
// with it and read into again. Under Wine a read touches every page of its buffer before it
// reads, and a page never written before then costs a fault that flushes every processor's
// mappings of the process: fresh buffers for a 100 MiB book cost the loader most of its time.
// The buffers kept are never more than were in flight at once.
class CBytePool : public std::enable_shared_from_this<CBytePool> {
 public:
  CBytePool() = default;
  CBytePool(const CBytePool&) = delete;
  CBytePool& operator=(const CBytePool&) = delete;

  // A buffer of at least n bytes (a kept one when one is large enough).
  BytesPtr Get(size_t n) {
    Bytes* bytes = nullptr;
    {
      CMonitorLock guard(m_lock);
      for (size_t i = m_kept.size(); i-- > 0;) {
        if (m_kept[i]->size >= n) {
          bytes = m_kept[i].release();
          m_kept.erase(m_kept.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
    // Room for the few bytes a cut carries over, so that a buffer serves the next reads.
    const size_t kRound = 64 * 1024;
    if (!bytes) bytes = new Bytes((n + kRound - 1) / kRound * kRound);
    std::shared_ptr<CBytePool> self = shared_from_this();
    return BytesPtr(bytes, [self](Bytes* b) { self->Keep(b); });
  }

 private:
  void Keep(Bytes* bytes) {
    std::unique_ptr<Bytes> owned(bytes);
    CMonitorLock guard(m_lock);
    kit::GuardedRun([&] { m_kept.push_back(std::move(owned)); });
  }

  CMonitor m_lock;
  std::vector<std::unique_ptr<Bytes>> m_kept;
};

bool Stopped(HANDLE stop) { return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

// Returns once the thread runs: the reader may end while a book still loads.
HANDLE StartThread(unsigned(__stdcall* proc)(void*), void* arg) {
  return kit::StartThread(proc, arg).Release();
}

// The MD5 of every byte, in order, on a thread of its own: the digest is the slowest step
// and needs the bytes one after the other.
class CDigestThread {
 public:
  // At most this many bytes wait for the digest; the read waits beyond that.
  enum : size_t { kBacklog = 32u << 20 };

  explicit CDigestThread(HANDLE stop) : m_stop(stop), m_context(EVP_MD_CTX_new()) {
    if (m_context && EVP_DigestInit_ex(m_context, EVP_md5(), nullptr) == 1)
      m_thread.Reset(StartThread(&CDigestThread::Proc, this));
  }
  ~CDigestThread() {
    {
      CMonitorLock guard(m_monitor);
      m_ending = true;
      m_abandoned = true;
      m_monitor.WakeAll();
    }
    if (m_thread) WaitForSingleObject(m_thread.Get(), INFINITE);
    if (m_context) EVP_MD_CTX_free(m_context);
  }
  CDigestThread(const CDigestThread&) = delete;
  CDigestThread& operator=(const CDigestThread&) = delete;

  // false when stopped while waiting for room.
  bool Add(const BytesPtr& bytes, size_t offset, size_t length) {
    if (!length) return true;
    if (!m_context) {
      m_failed = true;
      return true;
    }
    CMonitorLock guard(m_monitor);
    while (m_thread && m_waiting > kBacklog) {
      if (Stopped(m_stop)) return false;
      m_monitor.Wait(20);
    }
    m_queue.push_back(Item{bytes, offset, length});
    m_waiting += length;
    m_monitor.WakeAll();
    if (!m_thread) Drain();  // no thread: digested here
    return true;
  }

  // Waits for the last byte; the digest in lowercase hex, empty when it failed or stopped.
  CWString Finish() {
    {
      CMonitorLock guard(m_monitor);
      m_ending = true;
      m_monitor.WakeAll();
    }
    if (m_thread) WaitForSingleObject(m_thread.Get(), INFINITE);
    m_thread.Reset();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!m_context || m_failed || m_abandoned ||
        EVP_DigestFinal_ex(m_context, digest, &size) != 1)
      return CWString();
    return BytesToHexString(digest, size);
  }

 private:
  struct Item {
    BytesPtr bytes;
    size_t offset, length;
  };

  static unsigned __stdcall Proc(void* self) {
    static_cast<CDigestThread*>(self)->Loop();
    return 0;
  }
  void Loop() {
    CMonitorLock guard(m_monitor);
    for (;;) {
      if (!m_queue.empty() && !m_abandoned) {
        Drain();
        continue;
      }
      if (m_ending || m_abandoned || Stopped(m_stop)) {
        if (Stopped(m_stop)) m_abandoned = true;
        return;
      }
      m_monitor.Wait(20);
    }
  }
  // With the lock held: digests what is queued (the lock is let go meanwhile).
  void Drain() {
    while (!m_queue.empty()) {
      Item item = std::move(m_queue.front());
      m_queue.pop_front();
      m_monitor.Unlock();
      if (EVP_DigestUpdate(m_context, item.bytes->data.get() + item.offset, item.length) != 1)
        m_failed = true;
      m_monitor.Lock();
      m_waiting -= item.length;
      m_monitor.WakeAll();
    }
  }

  HANDLE m_stop;
  EVP_MD_CTX* m_context;
  CMonitor m_monitor;
  std::deque<Item> m_queue;
  size_t m_waiting = 0;
  bool m_ending = false;
  bool m_abandoned = false;
  bool m_failed = false;
  kit::CHandle m_thread;
};

// One piece to decode, and once done its text.
struct PieceJob {
  BytesPtr bytes;
  size_t offset = 0, length = 0;
  TextEncoding encoding = TextEncoding::Ansi;
  bool first = false, atEnd = false;
  // Set by the decoder.
  CWString text;
  bool ended = false;
  bool ok = false;
  bool done = false;
};
typedef std::shared_ptr<PieceJob> JobPtr;

// Decoding threads: pieces are decoded in any order, handed on in theirs.
class CDecodePool {
 public:
  CDecodePool(int threads, UINT codePage, HANDLE stop) : m_codePage(codePage), m_stop(stop) {
    for (int i = 0; i < threads; ++i) {
      kit::CHandle thread(StartThread(&CDecodePool::Proc, this));
      if (thread) m_threads.push_back(std::move(thread));
    }
  }
  ~CDecodePool() {
    {
      CMonitorLock guard(m_monitor);
      m_ending = true;
      m_monitor.WakeAll();
    }
    for (kit::CHandle& thread : m_threads) WaitForSingleObject(thread.Get(), INFINITE);
  }
  CDecodePool(const CDecodePool&) = delete;
  CDecodePool& operator=(const CDecodePool&) = delete;

  void Submit(const JobPtr& job) {
    if (m_threads.empty()) {
      Decode(*job);
      job->done = true;
      return;
    }
    CMonitorLock guard(m_monitor);
    m_todo.push_back(job);
    m_monitor.WakeAll();
  }
  // Waits until job is decoded; false when stopped first.
  bool WaitFor(const JobPtr& job) {
    CMonitorLock guard(m_monitor);
    while (!job->done) {
      if (Stopped(m_stop)) return false;
      m_monitor.Wait(20);
    }
    return true;
  }
  bool IsDone(const JobPtr& job) {
    CMonitorLock guard(m_monitor);
    return job->done;
  }

 private:
  static unsigned __stdcall Proc(void* self) {
    static_cast<CDecodePool*>(self)->Loop();
    return 0;
  }
  void Loop() {
    CMonitorLock guard(m_monitor);
    for (;;) {
      if (!m_todo.empty()) {
        JobPtr job = m_todo.front();
        m_todo.pop_front();
        m_monitor.Unlock();
        Decode(*job);
        m_monitor.Lock();
        job->done = true;
        m_monitor.WakeAll();
        continue;
      }
      if (m_ending || Stopped(m_stop)) return;
      m_monitor.Wait(20);
    }
  }
  void Decode(PieceJob& job) {
    job.ok = txtload::DecodePiece(job.encoding, m_codePage, job.bytes->data.get() + job.offset,
                                  job.length, job.first, job.atEnd, job.text, &job.ended);
  }

  UINT m_codePage;
  HANDLE m_stop;
  CMonitor m_monitor;
  std::deque<JobPtr> m_todo;
  bool m_ending = false;
  std::vector<kit::CHandle> m_threads;
};

int DecodingThreads(const CTextLoadTask::Request& request) {
  if (request.workers >= 0) return request.workers;
  // A book of a few pieces is decoded on the task's own thread.
  if (request.size <= 4ull * request.chunk) return 0;
  SYSTEM_INFO info = {};
  GetSystemInfo(&info);
  const int cores = static_cast<int>(info.dwNumberOfProcessors);
  return std::max(1, std::min(cores - 1, 6));
}

}  // namespace

// One reading of the file from its first byte: pieces to the arrival, the digest at the end.
class CTextLoadTask::CPass {
 public:
  enum Result { kDone, kStopped, kAnsiAfterAll };

  CPass(CTextLoadTask& task, bool ansiOnly)
      : m_task(task),
        m_request(task.m_request),
        m_arrival(*task.m_arrival),
        m_stop(task.GetStopEvent()),
        m_ansiOnly(ansiOnly),
        m_shape(txtload::CodePageShape::Of(task.m_request.ansiCodePage)) {}

  Result Run(CTextArrival::Outcome* outcome);

 private:
  // Decodes bytes[offset, offset + length) as the next piece.
  void Dispatch(const BytesPtr& bytes, size_t offset, size_t length, bool atEnd);
  // Hands decoded pieces on in order; with wait, until none is in flight.
  bool Deliver(bool wait);
  int CapacityHint(const PieceJob& job) const;

  CTextLoadTask& m_task;
  const Request& m_request;
  CTextArrival& m_arrival;
  HANDLE m_stop;
  bool m_ansiOnly;
  txtload::CodePageShape m_shape;
  std::shared_ptr<CBytePool> m_buffers = std::make_shared<CBytePool>();
  std::unique_ptr<CDecodePool> m_pool;
  std::deque<JobPtr> m_inFlight;
  TextEncoding m_encoding = TextEncoding::Utf8;
  bool m_firstPiece = true;
  bool m_firstDelivered = true;
  bool m_textEnded = false;
  // A piece with bytes above 0x7F went out as UTF-8 before the encoding was certain.
  bool m_guessedUtf8 = false;
  size_t m_bytesDecoded = 0;
};

int CTextLoadTask::CPass::CapacityHint(const PieceJob& job) const {
  const unsigned long long size = m_request.size;
  unsigned long long hint = 0;
  if (job.encoding == TextEncoding::Utf16Le || job.encoding == TextEncoding::Utf16Be) {
    hint = size / 2 + 1;
  } else if (job.length > 0) {
    // The first piece's characters per byte, with some room: a text that needs more grows.
    const double ratio = static_cast<double>(job.text.GetLength()) / static_cast<double>(job.length);
    hint = static_cast<unsigned long long>(ratio * static_cast<double>(size) * 1.04) + 4096;
    if (hint > size + 1) hint = size + 1;
  }
  return hint > 0x3FFFFFFFull ? 0x3FFFFFFF : static_cast<int>(hint);
}

void CTextLoadTask::CPass::Dispatch(const BytesPtr& bytes, size_t offset, size_t length,
                                    bool atEnd) {
  if (m_textEnded || (length == 0 && !atEnd)) return;
  JobPtr job = std::make_shared<PieceJob>();
  job->bytes = bytes;
  job->offset = offset;
  job->length = length;
  job->encoding = m_encoding;
  job->first = m_firstPiece;
  job->atEnd = atEnd;
  m_firstPiece = false;
  if (m_encoding == TextEncoding::Utf8 && !m_guessedUtf8) {
    const BYTE* p = bytes->data.get() + offset;
    for (size_t i = 0; i < length && !m_guessedUtf8; ++i) m_guessedUtf8 = p[i] >= 0x80;
  }
  m_bytesDecoded += length;
  m_inFlight.push_back(job);
  m_pool->Submit(job);
}

bool CTextLoadTask::CPass::Deliver(bool wait) {
  while (!m_inFlight.empty()) {
    const JobPtr& job = m_inFlight.front();
    if (!m_pool->IsDone(job)) {
      if (!wait) return true;
      if (!m_pool->WaitFor(job)) return false;
    }
    if (!job->ok) {
      // Out of memory: the text ends before this piece.
      m_textEnded = true;
    } else if (!m_textEnded) {
      const int hint = m_firstDelivered ? CapacityHint(*job) : 0;
      m_firstDelivered = false;
      if (!job->text.IsEmpty() || hint) m_arrival.PostPiece(std::move(job->text), hint);
      if (job->ended) m_textEnded = true;
    }
    m_inFlight.pop_front();
  }
  return true;
}

CTextLoadTask::CPass::Result CTextLoadTask::CPass::Run(CTextArrival::Outcome* outcome) {
  const Request& r = m_request;
  std::unique_ptr<ITextByteSource> source =
      Maker() ? Maker()(r.path) : std::unique_ptr<ITextByteSource>(new CFileByteSource(r.path));
  outcome->status = source ? source->Open() : E_FAIL;
  if (FAILED(outcome->status)) return kDone;
  m_pool.reset(new CDecodePool(DecodingThreads(r), r.ansiCodePage, m_stop));
  CDigestThread digest(m_stop);
  const size_t limit = 2 * std::max<size_t>(1, DecodingThreads(r)) + 2;  // pieces in flight

  txtload::CEncodingScan scan;
  bool known = false;   // the mark (or its absence) is known
  size_t skip = 0;
  std::vector<BYTE> carry;  // bytes after the last safe cut, for the next piece
  unsigned long long total = 0;
  DWORD want = std::max<DWORD>(1, r.firstChunk);
  bool atEnd = r.size == 0;
  if (atEnd) Dispatch(std::make_shared<Bytes>(1), 0, 0, true);
  while (!atEnd) {
    if (Stopped(m_stop)) return kStopped;
    const unsigned long long left = r.size - total;
    const DWORD ask = static_cast<DWORD>(std::min<unsigned long long>(want, left));
    want = std::max<DWORD>(1, r.chunk);
    BytesPtr bytes;
    bool allocated = kit::GuardedRun([&] { bytes = m_buffers->Get(carry.size() + ask); });
    if (!allocated) {
      outcome->status = E_OUTOFMEMORY;
      break;
    }
    if (!carry.empty()) memcpy(bytes->data.get(), carry.data(), carry.size());
    BYTE* fresh = bytes->data.get() + carry.size();
    DWORD got = 0;
    HRESULT hr = S_OK;
    while (got < ask) {
      DWORD n = 0;
      hr = source->Read(fresh + got, ask - got, &n);
      if (FAILED(hr) || n == 0) break;
      got += n;
    }
    total += got;
    if (FAILED(hr)) {
      outcome->status = hr;  // the book is what was read before
    } else if (got < ask) {
      outcome->status = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);  // the file shrank
    }
    atEnd = FAILED(outcome->status) || total >= r.size;
    if (!digest.Add(bytes, carry.size(), got)) return kStopped;
    const size_t length = carry.size() + got;
    carry.clear();
    size_t start = 0;
    // Looked at whatever the mark says: only a file without one uses the answer.
    scan.Feed(fresh, got);
    if (!known) {
      if (!txtload::EncodingByMark(bytes->data.get(), length, atEnd ? total : r.size, &m_encoding,
                                   &skip) &&
          !atEnd) {
        carry.assign(bytes->data.get(), bytes->data.get() + length);
        continue;
      }
      known = true;
      start = skip;
    }
    if (m_encoding == TextEncoding::Utf8) {
      if (m_ansiOnly || scan.AnsiCertain() || (atEnd && scan.Verdict() == TextEncoding::Ansi)) {
        // What went out as UTF-8 is wrong unless it was plain ASCII: the text starts again.
        if (m_guessedUtf8 && !m_ansiOnly) return kAnsiAfterAll;
        m_encoding = TextEncoding::Ansi;
      }
    }
    const BYTE* segment = bytes->data.get() + start;
    const size_t segmentLength = length - start;
    const size_t cut =
        atEnd ? segmentLength : txtload::SafeCut(m_encoding, m_shape, segment, segmentLength);
    Dispatch(bytes, start, cut, atEnd);
    if (cut < segmentLength) carry.assign(segment + cut, segment + segmentLength);
    if (!Deliver(m_inFlight.size() >= limit)) return kStopped;
  }
  if (!Deliver(true)) return kStopped;
  outcome->bytesRead = total;
  outcome->key = digest.Finish();
  if (Stopped(m_stop)) return kStopped;
  return kDone;
}

CTextLoadTask::CTextLoadTask(HWND notifyWindow, std::shared_ptr<CTextArrival> arrival,
                             Request request)
    : CZQTaskEx(kTypeLoad, notifyWindow, nullptr),
      m_arrival(std::move(arrival)),
      m_request(std::move(request)),
      m_generation(m_arrival->Generation()) {}

CTextLoadTask::~CTextLoadTask() = default;

void CTextLoadTask::SetSourceMaker(SourceMaker maker) { Maker() = std::move(maker); }

namespace {
DWORD g_firstChunk = 0, g_chunk = 0;
}  // namespace

void CTextLoadTask::SetChunkSizes(DWORD first, DWORD chunk) {
  g_firstChunk = first;
  g_chunk = chunk;
}

DWORD CTextLoadTask::FirstChunk() { return g_firstChunk ? g_firstChunk : kFirstChunk; }
DWORD CTextLoadTask::Chunk() { return g_chunk ? g_chunk : kChunk; }

void CTextLoadTask::Run() {
  TrakLog(L"#Start:text_stream");
  int generation = m_generation;
  CTextArrival::Outcome outcome;
  CPass::Result result = CPass(*this, false).Run(&outcome);
  if (result == CPass::kAnsiAfterAll) {
    // The bytes judged as a whole are not UTF-8: everything is read and decoded again.
    m_arrival->PostRestart();
    ++generation;
    outcome = CTextArrival::Outcome();
    result = CPass(*this, true).Run(&outcome);
  }
  if (result == CPass::kStopped) return;
  m_arrival->PostComplete(outcome);
  TrakLog(L"#End:text_stream");
  if (!m_request.findHeadings) return;
  // The headings need the whole text, once the UI thread holds it.
  if (!m_arrival->WaitComplete(generation, GetStopEvent())) return;
  CTextArrival::Headings headings;
  const bool found = m_arrival->Read([&](const wchar_t* text, int length) {
    return CChapterExtractor().Extract(text, static_cast<size_t>(length), headings.offsets,
                                       headings.titles);
  });
  // Posted also when none could be found, so that the list is not waited for.
  if (!found) headings = CTextArrival::Headings();
  if (!IsStopRequested()) m_arrival->PostHeadings(std::move(headings));
}
