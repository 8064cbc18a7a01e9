// The process-wide cursors of the reading view, each loaded on its first request and kept;
// a cursor file that cannot be loaded leaves its slot empty and is tried again next time.
#pragma once

#include <windows.h>

#include <string>

class CVespCursor {
 public:
  static CVespCursor& Instance();
  ~CVespCursor();

  HCURSOR GetTextCursor();
  HCURSOR GetArrowCursor();
  HCURSOR GetHandCursor();
  HCURSOR GetHandMoveCursor();    // "handMove.cur", 16 x 16
  HCURSOR GetHandDragCursor();    // "handDrag.cur", 16 x 16
  HCURSOR GetAutoScrollCursor();  // "rollMidMouse.cur", 32 x 32

 private:
  CVespCursor() = default;
  HCURSOR System(int slot, const wchar_t* id);
  HCURSOR FromFile(int slot, const wchar_t* name, int size);

  HCURSOR m_cursors[6] = {};
  bool m_fromFile[6] = {};
};

// The program folder followed by "\images\" and the name.
std::wstring GetImagesPath(const wchar_t* name);
// The filter text with every '|' turned into NUL, of the same length (the file dialogs' list).
std::wstring MakeFilterString(const wchar_t* text);
