/*
 * Breaks stretches of text into lines on worker threads that share one queue. Submit appends a
 * job, Loop takes the oldest and runs Break on it with the lock released, then marks it done under
 * the lock, which is what Wait looks for. With no thread running, Submit does the whole job
 * itself.
 */
#include "split/SegmentWorkers.h"

#include <algorithm>

#include "kit/Gdi.h"
#include "kit/Guard.h"
#include "kit/Threads.h"
#include "splitcore/LineBreaker.h"
#include "splitcore/SplitFont.h"

namespace {

class CEndCollector : public splitcore::ILineSink {
 public:
  CEndCollector(std::vector<int>& ends, int base) : m_ends(ends), m_base(base) {}
  bool AddLine(int index) override {
    m_ends.push_back(m_base + index);
    return true;
  }

 private:
  std::vector<int>& m_ends;
  int m_base;
};

// A null stop handle counts as never stopped; the zero timeout makes this a poll.
bool Stopped(HANDLE stop) { return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

}  // namespace

CSegmentWorkers::CSegmentWorkers(const Setup& setup, int threads) : m_setup(setup) {
  for (int i = 0; i < threads; ++i) {
    // The new thread may enter Loop before this constructor ends; the setup, lock, queue and flag
    // it uses are already initialised.
    kit::CHandle thread = kit::StartThread(&CSegmentWorkers::Proc, this);
    if (!thread) break;
    m_threads.push_back(std::move(thread));
  }
}

CSegmentWorkers::~CSegmentWorkers() {
  AcquireSRWLockExclusive(&m_lock);
  m_ending = true;
  m_todo.clear();
  WakeAllConditionVariable(&m_changed);
  // The lock must be free before the joins, since a worker takes it again after its stretch and
  // could not end otherwise.
  ReleaseSRWLockExclusive(&m_lock);
  for (kit::CHandle& thread : m_threads) WaitForSingleObject(thread.Get(), INFINITE);
}

int CSegmentWorkers::ThreadsForThisMachine() {
  SYSTEM_INFO info = {};
  GetSystemInfo(&info);
  const int cores = static_cast<int>(info.dwNumberOfProcessors);
  // 8 processors give 3 threads, 2 give 1, and 1 gives 0, so Submit then breaks in the call.
  return std::max(0, std::min(cores - 1, 3));
}

void CSegmentWorkers::Submit(const std::shared_ptr<SegmentJob>& job) {
  if (m_threads.empty()) {
    // No thread could be made: the stretch is broken here, at once.
    kit::CMemoryDC dc(nullptr);
    splitcore::CSelectedSplitFont font(dc.Get(), m_setup.fontSize, m_setup.face);
    if (!kit::GuardedRun([&] { Break(*job, dc.Get()); })) job->ok = false;
    job->done = true;
    return;
  }
  AcquireSRWLockExclusive(&m_lock);
  m_todo.push_back(job);
  WakeAllConditionVariable(&m_changed);
  ReleaseSRWLockExclusive(&m_lock);
}

bool CSegmentWorkers::Wait(const std::shared_ptr<SegmentJob>& job) {
  AcquireSRWLockExclusive(&m_lock);
  bool done = job->done;
  // The stop is looked at between short waits: a stop never waits for a stretch.
  while (!done && !Stopped(m_setup.stop)) {
    // The stop event does not wake this condition variable, so the 20 ms timeout bounds how late a
    // stop is noticed.
    SleepConditionVariableSRW(&m_changed, &m_lock, 20, 0);
    done = job->done;
  }
  ReleaseSRWLockExclusive(&m_lock);
  // True says only that the job ended; job->ok tells whether its line ends are complete.
  return done;
}

unsigned __stdcall CSegmentWorkers::Proc(void* self) {
  static_cast<CSegmentWorkers*>(self)->Loop();
  return 0;
}

void CSegmentWorkers::Loop() {
  // Each thread measures on a memory DC of its own with the split's font: the widths are the
  // platform's per unit, the same on every DC.
  kit::CMemoryDC dc(nullptr);
  splitcore::CSelectedSplitFont font(dc.Get(), m_setup.fontSize, m_setup.face);
  AcquireSRWLockExclusive(&m_lock);
  for (;;) {
    if (m_ending) break;
    if (m_todo.empty()) {
      SleepConditionVariableSRW(&m_changed, &m_lock, 20, 0);
      continue;
    }
    std::shared_ptr<SegmentJob> job = m_todo.front();
    m_todo.pop_front();
    ReleaseSRWLockExclusive(&m_lock);
    if (!kit::GuardedRun([&] { Break(*job, dc.Get()); })) job->ok = false;
    AcquireSRWLockExclusive(&m_lock);
    // Set under the lock after Break has returned, so a waiter that sees done also sees the
    // finished ends.
    job->done = true;
    WakeAllConditionVariable(&m_changed);
  }
  ReleaseSRWLockExclusive(&m_lock);
}

void CSegmentWorkers::Break(SegmentJob& job, HDC dc) {
  job.ok = false;
  if (!dc) return;
  std::unique_ptr<splitcore::CTextMeasurer> measurer(
      new splitcore::CTextMeasurer(dc, m_setup.source));
  splitcore::CLineBreaker breaker(*measurer, m_setup.lineWidth);
  // Room for a line end every 16 characters; the vector still grows if lines are shorter.
  job.ends.reserve(static_cast<size_t>(job.to - job.from) / 16 + 16);
  CEndCollector sink(job.ends, job.from);
  const int kPart = 256 * 1024;
  for (int at = job.from; at < job.to;) {
    const int to = std::min(job.to, at + kPart);
    const bool read = m_setup.arrival->ReadHandedOver(
        at, to, m_setup.generation, [&](const wchar_t* part, int first, int count) {
          // The breaker counts from the stretch's start and the sink adds it back: with from 1000,
          // a part at 1500 is passed as 500, and a line end at 520 is stored as 1520.
          return breaker.RunPart(part, first - job.from, count, sink, m_setup.stop) ==
                 splitcore::SplitOutcome::Finished;
        });
    // ok is still false here, though ends may already hold some lines.
    if (!read) return;
    at = to;
  }
  job.lastLineEmpty = breaker.LastLineEmpty();
  job.ok = true;
}
