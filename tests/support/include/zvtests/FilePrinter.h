// A printer for tests and test programs: defined in the test prefix on the platform's built-in
// PostScript driver (no print server runs here), with the driver's generic printer description.
// Its documents go to the file named at StartDoc (DOCINFOW lpszOutput).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The printer's name, defined on first use (once per process); empty when the platform cannot
// define it.
std::wstring DefineFilePrinter();
// A new DC of that printer (the caller owns it), null when there is none.
HDC CreateFilePrinterDC();

// What a PostScript file of that driver holds: its pages (from the "%%Page:" comments) and
// the text each page draws, read back from the names of the glyphs it shows (letters, digits,
// blanks and hyphens; any other glyph reads as '?').
struct PostScriptSummary {
  bool isPostScript = false;  // begins with "%!PS"
  int pages = 0;
  std::vector<std::string> pageText;
};
PostScriptSummary ReadPostScript(const std::wstring& path);
