// The records the reading view and its print window hand each other in posted messages, and
// the process's list of records in flight: a receiver takes a record only when this process
// issued it and has not yet had it taken, so a pointer posted by anyone else (or twice) is
// refused instead of being read and freed.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "WString.h"
#include "engine/TxtMessages.h"
#include "kit/Gdi.h"
#include "pages/TxtPrintContent.h"

// MessageLayoutComplete (1127, TxtMessages.h) goes from the print browser to its print window.
enum : UINT {
  MessagePrintJob = WM_USER + 104,             // 1128: wParam a TxtPrintJob
  MessagePrintThumbnail = WM_USER + 105,       // 1129: wParam a TxtPrintThumbnailRequest
  MessageClosePrintWindow = WM_USER + 107,     // 1131
  MessagePrintWindowPrepared = WM_USER + 111,  // 1135: wParam the print window
  MessagePrintThumbnailReady = WM_USER + 112,  // 1136: wParam a TxtPrintThumbnailResult
};

struct PrintRange {
  int from = 0;
  int to = 0;
};

struct TxtPrintThumbnailRequest {
  kit::CCreatedDC memoryDc;  // compatible with the reader's DC, made during its call
  int page = 0;
  int width = 0;
  int height = 0;
};

struct TxtPrintJob {
  CWString documentPath;
  kit::CCreatedDC printer;  // the reader's printer DC: deleted once, when the job ends or fails
  int type = 0;             // 1 or 2; other values are stored as 0
  std::vector<PrintRange> ranges;
};

struct TxtPrintThumbnailResult {
  HBITMAP bitmap = nullptr;  // handed to the reader
  int page = 0;
};

enum class PrintRecordKind { ThumbnailRequest, Job, ContentRequest, Content, ThumbnailResult };

// Registers a record about to be posted.
void IssuePrintRecord(PrintRecordKind kind, const void* record);
// True (and the record forgotten) when record was issued with that kind and not yet taken.
bool TakePrintRecord(PrintRecordKind kind, const void* record);
// Forgets a record that could not be posted (its sender frees it).
inline void WithdrawPrintRecord(PrintRecordKind kind, const void* record) {
  TakePrintRecord(kind, record);
}

// Posts record with message; it is registered first and withdrawn again when the post fails
// (the caller then still owns it). True when posted.
bool PostPrintRecord(HWND window, UINT message, PrintRecordKind kind, void* record);

// The record of a message's wParam, or null when this process did not issue it.
template <typename T>
T* TakePostedRecord(PrintRecordKind kind, WPARAM wParam) {
  T* record = reinterpret_cast<T*>(wParam);
  return record && TakePrintRecord(kind, record) ? record : nullptr;
}

// Frees the record of a message dropped unread, when this process issued it.
template <typename T>
void DropPostedRecord(PrintRecordKind kind, WPARAM wParam) {
  std::unique_ptr<T> dropped(TakePostedRecord<T>(kind, wParam));
}
