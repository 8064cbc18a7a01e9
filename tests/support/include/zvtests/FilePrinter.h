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
// A DC of a second printer of that driver whose port goes into the file at path (made when
// the document ends), for programs that cannot name an output file at StartDoc; null when the
// platform cannot. The last call of the process names the file.
HDC CreatePortPrinterDC(const std::wstring& path);
// The name of that second printer (as the spooler lists it once CreatePortPrinterDC made it).
std::wstring PortPrinterName();

// What a PostScript file of that driver holds: its pages (from the "%%Page:" comments) and
// the text each page draws, read back from the names of the glyphs it shows ("uniXXXX",
// letters, digits and the usual punctuation names; any other glyph reads as '?'), without
// line breaks.
struct PostScriptSummary {
  bool isPostScript = false;  // begins with "%!PS"
  int pages = 0;
  std::vector<std::wstring> pageText;
};
PostScriptSummary ReadPostScript(const std::wstring& path);
