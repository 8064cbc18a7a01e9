/*
 * Turns the text of CSS values and inline declarations into numbers, colours and lists of strings,
 * and writes a colour back as text. The functions share no changing state, so they can be called
 * in any order. ParseDeclarations cuts a style string into name and value pairs, and a caller then
 * hands a single value to the parser that fits it, as the document does with zoom. The parsers
 * that return bool leave their output parameter untouched on false, so a caller can keep its
 * default.
 */
#include "CssValues.h"

#include <cwchar>
#include <cwctype>

namespace pv::detail {

// Blank-only input gives an empty string: the first loop runs b up to e, which stops the second at
// once.
std::wstring Trim(const std::wstring& s) {
  size_t b = 0, e = s.size();
  while (b < e && iswspace(s[b])) ++b;
  while (e > b && iswspace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Folds ASCII letters only, so the result does not depend on the locale and other letters pass
// through unchanged.
std::wstring Lower(std::wstring s) {
  for (auto& c : s) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return s;
}

bool ParseLength(const std::wstring& raw, int& pixels) {
  std::wstring v = Lower(Trim(raw));
  if (v.empty()) return false;
  const wchar_t* p = v.c_str();
  wchar_t* end = nullptr;
  // wcstod stops at the first character that is not part of the number, so for "9pt" it gives 9
  // and leaves "pt" as the unit. If it did not move, there was no number, as in "auto".
  double n = wcstod(p, &end);
  if (end == p) return false;
  std::wstring unit = Trim(end);
  double px;
  if (unit.empty() || unit == L"px") {
    px = n;
  } else if (unit == L"pt") {
    // An inch is 96 pixels or 72 points, so 9pt gives 12.
    px = n * 96.0 / 72.0;
  } else if (unit == L"em") {
    // An em counts as a fixed 16 pixels here, so 1.5em gives 24 whatever font is in force.
    px = n * 16.0;
  } else {
    return false;
  }
  // The cast cuts towards zero, so half a pixel is added away from zero first: 2.5 becomes 3 and
  // -2.5 becomes -3.
  pixels = static_cast<int>(px < 0 ? px - 0.5 : px + 0.5);
  return true;
}

namespace {

struct NamedColour {
  const wchar_t* name;
  COLORREF colour;
};
// Names must be lower-case, because ParseColor lower-cases its input before comparing.
const NamedColour kNamedColours[] = {
    {L"black", RGB(0, 0, 0)},        {L"white", RGB(255, 255, 255)},
    {L"red", RGB(255, 0, 0)},        {L"green", RGB(0, 128, 0)},
    {L"blue", RGB(0, 0, 255)},       {L"yellow", RGB(255, 255, 0)},
    {L"gray", RGB(128, 128, 128)},   {L"grey", RGB(128, 128, 128)},
    {L"silver", RGB(192, 192, 192)}, {L"navy", RGB(0, 0, 128)},
    {L"maroon", RGB(128, 0, 0)},     {L"purple", RGB(128, 0, 128)},
    {L"teal", RGB(0, 128, 128)},     {L"olive", RGB(128, 128, 0)},
    {L"lime", RGB(0, 255, 0)},       {L"aqua", RGB(0, 255, 255)},
    {L"fuchsia", RGB(255, 0, 255)},  {L"orange", RGB(255, 165, 0)},
};

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

bool ParseColor(const std::wstring& raw, COLORREF& colour) {
  std::wstring v = Lower(Trim(raw));
  if (v.empty()) return false;
  if (v[0] == L'#') {
    std::wstring h = v.substr(1);
    for (wchar_t c : h) {
      if (HexDigit(c) < 0) return false;
    }
    if (h.size() == 3) {
      int r = HexDigit(h[0]), g = HexDigit(h[1]), b = HexDigit(h[2]);
      // A single digit stands for itself doubled, and 17 is 0x11: "a" is 10, and 10 * 17 is 170,
      // or 0xaa.
      colour = RGB(r * 17, g * 17, b * 17);
      return true;
    }
    if (h.size() == 6) {
      colour = RGB(HexDigit(h[0]) * 16 + HexDigit(h[1]), HexDigit(h[2]) * 16 + HexDigit(h[3]),
                   HexDigit(h[4]) * 16 + HexDigit(h[5]));
      return true;
    }
    return false;
  }
  if (v.compare(0, 4, L"rgb(") == 0 && v.back() == L')') {
    int c[3] = {0, 0, 0};
    // The prefix and the closing bracket are different characters, so v has at least five here and
    // the length cannot wrap below zero.
    std::wstring inner = v.substr(4, v.size() - 5);
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
      size_t comma = inner.find(L',', pos);
      std::wstring part = Trim(inner.substr(pos, comma == std::wstring::npos ? std::wstring::npos
                                                                              : comma - pos));
      if (part.empty()) return false;
      wchar_t* end = nullptr;
      long n = wcstol(part.c_str(), &end, 10);
      if (*end != 0) return false;
      // Out-of-range components are clamped, not refused: "rgb(300,-5,10)" reads as 255, 0, 10.
      c[i] = n < 0 ? 0 : (n > 255 ? 255 : static_cast<int>(n));
      if (comma == std::wstring::npos) {
        // The text ran out of commas; that is fine only at the third component, so "rgb(1,2)"
        // fails.
        if (i != 2) return false;
        break;
      }
      pos = comma + 1;
    }
    colour = RGB(c[0], c[1], c[2]);
    return true;
  }
  for (const auto& n : kNamedColours) {
    if (v == n.name) {
      colour = n.colour;
      return true;
    }
  }
  return false;
}

std::wstring ColorText(COLORREF colour) {
  wchar_t buf[8];
  static const wchar_t kHex[] = L"0123456789abcdef";
  // Taken through the macros because a COLORREF keeps red in its low byte, the reverse of the
  // written order. RGB(146, 183, 221) gives "#92b7dd".
  int parts[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
  buf[0] = L'#';
  for (int i = 0; i < 3; ++i) {
    buf[1 + i * 2] = kHex[parts[i] >> 4];
    buf[2 + i * 2] = kHex[parts[i] & 15];
  }
  buf[7] = 0;
  return buf;
}

bool ParseUrl(const std::wstring& raw, std::wstring& path) {
  std::wstring v = Trim(raw);
  // The size test comes first, so that v.size() - 5 below cannot wrap.
  if (v.size() < 5 || Lower(v.substr(0, 4)) != L"url(" || v.back() != L')') return false;
  std::wstring inner = Trim(v.substr(4, v.size() - 5));
  // Quotes go only as a matching pair; the size test keeps a lone quote from counting as both
  // ends.
  if (inner.size() >= 2 && (inner[0] == L'"' || inner[0] == L'\'') && inner.back() == inner[0]) {
    inner = inner.substr(1, inner.size() - 2);
  }
  path = inner;
  return true;
}

std::vector<std::wstring> SplitValues(const std::wstring& value) {
  std::vector<std::wstring> out;
  std::wstring cur;
  int depth = 0;
  wchar_t quote = 0;
  for (wchar_t c : value) {
    // Inside quotes everything is copied, blanks and brackets included, until the same quote
    // character returns. The quotes stay in the piece.
    if (quote) {
      if (c == quote) quote = 0;
      cur += c;
      continue;
    }
    if (c == L'"' || c == L'\'') {
      quote = c;
      cur += c;
    } else if (c == L'(') {
      ++depth;
      cur += c;
    } else if (c == L')') {
      // A stray closing bracket must not take depth below zero, or later blanks would no longer
      // split.
      if (depth > 0) --depth;
      cur += c;
    } else if (depth == 0 && iswspace(c)) {
      // A run of blanks ends one piece only; the empty ones between are dropped.
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::wstring> FontFamilies(const std::wstring& value) {
  std::vector<std::wstring> out;
  std::wstring cur;
  wchar_t quote = 0;
  // Ends one family: trims it, strips a matching pair of quotes and drops it if empty, so
  // "Arial,,serif" gives two names.
  auto flush = [&] {
    std::wstring f = Trim(cur);
    if (f.size() >= 2 && (f[0] == L'"' || f[0] == L'\'') && f.back() == f[0]) {
      f = f.substr(1, f.size() - 2);
    }
    if (!f.empty()) out.push_back(f);
    cur.clear();
  };
  for (wchar_t c : value) {
    if (quote) {
      if (c == quote) quote = 0;
      cur += c;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
      cur += c;
    } else if (c == L',') {
      flush();
    } else {
      cur += c;
    }
  }
  // The last family has no comma after it, so it is flushed here.
  flush();
  return out;
}

bool ParseZoom(const std::wstring& raw, int& percent) {
  std::wstring v = Trim(raw);
  if (v.empty()) return false;
  wchar_t* end = nullptr;
  double n = wcstod(v.c_str(), &end);
  if (end == v.c_str()) return false;
  std::wstring rest = Trim(end);
  double p;
  if (rest == L"%") {
    p = n;
  } else if (rest.empty()) {
    p = n * 100.0;
  } else {
    return false;
  }
  if (p <= 0) return false;
  if (p > 10000) p = 10000;
  percent = static_cast<int>(p + 0.5);
  // A tiny positive zoom such as 0.3% rounds to 0. It is raised to 1 because the document divides
  // by the percentage.
  if (percent < 1) percent = 1;
  return true;
}

std::vector<std::pair<std::wstring, std::wstring>> ParseDeclarations(const wchar_t* css) {
  std::vector<std::pair<std::wstring, std::wstring>> out;
  if (!css) return out;
  std::wstring name, value;
  bool inValue = false;
  int depth = 0;
  wchar_t quote = 0;
  // Ends one declaration and resets for the next. It is kept only with a name, a colon and a
  // non-empty value, so "color" and "color:" both vanish.
  auto flush = [&] {
    std::wstring n = Lower(Trim(name)), v = Trim(value);
    if (!n.empty() && inValue && !v.empty()) out.emplace_back(n, v);
    name.clear();
    value.clear();
    inValue = false;
    depth = 0;
  };
  for (const wchar_t* p = css; *p; ++p) {
    wchar_t c = *p;
    // Only the first colon separates; later ones belong to the value, as in "background:
    // url(C:\a.png)".
    if (!inValue) {
      if (c == L':') {
        inValue = true;
      } else if (c == L';') {
        flush();
      } else {
        name += c;
      }
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
      value += c;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
      value += c;
    } else if (c == L'(') {
      ++depth;
      value += c;
    } else if (c == L')') {
      if (depth > 0) --depth;
      value += c;
    } else if (c == L';' && depth == 0) {
      flush();
    } else {
      value += c;
    }
  }
  // The last declaration needs no semicolon.
  flush();
  return out;
}

}  // namespace pv::detail
