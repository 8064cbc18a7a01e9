// The zoom that fits a page to the background window, and where the view window goes.
#pragma once

#include <windows.h>

// The single-page layout's page height, fixed in pixels.
constexpr int kSinglePageFitHeight = 1035;

struct FitInput {
  int pageMode;     // 1 single, 3 double (others keep the zoom)
  int fitMode;      // 2 width, 3 page (single page only; the double page always fits)
  RECT client;      // the background window's client rectangle
  int pageWidth;    // the layout's page size; 0 without a layout
  int pageHeight;
  int marginLeft;   // display options 2 and 3 (single page)
  int marginRight;
};

// The zoom for in (the current zoom when the mode or the fit keeps it, or when there is no
// usable page size or area) and the area the view is centred in.
int ComputeFitZoom(const FitInput& in, int currentZoom, RECT* area);

// The view window's rectangle for a document extent centred in area, clipped to it; empty
// when either extent value is 0.
RECT CentreInArea(const RECT& area, int extentWidth, int extentHeight);
