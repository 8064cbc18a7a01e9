// The book file: <book><meta version="1.0"/><data><item .../></data></book>, the item
// carrying name, local_path, date, size, cover_path, progress, extend_info and book_mark.
#pragma once

#include "WString.h"
#include "ZQRecords.h"

// The printed XML of the record's eight stored fields; false when a field cannot be carried
// (XmlCanCarry).
bool WriteBookXml(const CBookVesp& record, CWString& text);
// The eight stored fields from a book file's text; false (record untouched) when the text
// does not parse, lacks "book", its "meta", "data" or "item", or any of the eight attributes,
// or a value holds what no file written here can (a character reference to U+0000).
bool ReadBookXml(const CWString& text, CBookVesp& record);
