// FolianVesp.exe: the reader program.
#include <windows.h>

#include "app/ProgramStart.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  return ReaderWinMain(instance, commandLine);
}
