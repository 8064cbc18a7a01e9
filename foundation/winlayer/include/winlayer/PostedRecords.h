#pragma once
// Records a module hands its own windows by pointer in posted messages. Any process may post
// any message with any value, so a receiver takes a pointer only when this module issued it and
// has not taken it yet: a pointer posted by anyone else, or posted twice, is refused without
// being read or freed. Each module that links the layer keeps its own list; any thread.
#include <windows.h>

namespace wl {

// Registers a record about to be posted. `kind` is the caller's: records of different types
// get different kinds within one module.
void IssueRecord(int kind, const void* record);
// True, and the record forgotten, when it was issued with that kind and not taken yet.
bool TakeRecord(int kind, const void* record);

// Post `message` with the record's address as its wParam (and `lParam`) or as its lParam (and
// `wParam`). The record is issued first and withdrawn when the post fails: true when posted
// (the receiver owns it now), false when the caller still owns it.
bool PostRecordAsWParam(HWND window, UINT message, int kind, void* record, LPARAM lParam = 0);
bool PostRecordAsLParam(HWND window, UINT message, WPARAM wParam, int kind, void* record);

// The record a message value carries, or null when this module did not issue it (or it was
// taken already).
template <typename T>
T* TakePostedRecord(int kind, UINT_PTR value) {
  T* record = reinterpret_cast<T*>(value);
  return record && TakeRecord(kind, record) ? record : nullptr;
}

}  // namespace wl
