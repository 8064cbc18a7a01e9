// The module's writer of what the user makes while a book is open: book records (bookmarks,
// the reading place) and the history's file, written on a thread of its own so the window
// thread never waits for the disk. Of one book only the newest record waits; the history's
// file is written once for every run of requests. The stores replace their files in one step,
// so a kill in the middle of a write keeps the previous file.
//
// Window thread only, apart from the thread itself. The thread starts with the first request
// (and has begun running before the request returns: a process that ends while one of its
// threads still starts dies under Wine) and is stopped and joined by Shutdown, which writes
// whatever still waits first.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ZQDAO.h"
#include "ZVPtr.h"

class RecordWriter {
 public:
  // The module's writer, made on first use.
  static RecordWriter& Instance();
  // The writer when there is one, else null.
  static RecordWriter* Existing();
  // Writes what waits, stops and joins the thread and deletes the writer (nothing without one).
  static void Shutdown();

  // The book record blob for the book store, under the book's key; a blob of the same key
  // still waiting is dropped for it. False when the writer cannot run (nothing was queued).
  bool SaveBook(const std::wstring& key, IZQCommonDAO* books, IZVBuffer* blob);
  // A write of the history's file (the store's Flush), once for all requests still waiting.
  bool FlushHistory(IZQCommonDAO* history);
  // Drops what waits under the key and waits until a write of it under way has ended, so a
  // write made now on the window thread is the last one.
  void Forget(const std::wstring& key);
  // Waits until nothing waits or is being written; false after timeoutMs.
  bool WaitUntilIdle(DWORD timeoutMs);

  // Writes done, for tests: book records and history files.
  long BooksWritten() const { return m_booksWritten; }
  long HistoriesWritten() const { return m_historiesWritten; }

 private:
  struct BookJob {
    std::wstring key;
    CZVPtr<IZQCommonDAO> books;
    CZVPtr<IZVBuffer> blob;
  };

  friend std::default_delete<RecordWriter>;
  RecordWriter() = default;
  ~RecordWriter();
  bool Start();  // with m_lock held
  void Run();

  std::mutex m_lock;
  std::condition_variable m_wake;  // work queued, or the stop
  std::condition_variable m_done;  // a write ended, or the thread began
  std::deque<BookJob> m_books;
  CZVPtr<IZQCommonDAO> m_history;  // set while a write of the history's file waits
  std::wstring m_writing;          // the key being written (empty: none, or the history)
  bool m_busy = false;
  bool m_running = false;
  bool m_stop = false;
  long m_booksWritten = 0;
  long m_historiesWritten = 0;
  std::thread m_thread;
};
