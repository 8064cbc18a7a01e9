// The size of every page as it is shown (crop box, the page's own turn applied), read once at
// open so that the window thread never touches the library afterwards.
#pragma once

#include <vector>

class PDFDoc;

namespace pdfengine {

struct PageSize {
  double width;   // points
  double height;  // points
};

// A page whose box is missing or absurd gets the size of an A4 page; sizes are kept within
// what a PDF can say (200 inches a side, scaled by its user unit up to a limit).
std::vector<PageSize> ReadPageTable(PDFDoc* doc);

}  // namespace pdfengine
