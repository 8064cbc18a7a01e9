#pragma once
// The byte budget of an edit with "widechar-maxlength": a character above 127 counts 2 bytes,
// any other 1.
#include <cstddef>
#include <string>

// Bytes of a text by that rule.
int BudgetBytes(const std::wstring& text);

// How many leading characters of `insert` fit when it replaces the selection [selStart,
// selEnd) of `text` within `maxBytes` (a surrogate pair is never cut). The rest of the text,
// outside the selection, counts; the selection does not.
size_t BudgetFit(const std::wstring& text, size_t selStart, size_t selEnd,
                 const std::wstring& insert, int maxBytes);
