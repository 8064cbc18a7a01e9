// The decoded text of an open while its file is still being read and decoded in the
// background. The loader hands pieces over in order; the UI thread appends them to the text,
// which it alone writes, so everything on the UI thread reads the text as before; background
// readers (the split, the chapter scan) read what has arrived under a shared lock. Shared by
// the loader, the view and every split that reads it, so none of them outlives it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "WString.h"
#include "engine/TxtMessages.h"
#include "winlayer/CritSec.h"
#include "winlayer/WindowObject.h"

class CTextArrival {
 public:
  // What the loader says once every byte was read (or reading ended early).
  struct Outcome {
    HRESULT status = S_OK;  // a failure midway: the text is what arrived before it
    CWString key;           // MD5 of every byte read, 32 lowercase hex digits
    uint64_t bytesRead = 0;
  };
  struct Headings {
    std::vector<uint32_t> offsets;
    std::vector<std::wstring> titles;
  };

  // What the view hears, on the UI thread, in the order the loader posted it.
  class ISink {
   public:
    virtual void OnTextGrown() = 0;
    // The text starts again from nothing (the bytes' encoding turned out otherwise).
    virtual void OnTextRestarted() = 0;
    virtual void OnTextComplete(const Outcome& outcome) = 0;
    virtual void OnHeadingsFound(Headings& headings) = 0;

   protected:
    ~ISink() = default;
  };

  CTextArrival();
  ~CTextArrival();
  CTextArrival(const CTextArrival&) = delete;
  CTextArrival& operator=(const CTextArrival&) = delete;

  // ---- the loader (any thread) ----
  // capacityHint: the characters the whole text is expected to take (0: no guess).
  void PostPiece(CWString piece, int capacityHint);
  void PostRestart();
  void PostComplete(Outcome outcome);
  void PostHeadings(Headings headings);
  // Where the posts are noticed: a window of the UI thread (null: nowhere, they wait).
  void SetNoticeWindow(HWND window);
  // True once the UI thread has appended every piece and the outcome.
  bool IsComplete() const;

  // ---- the UI thread ----
  const CWString& Text() const { return m_text; }
  int Generation() const { return m_generation; }
  // Takes what the loader posted (a few MiB of text at a time; the rest is noticed again) and
  // tells sink (may be null) in order.
  void Drain(ISink* sink);
  // Takes all of it.
  void DrainAll(ISink* sink);

  // ---- background readers ----
  // Waits until more than `have` characters of the text of generation arrived, or all did.
  // Answers the characters there now (*complete: no more come), -1 when stop is signalled or
  // the text started again since.
  int WaitBeyond(int have, int generation, HANDLE stop, bool* complete);
  // Waits until the UI thread holds the whole text of generation; false when stopped first or
  // the text started again after it.
  bool WaitComplete(int generation, HANDLE stop);
  // Runs read(text, length) over the text that has arrived, under the shared lock; the
  // pointer is good only during the call.
  template <class F>
  auto Read(F&& read) {
    SharedLock guard(m_textLock);
    return read(m_text.GetString(), m_available);
  }

  // The arrival whose text (not yet complete) is this very string's text, or null: a split of
  // the view's text reads the arrival, never a copy that the next piece would outgrow. UI
  // thread.
  static std::shared_ptr<CTextArrival> Find(const CWString& text);
  // Makes one registered for Find. UI thread.
  static std::shared_ptr<CTextArrival> Make();

 private:
  struct Entry {
    enum Kind { kPiece, kRestart, kComplete, kHeadings } kind;
    CWString piece;
    int capacityHint = 0;
    Outcome outcome;
    Headings headings;
  };
  class SharedLock {
   public:
    explicit SharedLock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockShared(&m_lock); }
    ~SharedLock() { ReleaseSRWLockShared(&m_lock); }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

   private:
    SRWLOCK& m_lock;
  };

  void Post(Entry entry);
  void Append(const CWString& piece, int capacityHint);
  void Restart();
  void MarkComplete();

  // The queue from the loader, and where it is noticed.
  wl::CCritSec m_queueLock;
  std::deque<Entry> m_queue;
  HWND m_notice = nullptr;
  bool m_noticePosted = false;

  // The text: written by the UI thread under the exclusive lock.
  mutable SRWLOCK m_textLock = SRWLOCK_INIT;
  CONDITION_VARIABLE m_grown = CONDITION_VARIABLE_INIT;
  CWString m_text;
  int m_available = 0;
  int m_generation = 0;
  bool m_complete = false;
};

// The UI thread's end of an arrival: a message-only window that takes the loader's posts as
// they come and tells the sink. When it goes, nothing more is told.
class CTextArrivalInlet : public wl::CWindowObject {
 public:
  CTextArrivalInlet(std::shared_ptr<CTextArrival> arrival, CTextArrival::ISink* sink);
  ~CTextArrivalInlet() override;
  CTextArrivalInlet(const CTextArrivalInlet&) = delete;
  CTextArrivalInlet& operator=(const CTextArrivalInlet&) = delete;

  // Takes what is posted now, without waiting for the notice (tests, a caller that must
  // see the latest text).
  void DrainNow() { m_arrival->DrainAll(m_sink); }

  WL_BEGIN_MSG_MAP(CTextArrivalInlet)
  WL_MESSAGE_HANDLER(MessageTextArrived, OnArrived)
  WL_END_MSG_MAP()

 private:
  LRESULT OnArrived(UINT, WPARAM, LPARAM, BOOL&) {
    m_arrival->Drain(m_sink);
    return 0;
  }

  std::shared_ptr<CTextArrival> m_arrival;
  CTextArrival::ISink* m_sink;  // not owned
};
