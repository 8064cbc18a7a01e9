// What every worker thread of the engine shares: its thread, its lock and wake-up condition,
// the cooperative stop and join, an outbox of results and a guard around its work.
//
// The outbox is a Box (any default-constructible, movable value: a list of results, or a
// record the worker adds to) that the worker fills under the lock and the window thread
// takes whole when the worker's message arrives. The message carries nothing, and only one
// is posted until the results are taken: a message lost with its window loses no memory (the
// results go with the worker), and a burst of results costs one message.
//
// The guard runs one piece of work: what it throws is logged with the worker's name and what
// the work was, and the caller turns the failure into the result it owes (a page shown as
// failed, a job reported ended). The thread's own body is guarded the same way; a worker whose
// body fails hears of it through its failure handler, so that it can answer what it was asked
// for and everything it is asked later.
//
// A worker that reads the file has a copy of its own, opened first thing on its own thread by
// OpenCopy, which logs an open that throws and a worker left without its copy alike.
//
// Typical use (the worker owns its core; the core's destructor stops and joins):
//   m_core.Start([this] { Run(); }, [this] { OnBodyFailed(); });
//   m_doc = m_core.OpenCopy(m_open, L"its pages come back failed");  // first in Run
//   { std::unique_lock<std::mutex> hold(m_core.Lock());
//     m_core.Wait(hold, [&] { return !m_queue.empty(); });  // false: stopping }
//   if (!m_core.Guard(L"page 3", [&] { ... })) result = Failed();
//   m_core.Put([&](Box& box) { box.push_back(std::move(result)); });
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "ZvTrakLog.h"
#include "kit/Guard.h"
#include "kit/Threads.h"
#include "library/PdfFile.h"

namespace pdfengine {

namespace workerdetail {
// Tests: the next `count` pieces of work of the worker named `name` throw.
void InjectFault(const wchar_t* name, int count);
// True (and one injected fault used) when this piece of work is to throw.
bool TakeFault(const wchar_t* name);
// What was caught, for the log: the exception's text, or its kind.
std::wstring DescribeCaught();
// What WorkerCore::OpenCopy does, for the worker named `name`.
std::unique_ptr<PDFDoc> OpenCopy(const wchar_t* name, PdfOpener& open, const wchar_t* without,
                                 bool asWork);
}  // namespace workerdetail

// Tests: the next `count` pieces of work of the named worker ("page worker", "thumbnail
// worker", "print worker", ...) throw inside its guard; 0 clears.
inline void InjectWorkerFaultForTests(const wchar_t* name, int count) {
  workerdetail::InjectFault(name, count);
}

template <class Box>
class WorkerCore {
 public:
  struct Options {
    const wchar_t* name = L"worker";  // in the log: "pdf: the <name> ..."; a literal
    HWND notify = nullptr;            // gets `message` when results are waiting
    UINT message = 0;
  };

  explicit WorkerCore(const Options& options) : m_options(options) {}
  ~WorkerCore() { StopAndJoin(); }
  WorkerCore(const WorkerCore&) = delete;
  WorkerCore& operator=(const WorkerCore&) = delete;

  // Runs body on the worker's thread inside the guard; onBodyFailed runs there too when the
  // body throws (it must not throw itself). False, logged, when the thread cannot be made.
  bool Start(std::function<void()> body, std::function<void()> onBodyFailed = nullptr) {
    m_body = std::move(body);
    m_onBodyFailed = std::move(onBodyFailed);
    if (m_thread.Start([this] { RunBody(); })) return true;
    TrakLog(L"pdf: the %s's thread could not be made", m_options.name);
    return false;
  }

  // Asks the body to stop (whileLocked runs under the lock first: to empty a queue or stop
  // what is under way), wakes it and joins it. Once stopped, stays stopped.
  void StopAndJoin(const std::function<void()>& whileLocked = nullptr) {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_stop = true;
      if (whileLocked) whileLocked();
    }
    m_wake.notify_all();
    m_thread.Join();
  }

  std::mutex& Lock() const { return m_lock; }
  // Any thread (the work's stop tests ask it).
  bool Stopping() const { return m_stop.load(); }
  bool Started() const { return m_thread.Started(); }
  // The body failed and ended.
  bool Failed() const { return m_failed.load(); }

  // Wakes the body after a change made under the lock.
  void Notify() { m_wake.notify_all(); }
  // Wakes the body from a thread that changed nothing under the lock: a waiter between its
  // test and its sleep is asleep once the lock is taken, and then hears the notice.
  void WakeFromOutside() {
    { std::lock_guard<std::mutex> hold(m_lock); }
    m_wake.notify_all();
  }
  // With the lock held: sleeps until ready() or the stop; false when stopping.
  template <class Ready>
  bool Wait(std::unique_lock<std::mutex>& hold, Ready ready) {
    m_wake.wait(hold, [&] { return m_stop || ready(); });
    return !m_stop;
  }

  // On the worker's thread, before its work: its own copy of the document, opened here and
  // not on the window thread, since the open is what the reader waits for. The opener goes
  // with the call. An open that throws is logged ("failed on the copy's open"), and so is a
  // worker left without a copy, with what follows from it (`without`). With asWork the open
  // counts as a piece of the worker's work, which a test's injected fault may hit.
  std::unique_ptr<PDFDoc> OpenCopy(PdfOpener& open, const wchar_t* without, bool asWork = false) {
    return workerdetail::OpenCopy(m_options.name, open, without, asWork);
  }

  // Runs one piece of work; false, logged with what it was, when it threw.
  template <class Work>
  bool Guard(const std::wstring& what, Work&& work) {
    return kit::GuardedRun(
        [&] {
          if (workerdetail::TakeFault(m_options.name)) throw std::runtime_error("a fault made by a test");
          work();
        },
        [&] {
          const std::wstring caught = workerdetail::DescribeCaught();
          TrakLog(L"pdf: the %s failed on %s: %s", m_options.name, what.c_str(), caught.c_str());
        });
  }

  // Adds to the outbox (fill(Box&) under the lock) and posts the one message if none waits.
  template <class Fill>
  void Put(Fill&& fill) {
    std::lock_guard<std::mutex> hold(m_lock);
    PutLocked(std::forward<Fill>(fill));
  }
  // The same with the lock already held.
  template <class Fill>
  void PutLocked(Fill&& fill) {
    fill(m_outbox);
    if (m_posted || !m_options.notify) return;
    // Posted under the lock (a post never blocks), so that a take in between cannot leave
    // results without their message.
    m_posted = PostMessageW(m_options.notify, m_options.message, 0, 0) != FALSE;
  }
  // The window thread: everything waiting; the next result posts again.
  Box Take() {
    return TakeWith([](Box& box) {
      Box out = std::move(box);
      box = Box();
      return out;
    });
  }
  // The same for a box of which some stays (a run's progress, say): split(Box&) takes out
  // what is handed over, under the lock, and leaves the rest.
  template <class Split>
  Box TakeWith(Split&& split) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_posted = false;
    return split(m_outbox);
  }

 private:
  void RunBody() {
    const bool ran = kit::GuardedRun([this] { m_body(); }, [this] {
      const std::wstring caught = workerdetail::DescribeCaught();
      TrakLog(L"pdf: the %s stopped on an error: %s", m_options.name, caught.c_str());
    });
    if (ran) return;
    kit::GuardedRun([this] {
      {
        std::lock_guard<std::mutex> hold(m_lock);
        m_failed = true;
      }
      if (m_onBodyFailed) m_onBodyFailed();
    });
  }

  Options m_options;
  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::atomic<bool> m_stop{false};  // set under m_lock
  std::atomic<bool> m_failed{false};
  Box m_outbox;           // under m_lock
  bool m_posted = false;  // under m_lock: a message waits to be taken
  std::function<void()> m_body;
  std::function<void()> m_onBodyFailed;
  kit::CJoinedThread m_thread;  // last: joined before the rest goes
};

}  // namespace pdfengine
