#include "text/SearchMatch.h"

#include <wctype.h>

#include "FoldCase.h"
#include "text/PageText.h"

namespace pdfengine {
namespace {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000 || c == 0xA0; }

}  // namespace

std::wstring NormaliseNeedle(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  bool pending = false;
  for (wchar_t c : text) {
    if (Blank(c) || iswspace(c)) {
      pending = !out.empty();
      continue;
    }
    if (pending) out += L' ';
    pending = false;
    out += c;
  }
  return out;
}

std::vector<TextMatch> FindInPage(const std::wstring& page, const std::wstring& needle,
                                  bool matchCase) {
  std::vector<TextMatch> matches;
  if (needle.empty() || page.empty()) return matches;
  // The page as it is searched, and where each of its units came from.
  std::wstring form;
  std::vector<int> from;
  form.reserve(page.size());
  from.reserve(page.size());
  const size_t n = page.size();
  for (size_t i = 0; i < n; ++i) {
    wchar_t c = page[i];
    if (Blank(c)) {
      // A line end between two CJK characters is no blank (a blank line still is one).
      if (c == L'\n' && !form.empty() && IsCjk(form.back()) && i + 1 < n && IsCjk(page[i + 1]))
        continue;
      if (form.empty() || form.back() == L' ') continue;
      c = L' ';
    } else if (!matchCase) {
      c = FoldCase(c);
    }
    form += c;
    from.push_back(static_cast<int>(i));
  }
  std::wstring wanted = needle;
  if (!matchCase)
    for (wchar_t& c : wanted) c = FoldCase(c);
  size_t at = 0;
  while ((at = form.find(wanted, at)) != std::wstring::npos) {
    TextMatch m;
    m.start = from[at];
    m.end = from[at + wanted.size() - 1] + 1;
    matches.push_back(m);
    at += wanted.size();
  }
  return matches;
}

}  // namespace pdfengine
