#include "RecordWriter.h"

#include <chrono>
#include <memory>
#include <utility>

#include "ZvTrakLog.h"
#include "kit/Guard.h"

namespace {

// Not an owner: the module's unload must not join the writing thread (under the loader
// lock it never ends). The last frame's close ends it.
RecordWriter* s_writer = nullptr;

// How long the thread may take to begin (one started under the loader lock cannot).
const DWORD kStartWaitMs = 5000;
// A write another program's open of the file refuses (its replace fails) is tried again.
const int kWriteTries = 4;
const DWORD kRetryMs = 250;

// The write, tried again a few times while it fails.
template <class Write>
bool WithRetries(Write write) {
  for (int attempt = 1;; ++attempt) {
    if (kit::Guarded(false, write)) return true;
    if (attempt == kWriteTries) return false;
    Sleep(kRetryMs);
  }
}

}  // namespace

RecordWriter& RecordWriter::Instance() {
  if (!s_writer) s_writer = new RecordWriter();
  return *s_writer;
}

RecordWriter* RecordWriter::Existing() { return s_writer; }

void RecordWriter::Shutdown() {
  std::unique_ptr<RecordWriter> gone(std::exchange(s_writer, nullptr));
}

RecordWriter::~RecordWriter() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool RecordWriter::Start() {
  if (m_thread.joinable()) return true;
  try {
    m_thread = std::thread([this] { kit::GuardedRun([this] { Run(); }); });
  } catch (...) {
    TrakLog(L"RecordWriter: the writing thread cannot start");
    return false;
  }
  return true;
}

bool RecordWriter::SaveBook(const std::wstring& key, IZQCommonDAO* books, IZVBuffer* blob) {
  if (!books || !blob) return false;
  std::unique_lock<std::mutex> hold(m_lock);
  if (m_stop || !Start()) return false;
  bool replaced = false;
  for (BookJob& job : m_books) {
    if (job.key != key) continue;
    job.books = CZVPtr<IZQCommonDAO>(books);
    job.blob = CZVPtr<IZVBuffer>(blob);
    replaced = true;
    break;
  }
  if (!replaced) m_books.push_back({key, CZVPtr<IZQCommonDAO>(books), CZVPtr<IZVBuffer>(blob)});
  m_wake.notify_all();
  // The request returns once the thread runs (see the header).
  m_done.wait_for(hold, std::chrono::milliseconds(kStartWaitMs), [this] { return m_running; });
  return true;
}

bool RecordWriter::FlushHistory(IZQCommonDAO* history) {
  if (!history) return false;
  std::unique_lock<std::mutex> hold(m_lock);
  if (m_stop || !Start()) return false;
  m_history = CZVPtr<IZQCommonDAO>(history);
  m_wake.notify_all();
  m_done.wait_for(hold, std::chrono::milliseconds(kStartWaitMs), [this] { return m_running; });
  return true;
}

void RecordWriter::Forget(const std::wstring& key) {
  std::unique_lock<std::mutex> hold(m_lock);
  for (auto it = m_books.begin(); it != m_books.end();) {
    it = it->key == key ? m_books.erase(it) : it + 1;
  }
  m_done.wait(hold, [&] { return !m_busy || m_writing != key; });
}

bool RecordWriter::WaitUntilIdle(DWORD timeoutMs) {
  std::unique_lock<std::mutex> hold(m_lock);
  return m_done.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                         [this] { return !m_busy && m_books.empty() && !m_history; });
}

void RecordWriter::Run() {
  std::unique_lock<std::mutex> hold(m_lock);
  m_running = true;
  m_done.notify_all();
  for (;;) {
    m_wake.wait(hold, [this] { return m_stop || !m_books.empty() || m_history; });
    // What waits is written before the thread ends: a stop is the last frame's going.
    if (m_books.empty() && !m_history) break;
    m_busy = true;
    if (!m_books.empty()) {
      BookJob job = std::move(m_books.front());
      m_books.pop_front();
      m_writing = job.key;
      hold.unlock();
      const bool saved =
          WithRetries([&] { return job.books->SaveRecord(job.blob.p, nullptr, nullptr) != 0; });
      if (!saved) TrakLog(L"RecordWriter: a book record was not written");
      job = BookJob();  // the references go outside the lock
      hold.lock();
      ++m_booksWritten;
    } else {
      CZVPtr<IZQCommonDAO> history = m_history;
      m_history.Release();
      m_writing.clear();
      hold.unlock();
      const bool flushed = WithRetries([&] { return history->Flush() != 0; });
      if (!flushed) TrakLog(L"RecordWriter: the history's file was not written");
      history.Release();
      hold.lock();
      ++m_historiesWritten;
    }
    m_busy = false;
    m_writing.clear();
    m_done.notify_all();
  }
  m_running = false;
}
