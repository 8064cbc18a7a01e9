/*
 * Keeps one locked set of (kind, address) pairs, entered before a post and erased by the first
 * successful take, without reading the record itself.
 */
#include "winlayer/PostedRecords.h"

#include <set>
#include <utility>

#include "winlayer/CritSec.h"

namespace wl {
namespace {

struct IssuedRecords {
  CCritSec lock;
  std::set<std::pair<int, const void*>> records;
};

IssuedRecords& Issued() {
  static IssuedRecords issued;
  return issued;
}

}  // namespace

void IssueRecord(int kind, const void* record) {
  if (!record) return;
  IssuedRecords& issued = Issued();
  CCritSecLock hold(issued.lock);
  issued.records.insert({kind, record});
}

bool TakeRecord(int kind, const void* record) {
  if (!record) return false;
  IssuedRecords& issued = Issued();
  CCritSecLock hold(issued.lock);
  // Lookup and removal are one step under the lock, so of two threads taking the same record only
  // one gets true.
  return issued.records.erase({kind, record}) != 0;
}

bool PostRecordAsWParam(HWND window, UINT message, int kind, void* record, LPARAM lParam) {
  if (!window || !record) return false;
  // Issued before the post because a window on another thread may take the record before
  // PostMessageW returns.
  IssueRecord(kind, record);
  if (::PostMessageW(window, message, reinterpret_cast<WPARAM>(record), lParam)) return true;
  TakeRecord(kind, record);
  return false;
}

bool PostRecordAsLParam(HWND window, UINT message, WPARAM wParam, int kind, void* record) {
  if (!window || !record) return false;
  IssueRecord(kind, record);
  if (::PostMessageW(window, message, wParam, reinterpret_cast<LPARAM>(record))) return true;
  TakeRecord(kind, record);
  return false;
}

}  // namespace wl
