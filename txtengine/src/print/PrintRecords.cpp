#include "print/PrintRecords.h"

#include "kit/PostedRecords.h"

void IssuePrintRecord(PrintRecordKind kind, const void* record) {
  kit::IssueRecord(static_cast<int>(kind), record);
}

bool TakePrintRecord(PrintRecordKind kind, const void* record) {
  return kit::TakeRecord(static_cast<int>(kind), record);
}

bool PostPrintRecord(HWND window, UINT message, PrintRecordKind kind, void* record) {
  return kit::PostRecord(window, message, static_cast<int>(kind), record);
}
