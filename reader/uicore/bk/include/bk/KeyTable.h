#pragma once
// The process-wide key table: every control gets a key (1, 2, 3 ... never reused) through
// which others find it; a deleted control simply stops being found.
class CBkWnd;
class IBkTaborder;

// The new key of the control (0 for null).
int RegisterBkWnd(CBkWnd* control);
void UnregisterBkWnd(int key);
// Null for a key not in the table.
CBkWnd* FindBkWndByKey(int key);

// Whether the tab order exists: a control that outlived its window's order (one of the windows
// gave its tree away) holds an address that is no order any more, and must not use it.
bool IsLiveTaborder(const IBkTaborder* order);
