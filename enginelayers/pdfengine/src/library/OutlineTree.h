// The document's outline read into plain records at open: titles, the page each one goes to,
// nested as the file nests them. A file whose outline loops, or nests without end, gives the
// items up to the loop; the rest is left out.
#pragma once

#include <string>
#include <vector>

class PDFDoc;

namespace pdfengine {

struct OutlineNode {
  std::wstring title;
  int page = 0;  // 1-based; 0 when the item goes nowhere in this file
  // Where on the page the item points, in ten-thousandths of the page's height from its top
  // as the page stands (the position text's last value); 0 for the page's top.
  int place = 0;
  std::vector<OutlineNode> kids;
};

enum : int { kOutlineMaxDepth = 32, kOutlineMaxItems = 20000 };

std::vector<OutlineNode> ReadOutline(PDFDoc* doc);

}  // namespace pdfengine
