// The whole document's text, for an export to a file and for copying everything: the text
// worker reads it page after page while the window thread waits with the reader's window
// disabled (nothing else can change the document meanwhile, and the window keeps painting).
// After half a second a small window counts the pages and offers a stop; a stop, or the
// program's end, gives up the text cleanly and nothing is handed on.
#pragma once

#include <windows.h>

#include <string>

#include "text/TextWorker.h"

namespace pdfengine {

class WholeTextRun {
 public:
  // The delay before the progress window shows.
  enum : DWORD { kShowAfterMs = 500 };

  // S_OK with the text; E_ABORT when the user stopped it or the program is ending; E_FAIL when
  // the worker could not read it all.
  static HRESULT Read(TextWorker& worker, HWND owner, std::wstring* out);

  // Test hook: the next run stops by itself once that many pages are done (0: never).
  static void StopAfterPagesForTest(int pages);
};

}  // namespace pdfengine
