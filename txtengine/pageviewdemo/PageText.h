#pragma once
// Text for the page view's demo, tests and benchmark: a page of real text, and lines split
// from it as the engine's split makes them.
#include <string>
#include <vector>

namespace pvdemo {

// A page's text split into lines as the in-engine split does it: GDI widths of the font made
// from the size and face (height minus the size, weight 400, DEFAULT_CHARSET), a line ending
// before the character that would make it the width or wider unless it is a closing mark that
// hangs (TextLineRule.h), and a line ended by CR LF, CR or LF (taken as zero-width, as the
// split's width tables have them). Line ends are inclusive character indexes.
std::vector<int> SplitLines(const std::wstring& text, int lineWidth, int fontSize,
                            const wchar_t* face);

// A page of real text, Chinese and Latin, with paragraphs (CR LF) and indents.
const std::wstring& SampleText();

}  // namespace pvdemo
