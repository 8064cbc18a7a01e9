// Case folding for searches that ignore case.
#pragma once

#include <wchar.h>

// Lower case of one code unit: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and
// full-width Latin letters, whatever the C runtime's locale folds (its C locale folds A-Z
// only); other units through towlower.
wchar_t FoldCase(wchar_t c);
