#pragma once
// A critical section (recursive: the owning thread may enter it again) and its scoped lock.
#include <windows.h>

namespace wl {

class CCritSec {
 public:
  CCritSec() { ::InitializeCriticalSection(&m_section); }
  ~CCritSec() { ::DeleteCriticalSection(&m_section); }
  CCritSec(const CCritSec&) = delete;
  CCritSec& operator=(const CCritSec&) = delete;

  void Lock() { ::EnterCriticalSection(&m_section); }
  void Unlock() { ::LeaveCriticalSection(&m_section); }
  bool TryLock() { return ::TryEnterCriticalSection(&m_section) != FALSE; }
  // For a condition variable's sleep, which lets the section go and takes it again.
  CRITICAL_SECTION* Native() { return &m_section; }

 private:
  CRITICAL_SECTION m_section;
};

// Holds the lock from construction to destruction; Unlock and Lock allow a gap in between.
class CCritSecLock {
 public:
  explicit CCritSecLock(CCritSec& section) : m_section(section) {
    m_section.Lock();
    m_locked = true;
  }
  ~CCritSecLock() {
    if (m_locked) m_section.Unlock();
  }
  CCritSecLock(const CCritSecLock&) = delete;
  CCritSecLock& operator=(const CCritSecLock&) = delete;

  void Unlock() {
    if (m_locked) {
      m_locked = false;
      m_section.Unlock();
    }
  }
  void Lock() {
    if (!m_locked) {
      m_section.Lock();
      m_locked = true;
    }
  }

 private:
  CCritSec& m_section;
  bool m_locked = false;
};

}  // namespace wl
