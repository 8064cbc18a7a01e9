// Where a printed page lands: on the printer, scaled to fit the printable area and centred in
// it; on a preview, the paper scaled into the picture with the page on its printable area as
// the printer will place it. Every value a device reports may be 0 (a display DC has no
// paper): such caps give an invalid placement or a stand-in, never a division by zero. The
// caps and the centred fit are the ones the text engine places its print page with
// (printplace/PrintPlace.h); the rounding to device rectangles is this engine's.
#pragma once

#include <windows.h>

#include "printplace/PrintPlace.h"

namespace pdfengine {

using printplace::PrinterCaps;
using printplace::ReadPrinterCaps;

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
