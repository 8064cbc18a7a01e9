#include "content/TextArrival.h"

#include <algorithm>

#include "engine/TxtMessages.h"

namespace {

// The arrivals alive, for Find. UI thread only.
std::vector<std::weak_ptr<CTextArrival>>& Registry() {
  static std::vector<std::weak_ptr<CTextArrival>> arrivals;
  return arrivals;
}

// Exclusive hold of the text's lock.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
  ~ExclusiveLock() { ReleaseSRWLockExclusive(&m_lock); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;

 private:
  SRWLOCK& m_lock;
};

}  // namespace

CTextArrival::CTextArrival() {
  // A buffer of its own from the start, so that an empty text is still this arrival's.
  m_text.Preallocate(1);
}

CTextArrival::~CTextArrival() = default;

std::shared_ptr<CTextArrival> CTextArrival::Make() {
  auto arrival = std::make_shared<CTextArrival>();
  auto& registry = Registry();
  registry.erase(std::remove_if(registry.begin(), registry.end(),
                                [](const std::weak_ptr<CTextArrival>& a) { return a.expired(); }),
                 registry.end());
  registry.push_back(arrival);
  return arrival;
}

std::shared_ptr<CTextArrival> CTextArrival::Find(const CWString& text) {
  for (const auto& weak : Registry()) {
    std::shared_ptr<CTextArrival> arrival = weak.lock();
    if (arrival && !arrival->m_complete && arrival->m_text.GetString() == text.GetString() &&
        arrival->m_text.GetLength() == text.GetLength())
      return arrival;
  }
  return nullptr;
}

void CTextArrival::Post(Entry entry) {
  wl::CCritSecLock guard(m_queueLock);
  // Handed over to background readers while the entry is queued and before the UI thread can
  // take it: whatever a reader saw is then there for CatchUp, and a piece the UI thread
  // appends is surely in m_handed already, so it is dropped there.
  {
    ExclusiveLock text(m_textLock);
    switch (entry.kind) {
      case Entry::kPiece:
        if (!entry.piece.IsEmpty()) {
          m_handed.push_back(HandedPiece{m_handedEnd, entry.piece});
          m_handedEnd += entry.piece.GetLength();
        }
        break;
      case Entry::kRestart:
        m_handed.clear();
        m_handedEnd = 0;
        m_handedComplete = false;
        ++m_handedGeneration;
        break;
      case Entry::kComplete:
        m_handedComplete = true;
        break;
      default:
        break;
    }
    WakeAllConditionVariable(&m_grown);
  }
  m_queue.push_back(std::move(entry));
  if (m_notice && !m_noticePosted && PostMessageW(m_notice, MessageTextArrived, 0, 0))
    m_noticePosted = true;
}

void CTextArrival::PostPiece(CWString piece, int capacityHint) {
  Entry entry{Entry::kPiece};
  entry.piece = std::move(piece);
  entry.capacityHint = capacityHint;
  Post(std::move(entry));
}

void CTextArrival::PostRestart() { Post(Entry{Entry::kRestart}); }

void CTextArrival::PostComplete(Outcome outcome) {
  Entry entry{Entry::kComplete};
  entry.outcome = std::move(outcome);
  Post(std::move(entry));
}

void CTextArrival::PostHeadings(Headings headings) {
  Entry entry{Entry::kHeadings};
  entry.headings = std::move(headings);
  Post(std::move(entry));
}

void CTextArrival::SetNoticeWindow(HWND window) {
  wl::CCritSecLock guard(m_queueLock);
  m_notice = window;
  m_noticePosted = false;
  if (m_notice && !m_queue.empty() && PostMessageW(m_notice, MessageTextArrived, 0, 0))
    m_noticePosted = true;
}

bool CTextArrival::IsComplete() const {
  SharedLock guard(m_textLock);
  return m_complete;
}

void CTextArrival::Append(const CWString& piece, int capacityHint) {
  ExclusiveLock guard(m_textLock);
  // The whole text's room at once when the loader can tell it, so that the text is not
  // copied again and again as it grows.
  if (capacityHint > m_text.GetLength() + piece.GetLength()) m_text.Preallocate(capacityHint);
  m_text.Append(piece);
  m_available = m_text.GetLength();
  // What the UI thread holds now is read from its text; pieces of a newer generation stay.
  if (m_generation == m_handedGeneration) {
    while (!m_handed.empty() &&
           m_handed.front().start + m_handed.front().text.GetLength() <= m_available)
      m_handed.pop_front();
  }
  WakeAllConditionVariable(&m_grown);
}

void CTextArrival::Restart() {
  ExclusiveLock guard(m_textLock);
  m_complete = false;
  m_text.Empty();
  m_text.Preallocate(1);
  m_available = 0;
  ++m_generation;
  WakeAllConditionVariable(&m_grown);
}

void CTextArrival::MarkComplete() {
  ExclusiveLock guard(m_textLock);
  m_complete = true;
  WakeAllConditionVariable(&m_grown);
}

void CTextArrival::Take(std::deque<Entry>& taken, const std::function<bool(const Entry&)>& more) {
  while (!m_queue.empty() && more(m_queue.front())) {
    taken.push_back(std::move(m_queue.front()));
    m_queue.pop_front();
  }
}

namespace {
// A Mi characters (2 MiB) of text per call: what else waits in the UI thread's queue (the
// split's pages, input, painting) comes in between, and the rest follows with the next notice.
// With 4 Mi a call, a 100 MiB book's first page and its split's batches waited behind calls of
// 40-60 ms each (appending to the text's fresh memory).
const int kCharsPerDrain = 1 << 20;
}  // namespace

void CTextArrival::Drain(ISink* sink) {
  std::deque<Entry> taken;
  {
    wl::CCritSecLock guard(m_queueLock);
    int chars = 0;
    while (!m_queue.empty() && chars < kCharsPerDrain) {
      chars += m_queue.front().piece.GetLength();
      taken.push_back(std::move(m_queue.front()));
      m_queue.pop_front();
    }
    m_noticePosted = false;
    if (!m_queue.empty() && m_notice && PostMessageW(m_notice, MessageTextArrived, 0, 0))
      m_noticePosted = true;
  }
  Tell(taken, sink);
}

bool CTextArrival::CatchUp(ISink* sink, int length, bool whole) {
  auto reached = [&](int available, bool complete) {
    return available >= length && (!whole || complete);
  };
  if (reached(m_available, m_complete)) return true;
  std::deque<Entry> taken;
  bool done = false;
  {
    wl::CCritSecLock guard(m_queueLock);
    int available = m_available;
    bool complete = m_complete;
    Take(taken, [&](const Entry& entry) {
      if (done || entry.kind == Entry::kRestart) return false;
      if (entry.kind == Entry::kPiece) available += entry.piece.GetLength();
      if (entry.kind == Entry::kComplete) complete = true;
      done = reached(available, complete);
      return true;
    });
    // The notice already posted for what is left still comes.
  }
  Tell(taken, sink);
  return done;
}

CTextArrival::Step CTextArrival::CatchUpStep(ISink* sink, int length, bool whole) {
  auto reached = [&](int available, bool complete) {
    return available >= length && (!whole || complete);
  };
  if (reached(m_available, m_complete)) return Step::kReached;
  std::deque<Entry> taken;
  bool done = false, restart = false;
  {
    wl::CCritSecLock guard(m_queueLock);
    int available = m_available;
    bool complete = m_complete;
    int chars = 0;
    Take(taken, [&](const Entry& entry) {
      if (entry.kind == Entry::kRestart) restart = true;
      if (done || restart || chars >= kCharsPerDrain) return false;
      if (entry.kind == Entry::kPiece) {
        available += entry.piece.GetLength();
        chars += entry.piece.GetLength();
      }
      if (entry.kind == Entry::kComplete) complete = true;
      done = reached(available, complete);
      return true;
    });
  }
  Tell(taken, sink);
  if (done) return Step::kReached;
  return restart ? Step::kNever : Step::kMore;
}

CTextArrival::Step CTextArrival::CatchUpStep(int length, bool whole) {
  if (m_available >= length && (!whole || m_complete)) return Step::kReached;
  HWND notice;
  {
    wl::CCritSecLock guard(m_queueLock);
    notice = m_notice;
  }
  if (!notice) return CatchUpStep(nullptr, length, whole);
  return static_cast<Step>(
      SendMessageW(notice, MessageTextCatchUp, static_cast<WPARAM>(length), whole ? 1 : 0));
}

void CTextArrival::Tell(std::deque<Entry>& taken, ISink* sink) {
  bool grown = false;
  for (Entry& entry : taken) {
    if (entry.kind == Entry::kPiece) {
      Append(entry.piece, entry.capacityHint);
      entry.piece.Empty();
      grown = true;
      continue;
    }
    // What follows a piece is told after it.
    if (grown && sink) sink->OnTextGrown();
    grown = false;
    switch (entry.kind) {
      case Entry::kRestart:
        Restart();
        if (sink) sink->OnTextRestarted();
        break;
      case Entry::kComplete:
        MarkComplete();
        if (sink) sink->OnTextComplete(entry.outcome);
        break;
      default:
        if (sink) sink->OnHeadingsFound(entry.headings);
        break;
    }
  }
  if (grown && sink) sink->OnTextGrown();
}

int CTextArrival::WaitBeyond(int have, int generation, HANDLE stop, bool* complete) {
  AcquireSRWLockShared(&m_textLock);
  int result = -1;
  for (;;) {
    if (m_handedGeneration != generation) break;
    if (m_handedEnd > have || m_handedComplete) {
      result = m_handedEnd;
      if (complete) *complete = m_handedComplete;
      break;
    }
    // The stop event is looked at between short waits: a stop never waits for text.
    if (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) break;
    SleepConditionVariableSRW(&m_grown, &m_textLock, 20, CONDITION_VARIABLE_LOCKMODE_SHARED);
  }
  ReleaseSRWLockShared(&m_textLock);
  return result;
}

bool CTextArrival::ReadHandedOver(int from, int to, int generation,
                                  const std::function<bool(const wchar_t*, int, int)>& read) {
  int pos = from;
  while (pos < to) {
    CWString piece;
    int start = 0;
    {
      SharedLock guard(m_textLock);
      // The loader's generation is never behind the UI thread's, nor the reader's, so where
      // they agree the UI's text is this generation's.
      if (m_handedGeneration != generation) return false;
      if (m_generation == generation && pos < m_available) {
        const int end = to < m_available ? to : m_available;
        if (!read(m_text.GetString() + pos, pos, end - pos)) return false;
        pos = end;
        continue;
      }
      auto it = std::upper_bound(
          m_handed.begin(), m_handed.end(), pos,
          [](int value, const HandedPiece& p) { return value < p.start; });
      if (it == m_handed.begin()) return false;
      --it;
      if (pos >= it->start + it->text.GetLength()) return false;
      // A reference of its own: the UI thread may append and drop the piece meanwhile.
      piece = it->text;
      start = it->start;
    }
    const int end = to < start + piece.GetLength() ? to : start + piece.GetLength();
    if (!read(piece.GetString() + (pos - start), pos, end - pos)) return false;
    pos = end;
  }
  return true;
}

bool CTextArrival::WaitComplete(int generation, HANDLE stop) {
  AcquireSRWLockShared(&m_textLock);
  bool done = false;
  for (;;) {
    if (m_generation > generation) break;
    if (m_generation == generation && m_complete) {
      done = true;
      break;
    }
    if (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) break;
    SleepConditionVariableSRW(&m_grown, &m_textLock, 20, CONDITION_VARIABLE_LOCKMODE_SHARED);
  }
  ReleaseSRWLockShared(&m_textLock);
  return done;
}

CTextArrivalInlet::CTextArrivalInlet(std::shared_ptr<CTextArrival> arrival,
                                     CTextArrival::ISink* sink)
    : m_arrival(std::move(arrival)), m_sink(sink) {
  if (Create(HWND_MESSAGE, nullptr, nullptr, 0, 0)) m_arrival->SetNoticeWindow(m_hWnd);
}

CTextArrivalInlet::~CTextArrivalInlet() {
  m_arrival->SetNoticeWindow(nullptr);
  if (m_hWnd) DestroyWindow(m_hWnd);
}

void CTextArrival::DrainAll(ISink* sink) {
  for (;;) {
    {
      wl::CCritSecLock guard(m_queueLock);
      if (m_queue.empty()) return;
    }
    Drain(sink);
  }
}
