// Where a printed page lands: on the printer, scaled to fit the printable area and centred in
// it; on a preview, the paper scaled into the picture with the page on its printable area as
// the printer will place it. Every value a device reports may be 0 (a display DC has no
// paper): such caps give an invalid placement or a stand-in, never a division by zero.
#pragma once

#include <windows.h>

namespace pdfengine {

struct PrinterCaps {
  int horzRes = 0;  // HORZRES: the printable area in device pixels
  int vertRes = 0;
  int physWidth = 0;  // PHYSICALWIDTH: the paper
  int physHeight = 0;
  int offsetX = 0;  // PHYSICALOFFSETX: paper edge to printable area
  int offsetY = 0;
  int dpiX = 0;  // LOGPIXELSX
  int dpiY = 0;
};

PrinterCaps ReadPrinterCaps(HDC dc);

struct PagePlacement {
  bool valid = false;
  RECT target = {0, 0, 0, 0};  // device pixels of the printable area (its origin is 0, 0)
  double scale = 0;            // device pixels per point
};

// A page of width x height points (as it prints, turned) on the printer's printable area.
PagePlacement PlaceOnPrinter(const PrinterCaps& caps, double width, double height);

struct PreviewPlacement {
  bool valid = false;
  RECT paper = {0, 0, 0, 0};  // in the preview's pixels
  PagePlacement page;         // target in the preview's pixels
};

// The same page on a preview of width x height pixels of that printer's paper.
PreviewPlacement PlaceOnPreview(const PrinterCaps& caps, int width, int height, double pageWidth,
                                double pageHeight);

}  // namespace pdfengine
