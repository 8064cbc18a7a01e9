// The document's own messages to its view window (in the window's range for its owner).
#pragma once

#include "view/PdfViewWnd.h"

namespace pdfengine {

enum : UINT {
  // No longer posted (the text and print workers' results come by PdfViewWnd's
  // kMsgTextResults and kMsgPrintResults); what arrives on them is someone else's and ignored.
  kMsgOldTextResults = PdfViewWnd::kMsgOwnerFirst,
  kMsgPrintPreview = PdfViewWnd::kMsgOwnerFirst + 1,
  kMsgPrintEnded = PdfViewWnd::kMsgOwnerFirst + 2,
};

// The view window's timer that scrolls while a selection is dragged past its edge.
enum : UINT_PTR { kDragScrollTimer = PdfViewWnd::kOwnerTimerFirst };
enum : UINT { kDragScrollMs = 50 };
// The view window's timer of the busy mark: first its delay after a change, then its steps.
enum : UINT_PTR { kBusyMarkTimer = PdfViewWnd::kOwnerTimerFirst + 1 };

}  // namespace pdfengine
