// The platform's predefined paper sizes (DEVMODE dmPaperSize 1-118) and the size of a print
// preview fitted into the dialog's box.
#pragma once

#include <windows.h>

struct PaperSizeRow {
  int id;
  double widthMm;
  double heightMm;
};
// Ids 1-118 in order, 48 and 49 (reserved) absent.
extern const PaperSizeRow kPaperSizes[116];

// The row of that id, null when the table has none.
const PaperSizeRow* FindPaperSize(int id);

// Paper width and length in tenths of a millimetre from a DEVMODE: the table's size for a known
// dmPaperSize, else dmPaperWidth/dmPaperLength when given, else 0 and 0.
void PaperOfDevMode(const DEVMODEW* devMode, int* width, int* length);

// Orientations as the dialog passes them (radio index + 1).
enum : int { kPrintPortrait = 1, kPrintLandscape = 2 };

// The preview's size in pixels for a paper (tenths of a millimetre) inside a box 200 wide and
// at most 282 high; 0 x 0 for an orientation other than portrait or landscape.
SIZE ComputePreviewSize(int paperWidth, int paperLength, int orientation);

// The paper size text "%gx%g厘米" (A4 when a side is 0), across first as the page is turned.
void FormatPaperSize(int paperWidth, int paperLength, int orientation, wchar_t* out, size_t size);
