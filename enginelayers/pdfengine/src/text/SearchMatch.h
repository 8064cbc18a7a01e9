// Finding a text in a page's text. A page's lines are where the layout wrapped, not breaks of
// the text: a line end reads as a blank, or as nothing between two CJK characters, and a run of
// blanks as one, so a phrase broken over two lines is found. Without exact case both sides are
// folded as the text engine folds them.
#pragma once

#include <string>
#include <vector>

namespace pdfengine {

struct TextMatch {
  int start = 0;  // units of the page's text, [start, end)
  int end = 0;
};

// The needle as it is searched for: blanks at both ends dropped, inner runs of white space one
// blank. Empty for a text of blanks only (which finds nothing).
std::wstring NormaliseNeedle(const std::wstring& text);

// Every occurrence of needle (already normalised) in the page's text, in order, none
// overlapping.
std::vector<TextMatch> FindInPage(const std::wstring& page, const std::wstring& needle,
                                  bool matchCase);

}  // namespace pdfengine
