/*
 * Loads the reader's mouse cursors on first request and keeps each in its slot for later calls,
 * and builds image paths and file-dialog filter strings. Cursors come either from the system or
 * from the images folder, and m_fromFile marks those that must be destroyed.
 */
#include "app/VespCursor.h"

#include "app/ReaderPaths.h"

namespace {
enum { kText, kArrow, kHand, kHandMove, kHandDrag, kAutoScroll };
}

CVespCursor& CVespCursor::Instance() {
  static CVespCursor instance;
  return instance;
}

CVespCursor::~CVespCursor() {
  // System cursors are shared and never destroyed; the loaded files are ours.
  for (int i = 0; i < 6; ++i) {
    if (m_fromFile[i] && m_cursors[i]) DestroyCursor(m_cursors[i]);
  }
}

HCURSOR CVespCursor::System(int slot, const wchar_t* id) {
  if (!m_cursors[slot]) m_cursors[slot] = LoadCursorW(nullptr, id);
  return m_cursors[slot];
}

HCURSOR CVespCursor::FromFile(int slot, const wchar_t* name, int size) {
  // A failed load leaves the slot null, so the caller gets null and the next call tries again.
  if (!m_cursors[slot]) {
    std::wstring path = GetImagesPath(name);
    m_cursors[slot] = static_cast<HCURSOR>(
        LoadImageW(nullptr, path.c_str(), IMAGE_CURSOR, size, size, LR_LOADFROMFILE));
    m_fromFile[slot] = m_cursors[slot] != nullptr;
  }
  return m_cursors[slot];
}

HCURSOR CVespCursor::GetTextCursor() { return System(kText, IDC_IBEAM); }
HCURSOR CVespCursor::GetArrowCursor() { return System(kArrow, IDC_ARROW); }
HCURSOR CVespCursor::GetHandCursor() { return System(kHand, IDC_HAND); }
HCURSOR CVespCursor::GetHandMoveCursor() { return FromFile(kHandMove, L"handMove.cur", 16); }
HCURSOR CVespCursor::GetHandDragCursor() { return FromFile(kHandDrag, L"handDrag.cur", 16); }
HCURSOR CVespCursor::GetAutoScrollCursor() {
  return FromFile(kAutoScroll, L"rollMidMouse.cur", 32);
}

std::wstring GetImagesPath(const wchar_t* name) {
  std::wstring path(static_cast<const wchar_t*>(GetProgramFolder()));
  path += L"\\images\\";
  // A null name gives the folder itself, with its trailing backslash.
  if (name) path += name;
  return path;
}

// Turns "Text|*.txt|" into the NUL-separated pairs that file dialogs expect. With the closing bar,
// c_str() ends in the two NULs that finish such a list.
std::wstring MakeFilterString(const wchar_t* text) {
  std::wstring out(text ? text : L"");
  for (wchar_t& ch : out) {
    if (ch == L'|') ch = L'\0';
  }
  return out;
}
