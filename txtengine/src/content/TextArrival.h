// The decoded text of an open while its file is still being read and decoded in the
// background. The loader hands pieces over in order; the UI thread appends them to the text,
// which it alone writes, so everything on the UI thread reads the text as before. Background
// readers (the split) read every piece from the moment the loader hands it over, whether or
// not the UI thread has appended it yet, so they never wait for the UI thread; what a reader
// hands to the UI thread in turn waits there until the UI's text holds what it covers
// (CatchUp). The chapter scan reads the UI's whole text. Shared by the loader, the view and
// every split that reads it, so none of them outlives it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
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
  // Takes what the loader posted (about 2 MiB of text at a time; the rest is noticed again) and
  // tells sink (may be null) in order.
  void Drain(ISink* sink);
  // Takes all of it.
  void DrainAll(ISink* sink);
  // Takes what the loader posted, in order, until the text holds `length` characters (whole:
  // the whole text, its outcome told), and tells sink as Drain does; it never takes a restart.
  // False when that cannot be reached: the text starts again first.
  bool CatchUp(ISink* sink, int length, bool whole);
  // What one step of a catch-up came to.
  enum class Step { kNever = 0, kReached = 1, kMore = 2 };  // a failed send reads as kNever
  // One step of it: about 2 MiB of text taken (as Drain takes), so that the UI thread
  // answers between steps. kMore: call again; kNever: the text starts again first.
  Step CatchUpStep(ISink* sink, int length, bool whole);
  // The step through the notice window's sink (the inlet's), from any of the UI thread's own
  // handlers: a split's batch is handed on only once the UI's text covers its pages.
  Step CatchUpStep(int length, bool whole);

  // ---- background readers ----
  // Waits until the loader has handed over more than `have` characters of the text of
  // generation, or all of them. Answers the characters handed over now (*complete: no more
  // come), -1 when stop is signalled or the text started again since.
  int WaitBeyond(int have, int generation, HANDLE stop, bool* complete);
  // Runs read(part, first, count) over the characters [from, to) of the text of generation
  // handed over so far (to at most WaitBeyond's answer): in order, in one or more parts, each
  // part[0] being the character at index first. A part the UI thread holds is read under the
  // shared lock, one it has not appended yet from the loader's piece. False when the text
  // started again since, or read answered false.
  bool ReadHandedOver(int from, int to, int generation,
                      const std::function<bool(const wchar_t*, int, int)>& read);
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

  // A piece as background readers see it before the UI thread has appended it.
  struct HandedPiece {
    int start;  // index of its first character in the text
    CWString text;
  };

  void Post(Entry entry);
  // Takes from the queue's front while more(entry) says so, never a restart; with the queue
  // lock held.
  void Take(std::deque<Entry>& taken, const std::function<bool(const Entry&)>& more);
  // Appends and tells sink what was taken, in order.
  void Tell(std::deque<Entry>& taken, ISink* sink);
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

  // What the loader has handed over, under the text's lock (written exclusively by the
  // loader): the pieces the UI thread has not appended yet, the characters handed over, their
  // generation (a restart counts at once) and whether no more come.
  std::deque<HandedPiece> m_handed;
  int m_handedEnd = 0;
  int m_handedGeneration = 0;
  bool m_handedComplete = false;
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
  WL_MESSAGE_HANDLER(MessageTextCatchUp, OnCatchUp)
  WL_END_MSG_MAP()

 private:
  LRESULT OnArrived(UINT, WPARAM, LPARAM, BOOL&) {
    m_arrival->Drain(m_sink);
    return 0;
  }
  // Sent by CTextArrival::CatchUpStep: wParam the length, lParam the whole text; the step's
  // outcome.
  LRESULT OnCatchUp(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    return static_cast<LRESULT>(m_arrival->CatchUpStep(m_sink, static_cast<int>(wParam), lParam != 0));
  }

  std::shared_ptr<CTextArrival> m_arrival;
  CTextArrival::ISink* m_sink;  // not owned
};
