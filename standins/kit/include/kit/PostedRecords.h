#pragma once
// Records handed between threads in posted messages (a heap pointer in wParam), and the
// module's list of those in flight: a receiver takes a record only when this module issued it
// with that kind and has not had it taken yet, so a pointer posted by anyone else, or twice, is
// refused instead of being read and freed. Each module that links the kit has its own list.
//
//   kit::PostRecord(window, kMsgResult, kKindResult, result.get()) ? result.release() : ...;
//   std::unique_ptr<Result> r(kit::TakePostedRecord<Result>(kKindResult, wParam));
#include <windows.h>

#include <mutex>
#include <set>
#include <utility>

namespace kit {

namespace detail {

struct IssuedRecords {
  std::mutex lock;
  std::set<std::pair<int, const void*>> records;
};

inline IssuedRecords& Issued() {
  static IssuedRecords issued;
  return issued;
}

}  // namespace detail

// Registers a record about to be posted.
inline void IssueRecord(int kind, const void* record) {
  if (!record) return;
  detail::IssuedRecords& issued = detail::Issued();
  std::lock_guard<std::mutex> hold(issued.lock);
  issued.records.insert({kind, record});
}

// True (and the record forgotten) when record was issued with that kind and not yet taken.
inline bool TakeRecord(int kind, const void* record) {
  if (!record) return false;
  detail::IssuedRecords& issued = detail::Issued();
  std::lock_guard<std::mutex> hold(issued.lock);
  return issued.records.erase({kind, record}) != 0;
}

// Posts record with message; registered first and withdrawn again when the post fails (the
// caller then still owns it). True when posted.
inline bool PostRecord(HWND window, UINT message, int kind, void* record) {
  if (!window || !record) return false;
  IssueRecord(kind, record);
  if (PostMessageW(window, message, reinterpret_cast<WPARAM>(record), 0)) return true;
  TakeRecord(kind, record);
  return false;
}

// The record of a message's wParam, or null when this module did not issue it.
template <typename T>
T* TakePostedRecord(int kind, WPARAM wParam) {
  T* record = reinterpret_cast<T*>(wParam);
  return record && TakeRecord(kind, record) ? record : nullptr;
}

}  // namespace kit
