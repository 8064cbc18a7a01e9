// "history.xml": <history><meta version="1.0"/><data><item .../>...</data></history>, one
// item per record (newest first) with name, local_path, date, size, cover_path, progress.
#pragma once

#include <vector>

#include "WString.h"
#include "ZQRecords.h"

// False when a record holds a field that cannot be carried (XmlCanCarry); the stores never
// keep such a record.
bool WriteHistoryXml(const std::vector<COpenHistoryVesp>& records, CWString& text);

// True when every stored field of the record can be written and read back.
bool HistoryRecordStorable(const COpenHistoryVesp& record);

// Appends the file's records in file order. False when the text does not parse or lacks
// "history", its "meta" or its "data". A child of "data" that lacks one of the six
// attributes, or whose value holds what no file written here can (a character reference to
// U+0000), is skipped (counted in *skipped); the others are still read.
bool ReadHistoryXml(const CWString& text, std::vector<COpenHistoryVesp>& records, int* skipped);
