// The product, help and forum pages. The settings file may name other product and help pages;
// only web addresses are taken from it, as anything else would be run by the shell.
#include <cwctype>

#include "app/MainCommands.h"
#include "app/ReaderPaths.h"

const wchar_t kDefaultProductPage[] = L"https://folianvesp.zorvo.com/";
const wchar_t kDefaultHelpPage[] = L"https://folianvesp.zorvo.com/help/";
const wchar_t kForumPage[] = L"https://bbs.zorvo.com/folianvesp/";

namespace {

bool StartsWithNoCase(const wchar_t* text, const wchar_t* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (std::towlower(*text) != *prefix) return false;
  return true;
}

std::wstring UrlSetting(const wchar_t* key, const wchar_t* fallback) {
  wchar_t value[260] = {};
  ::GetPrivateProfileStringW(L"URL", key, fallback, value, 260, GetReaderIniPath());
  return IsWebAddress(value) ? std::wstring(value) : std::wstring(fallback);
}

}  // namespace

bool IsWebAddress(const wchar_t* text) {
  if (!text) return false;
  size_t prefix = 0;
  if (StartsWithNoCase(text, L"https://"))
    prefix = 8;
  else if (StartsWithNoCase(text, L"http://"))
    prefix = 7;
  else
    return false;
  // A host must follow; blanks and control characters never belong to an address.
  if (!text[prefix] || text[prefix] == L'/') return false;
  for (const wchar_t* c = text; *c; ++c)
    if (*c <= L' ' || *c == 0x7F || *c == L'"') return false;
  return true;
}

std::wstring ProductPageAddress() { return UrlSetting(L"Product", kDefaultProductPage); }
std::wstring HelpPageAddress() { return UrlSetting(L"Help", kDefaultHelpPage); }
