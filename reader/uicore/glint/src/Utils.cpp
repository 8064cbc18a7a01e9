/*
 * Converts text between UTF-16 and multibyte code pages, replaces substrings, and checks that a
 * relative path does not climb out of its folder. A failed conversion gives an empty string, the
 * same result as empty input.
 */
#include "glint/Utils.h"

#include <algorithm>
#include <climits>

namespace Glint {

std::wstring MultiByteToWideString(const std::string& text, UINT codePage) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  int length = static_cast<int>(text.size());
  // The first call only measures. With an explicit length no terminator is counted, and null
  // characters inside the text are converted too.
  int units = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring out(units, L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), length, &out[0], units);
  return out;
}

std::wstring Utf8ToWide(const std::string& text) { return MultiByteToWideString(text, CP_UTF8); }

std::string WideToUtf8(const std::wstring& text) {
  if (text.empty() || text.size() > INT_MAX) return std::string();
  int length = static_cast<int>(text.size());
  int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(bytes, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &out[0], bytes, nullptr, nullptr);
  return out;
}

namespace {

// The search resumes after each match in the source, so inserted text is not searched again: "a"
// replaced by "aa" turns "aba" into "aabaa". An empty find would match without advancing, hence
// the early return.
template <class S>
S ReplaceAllT(const S& text, const S& find, const S& with) {
  if (find.empty()) return text;
  S out;
  out.reserve(text.size());
  size_t from = 0;
  for (;;) {
    size_t at = text.find(find, from);
    if (at == S::npos) break;
    out.append(text, from, at - from);
    out.append(with);
    from = at + find.size();
  }
  out.append(text, from, S::npos);
  return out;
}

}  // namespace

std::string ReplaceAll(const std::string& text, const std::string& find, const std::string& with) {
  return ReplaceAllT(text, find, with);
}

std::wstring ReplaceAll(const std::wstring& text, const std::wstring& find,
                        const std::wstring& with) {
  return ReplaceAllT(text, find, with);
}

// Each step is judged alone, so "a\..\b" is refused although it ends up inside. The colon test
// rules out drive letters.
bool StaysInFolder(const std::string& relative) {
  if (relative.empty()) return true;
  if (relative[0] == '\\' || relative[0] == '/') return false;
  if (relative.find(':') != std::string::npos) return false;
  size_t from = 0;
  while (from <= relative.size()) {
    size_t end = relative.find_first_of("\\/", from);
    if (end == std::string::npos) end = relative.size();
    // The system drops a step's trailing dots and blanks: "...", ".. " climb like "..".
    const std::string step = relative.substr(from, end - from);
    // One dot passes, as does "..a", which holds another character; ". ." is refused.
    if (step.find_first_not_of(". ") == std::string::npos &&
        std::count(step.begin(), step.end(), '.') >= 2)
      return false;
    from = end + 1;
  }
  return true;
}

}  // namespace Glint
