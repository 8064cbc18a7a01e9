// Confora.exe: a program without a window; see ConforaMain.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "confora/ConforaMain.h"
#include "kit/Handles.h"

// Skips the program path at index 0. If the command line cannot be split, the list stays empty and
// ConforaMain answers with the usage exit code.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  kit::CLocalMemory owned(argv);
  std::vector<std::wstring> arguments;
  for (int i = 1; argv && i < count; ++i) arguments.emplace_back(argv[i]);
  return confora::ConforaMain(arguments);
}
