// Where the print template's page (757 x 1035 CSS pixels) lands on a printer page and on a
// preview bitmap: zoom and margins of the template's body, the size the hidden view is given.
// Every value a device reports may be 0 (a display DC has no paper): such caps give an invalid
// layout or a fallback, never a division by zero. The caps and the centred fit are the ones
// the PDF engine places its pages with (printplace/PrintPlace.h).
#pragma once

#include <windows.h>

#include "printplace/PrintPlace.h"

enum : int { PrintPageWidth = 757, PrintPageHeight = 1035 };

typedef printplace::PrinterCaps PrintDeviceCaps;

// A printed page: the view is sized to the printable area and draws the template zoomed.
struct PrintPageLayout {
  bool valid = false;  // false: no printable area, nothing is drawn
  double scale = 0;
  int viewWidth = 0;  // the printable area
  int viewHeight = 0;
  int zoomPercent = 0;
  int marginX = 0;  // body margins, in template pixels before the zoom
  int marginY = 0;
};

PrintPageLayout ComputePrintPageLayout(const PrintDeviceCaps& caps);

// A preview: the paper scaled to the thumbnail, the page centred on the printable area.
struct ThumbnailLayout {
  bool valid = false;  // false: no thumbnail size
  int zoomPercent = 0;
  int marginLeft = 0;
  int marginRight = 0;
  int marginTop = 0;
  int marginBottom = 0;
  int drawWidth = 0;  // the view's drawing, placed at (offsetX, offsetY) on the thumbnail
  int drawHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
};

// Caps without paper (a display DC) are read as paper equal to the printable area; caps
// without a printable area as the template page itself.
ThumbnailLayout ComputeThumbnailLayout(const PrintDeviceCaps& caps, int width, int height);

// Lines a page's text area holds; 0 when the line height is not positive.
int PrintLinesPerPage(int textHeight, int lineHeight);
