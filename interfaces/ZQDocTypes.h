// Value records passed to and from the document controllers.
#pragma once

#include <windows.h>

// Eight display options, by value. The text engine reads value 2 and 3 (left and right
// margins of a fitted single page) and value 6 (desk texture: 1 tile, 0 and 2 stretch).
struct ZQDisplayOptions {
  int values[8];
};
static_assert(sizeof(ZQDisplayOptions) == 32, "ZQDisplayOptions is eight 32-bit values");

// The text style: the 23 32-bit values of a LOGFONTW; lfHeight is the font size in pixels.
struct ZQTextStyle : LOGFONTW {};
static_assert(sizeof(ZQTextStyle) == 92, "ZQTextStyle is laid out as LOGFONTW");

// The request of IZQDisplayController::ComputeFitZoom; its layout belongs to the engines that
// answer it.
struct ZQFitRequest;

// One page range of IZQReadController::Print, both ends included.
struct ZQPageRange {
  int from;
  int to;
};

// The bit set of IZQReadController::GetDocumentFlags.
enum : int {
  ZQ_DOCFLAG_DRAG_CAPTURE = 0x200,  // a mouse capture inside the document may become a hand drag
  ZQ_TXT_DOCUMENT_FLAGS = 1021,     // what a text document reports
};

// Page modes of IZQDisplayController::GetPageMode and SetPageMode.
enum : int { ZQ_PAGEMODE_NONE = 0, ZQ_PAGEMODE_SINGLE = 1, ZQ_PAGEMODE_DOUBLE = 3 };

// Fit modes of IZQDisplayController::SetFitMode.
enum : int { ZQ_FIT_NONE = 0, ZQ_FIT_WIDTH = 2, ZQ_FIT_PAGE = 3 };
