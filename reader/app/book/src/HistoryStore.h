// The reading-history store as the reader reaches it, and its records by path.
#pragma once

#include "ZQDAO.h"
#include "ZQRecords.h"
#include "ZVPtr.h"

// The history store, empty when the data library or its factory is missing.
CZVPtr<IZQCommonDAO> GetHistoryStore();
// The id of the record of the path (0 when none) and, when found, the record into *out.
int FindHistoryRecord(IZQCommonDAO* store, const wchar_t* path, COpenHistoryVesp* out);
// A record in the store's byte form, in a new buffer object; empty when it cannot be written.
CZVPtr<IZVBuffer> HistoryRecordBuffer(const COpenHistoryVesp& record);
