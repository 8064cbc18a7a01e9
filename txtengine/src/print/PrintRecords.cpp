/*
 * Forwards to the window layer's record functions with the enum kind cast to int, so issuing,
 * taking and posting must all name the same kind.
 */
#include "print/PrintRecords.h"

#include "winlayer/PostedRecords.h"

void IssuePrintRecord(PrintRecordKind kind, const void* record) {
  wl::IssueRecord(static_cast<int>(kind), record);
}

bool TakePrintRecord(PrintRecordKind kind, const void* record) {
  return wl::TakeRecord(static_cast<int>(kind), record);
}

bool PostPrintRecord(HWND window, UINT message, PrintRecordKind kind, void* record) {
  return wl::PostRecordAsWParam(window, message, static_cast<int>(kind), record);
}
