// "history.xml": <history><meta version="1.0"/><data><item .../>...</data></history>, one
// item per record (newest first) with name, local_path, date, size, cover_path, progress.
#pragma once

#include <vector>

#include "WString.h"
#include "ZQRecords.h"

bool WriteHistoryXml(const std::vector<COpenHistoryVesp>& records, CWString& text);

// Appends the file's records in file order. False when the text does not parse or lacks
// "history", its "meta" or its "data". A child of "data" that lacks one of the six
// attributes is skipped (counted in *skipped); the others are still read.
bool ReadHistoryXml(const CWString& text, std::vector<COpenHistoryVesp>& records, int* skipped);
