// Administrator rights: whether this run has them, and starting an elevated copy of Confora.
// Tests put their own seam in place (under Wine the user is an administrator and "runas" acts
// as "open").
#pragma once

#include <string>

namespace confora {

struct ElevationSeam {
  bool (*isAdmin)();
  // Starts program with parameters through the "runas" verb; false when it could not start.
  bool (*runAs)(const wchar_t* program, const wchar_t* parameters);
};
// Null restores the system's (IsUserAnAdmin, ShellExecuteW "runas").
void OverrideElevation(const ElevationSeam* seam);
const ElevationSeam& Elevation();

// One argument quoted so that the command-line splitting of the started program gives it back
// unchanged: in double quotes, quotes escaped, backslashes before a quote or the end doubled.
std::wstring QuoteArgument(const std::wstring& argument);
// The parameters of the elevated "-writeregstr": the verb, the quoted name, the quoted value.
std::wstring WriteRegStrParameters(const std::wstring& name, const std::wstring& value);

}  // namespace confora
