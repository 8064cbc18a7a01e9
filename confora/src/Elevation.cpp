#include "confora/Elevation.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace confora {

namespace {

bool SystemIsAdmin() { return IsUserAnAdmin() != FALSE; }

bool SystemRunAs(const wchar_t* program, const wchar_t* parameters) {
  const auto started = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"runas", program, parameters, nullptr, SW_SHOW));
  return started > 32;
}

const ElevationSeam kSystem = {SystemIsAdmin, SystemRunAs};
ElevationSeam g_seam = kSystem;

}  // namespace

void OverrideElevation(const ElevationSeam* seam) { g_seam = seam ? *seam : kSystem; }

const ElevationSeam& Elevation() { return g_seam; }

std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Backslashes before a quote are doubled, and the quote itself escaped.
      out.append(backslashes * 2 + 1, L'\\');
      out += L'"';
    } else {
      out.append(backslashes, L'\\');
      out += c;
    }
    backslashes = 0;
  }
  // Backslashes before the closing quote are doubled too, or they would escape it.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring WriteRegStrParameters(const std::wstring& name, const std::wstring& value) {
  return L"-writeregstr " + QuoteArgument(name) + L" " + QuoteArgument(value);
}

}  // namespace confora
