/*
 * Keeps a style as an ordered list of name and value pairs, with each name held at most once.
 * Writes go through Put, which settles how shorthands and longhands replace each other, and the
 * public setters then notify the owning element. Order matters, because a later declaration is
 * meant to win over an earlier one.
 */
#include "pageview/PageStyle.h"

#include <cwctype>

#include "CssValues.h"
#include "pageview/PageElement.h"

namespace pv {

// Turns script-style names into CSS ones: backgroundColor becomes background-color. A name with no
// lower-case letter, such as COLOR, is only lowered, or every letter would get a hyphen. Null
// gives an empty name.
std::wstring NormalizeCssName(const wchar_t* name) {
  std::wstring n = detail::Trim(name ? name : L"");
  bool hasLower = false;
  for (wchar_t c : n) {
    if (c >= L'a' && c <= L'z') hasLower = true;
  }
  std::wstring out;
  for (wchar_t c : n) {
    if (c >= L'A' && c <= L'Z') {
      if (hasLower && !out.empty()) out += L'-';
      out += static_cast<wchar_t>(c - L'A' + L'a');
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Longhands that a shorthand resets.
const wchar_t* const kBackgroundParts[] = {L"background-color", L"background-image",
                                           L"background-repeat", nullptr};
const wchar_t* const kPaddingParts[] = {L"padding-left", L"padding-top", L"padding-right",
                                        L"padding-bottom", nullptr};
const wchar_t* const kMarginParts[] = {L"margin-left", L"margin-top", L"margin-right",
                                       L"margin-bottom", nullptr};

const wchar_t* const* PartsOf(const std::wstring& name) {
  if (name == L"background") return kBackgroundParts;
  if (name == L"padding") return kPaddingParts;
  if (name == L"margin") return kMarginParts;
  return nullptr;
}

bool IsLonghandOfShorthand(const std::wstring& name) {
  for (auto parts : {kBackgroundParts, kPaddingParts, kMarginParts}) {
    for (auto p = parts; *p; ++p) {
      if (name == *p) return true;
    }
  }
  return false;
}

}  // namespace

CWString CStyle::GetCssText() const {
  std::wstring out;
  for (const auto& d : m_decls) {
    if (!out.empty()) out += L"; ";
    out += d.first;
    out += L": ";
    out += d.second;
  }
  return CWString(out.c_str(), static_cast<int>(out.size()));
}

// Replaces the whole list and notifies the owner once, after the last declaration is in.
void CStyle::SetCssText(const wchar_t* css) {
  m_decls.clear();
  for (auto& d : detail::ParseDeclarations(css)) Put(std::move(d.first), std::move(d.second));
  Changed();
}

// Looks for the exact name only: after padding is set, padding-left still reads as empty unless it
// was set itself.
CWString CStyle::GetValue(const wchar_t* name) const {
  std::wstring n = NormalizeCssName(name);
  for (const auto& d : m_decls) {
    if (d.first == n) return CWString(d.second.c_str(), static_cast<int>(d.second.size()));
  }
  return CWString();
}

// An empty or null value removes the declaration.
void CStyle::SetValue(const wchar_t* name, const wchar_t* value) {
  Put(NormalizeCssName(name), detail::Trim(value ? value : L""));
  Changed();
}

void CStyle::SetValue(const wchar_t* name, int pixels) {
  CWString v;
  v.Format(L"%dpx", pixels);
  SetValue(name, v.GetString());
}

int CStyle::GetPixelHeight() const {
  int px = 0;
  for (const auto& d : m_decls) {
    if (d.first == L"height" && detail::ParseLength(d.second, px)) return px;
  }
  return 0;
}

// Setting padding erases an earlier padding-left; a padding-left set later is appended and so
// overrides the shorthand. An empty value clears a shorthand's longhands as well.
void CStyle::Put(std::wstring name, std::wstring value) {
  if (name.empty()) return;
  if (auto parts = PartsOf(name)) {
    for (auto p = parts; *p; ++p) {
      for (size_t i = 0; i < m_decls.size();) {
        if (m_decls[i].first == *p) {
          // The index stays put after an erase, because the next entry has moved into this slot.
          m_decls.erase(m_decls.begin() + static_cast<long>(i));
        } else {
          ++i;
        }
      }
    }
  }
  for (size_t i = 0; i < m_decls.size(); ++i) {
    if (m_decls[i].first != name) continue;
    if (value.empty() || IsLonghandOfShorthand(name)) {
      // A longhand goes after any shorthand that would otherwise override it.
      m_decls.erase(m_decls.begin() + static_cast<long>(i));
      break;
    }
    // Other names keep their place in the list when their value changes.
    m_decls[i].second = std::move(value);
    return;
  }
  if (!value.empty()) m_decls.emplace_back(std::move(name), std::move(value));
}

void CStyle::Changed() {
  if (m_owner) m_owner->StyleChanged();
}

}  // namespace pv
