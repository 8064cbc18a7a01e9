/*
 * Turns a printer's DEVMODE into the numbers and text shown for its paper. PaperOfDevMode yields
 * width and length in tenths of a millimetre, taking known sizes from the constant table through
 * FindPaperSize; ComputePreviewSize and FormatPaperSize accept that pair and give pixels and
 * centimetres. A side of 0 means the paper is unknown, and both then fall back to A4. No state is
 * kept between calls.
 */
#include "app/PaperSizes.h"

#include <cwchar>

// The documented sizes of the predefined papers, in millimetres (sizes given in inches are
// rounded to the millimetre).
const PaperSizeRow kPaperSizes[116] = {
    {1, 216, 279}, {2, 216, 279}, {3, 279, 432}, {4, 432, 279}, {5, 216, 356}, {6, 140, 216},
    {7, 184, 267}, {8, 297, 420}, {9, 210, 297}, {10, 210, 297}, {11, 148, 210}, {12, 250, 354},
    {13, 182, 257}, {14, 216, 330}, {15, 215, 275}, {16, 254, 356}, {17, 279, 432},
    {18, 216, 279}, {19, 98, 225}, {20, 105, 241}, {21, 114, 264}, {22, 121, 279},
    {23, 127, 292}, {24, 432, 559}, {25, 559, 864}, {26, 864, 1118}, {27, 110, 220},
    {28, 162, 229}, {29, 324, 458}, {30, 229, 324}, {31, 114, 162}, {32, 114, 229},
    {33, 250, 353}, {34, 176, 250}, {35, 176, 125}, {36, 110, 230}, {37, 98, 190}, {38, 92, 165},
    {39, 378, 279}, {40, 216, 305}, {41, 203, 330}, {42, 250, 353}, {43, 100, 148},
    {44, 229, 279}, {45, 254, 279}, {46, 381, 279}, {47, 220, 220}, {50, 241, 305},
    {51, 241, 381}, {52, 297, 457}, {53, 235, 322}, {54, 216, 279}, {55, 210, 297},
    {56, 241, 305}, {57, 227, 356}, {58, 305, 487}, {59, 216, 322}, {60, 210, 330},
    {61, 148, 210}, {62, 182, 257}, {63, 322, 445}, {64, 174, 235}, {65, 201, 276},
    {66, 420, 594}, {67, 297, 420}, {68, 322, 445}, {69, 200, 148}, {70, 105, 148},
    {71, 240, 332}, {72, 216, 277}, {73, 120, 235}, {74, 90, 205}, {75, 279, 216},
    {76, 420, 297}, {77, 297, 210}, {78, 210, 148}, {79, 364, 257}, {80, 257, 182},
    {81, 148, 100}, {82, 148, 200}, {83, 148, 105}, {84, 332, 240}, {85, 277, 216},
    {86, 235, 120}, {87, 205, 90}, {88, 128, 182}, {89, 182, 128}, {90, 305, 279},
    {91, 105, 235}, {92, 235, 105}, {93, 146, 215}, {94, 97, 151}, {95, 97, 151}, {96, 102, 165},
    {97, 102, 176}, {98, 125, 176}, {99, 110, 208}, {100, 110, 220}, {101, 120, 230},
    {102, 160, 230}, {103, 120, 309}, {104, 229, 324}, {105, 324, 458}, {106, 215, 146},
    {107, 151, 97}, {108, 151, 97}, {109, 165, 102}, {110, 176, 102}, {111, 176, 125},
    {112, 208, 110}, {113, 220, 110}, {114, 230, 120}, {115, 230, 160}, {116, 309, 120},
    {117, 324, 229}, {118, 458, 324}
};

// A linear search, since the absent ids 48 and 49 stop an id from serving as an index. The pointer
// leads into the constant table, so nobody frees it.
const PaperSizeRow* FindPaperSize(int id) {
  for (const PaperSizeRow& row : kPaperSizes) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

void PaperOfDevMode(const DEVMODEW* devMode, int* width, int* length) {
  int w = 0, l = 0;
  if (devMode) {
    if (devMode->dmFields & DM_PAPERLENGTH) {
      w = devMode->dmPaperWidth;
      l = devMode->dmPaperLength;
    }
    // Runs second so that a known id replaces explicit dimensions when both are given: id 9 yields
    // 2100 and 2970. An id the table lacks leaves the values read above.
    if (devMode->dmFields & DM_PAPERSIZE) {
      if (const PaperSizeRow* row = FindPaperSize(devMode->dmPaperSize)) {
        w = static_cast<int>(row->widthMm * 10);
        l = static_cast<int>(row->heightMm * 10);
      }
    }
  }
  if (width) *width = w;
  if (length) *length = l;
}

SIZE ComputePreviewSize(int paperWidth, int paperLength, int orientation) {
  // An unknown side selects a fixed height of 141 or 282, below 283, so neither division can meet
  // a zero.
  const bool zero = paperWidth <= 0 || paperLength <= 0;
  SIZE size{0, 0};
  if (orientation == kPrintLandscape) {
    size.cx = 200;
    size.cy = zero ? 141 : static_cast<LONG>(static_cast<long long>(paperWidth) * 200 / paperLength);
    if (size.cy >= 283) {
      size.cy = 282;
      size.cx = static_cast<LONG>(static_cast<long long>(paperLength) * 282 / paperWidth);
    }
  } else if (orientation == kPrintPortrait) {
    size.cx = 200;
    // Portrait A4 gives 2970 * 200 / 2100 = 282 and keeps the full width. A 1050 x 2410 envelope
    // gives 459, so the height becomes 282 and the width 1050 * 282 / 2410 = 122.
    size.cy = zero ? 282 : static_cast<LONG>(static_cast<long long>(paperLength) * 200 / paperWidth);
    if (size.cy >= 283) {
      size.cy = 282;
      size.cx = static_cast<LONG>(static_cast<long long>(paperWidth) * 282 / paperLength);
    }
  }
  return size;
}

void FormatPaperSize(int paperWidth, int paperLength, int orientation, wchar_t* out, size_t size) {
  if (!out || !size) return;
  if (paperWidth <= 0 || paperLength <= 0) {
    paperWidth = 2100;
    paperLength = 2970;
  }
  // Dividing tenths of a millimetre by 100 gives centimetres, and %g drops trailing zeros:
  // portrait A4 reads 21x29.7.
  const double across = (orientation == kPrintLandscape ? paperLength : paperWidth) / 100.0;
  const double down = (orientation == kPrintLandscape ? paperWidth : paperLength) / 100.0;
  swprintf(out, size, L"%gx%g厘米", across, down);
}
