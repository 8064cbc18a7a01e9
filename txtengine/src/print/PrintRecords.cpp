#include "print/PrintRecords.h"

#include <set>
#include <utility>

#include "winlayer/CritSec.h"

namespace {

struct IssuedRecords {
  wl::CCritSec lock;
  std::set<std::pair<int, const void*>> records;
};

IssuedRecords& Issued() {
  static IssuedRecords issued;
  return issued;
}

}  // namespace

void IssuePrintRecord(PrintRecordKind kind, const void* record) {
  if (!record) return;
  IssuedRecords& issued = Issued();
  wl::CCritSecLock hold(issued.lock);
  issued.records.insert({static_cast<int>(kind), record});
}

bool TakePrintRecord(PrintRecordKind kind, const void* record) {
  if (!record) return false;
  IssuedRecords& issued = Issued();
  wl::CCritSecLock hold(issued.lock);
  return issued.records.erase({static_cast<int>(kind), record}) != 0;
}

bool PostPrintRecord(HWND window, UINT message, PrintRecordKind kind, void* record) {
  if (!window || !record) return false;
  IssuePrintRecord(kind, record);
  if (PostMessageW(window, message, reinterpret_cast<WPARAM>(record), 0)) return true;
  WithdrawPrintRecord(kind, record);
  return false;
}
