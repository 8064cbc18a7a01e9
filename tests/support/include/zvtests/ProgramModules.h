// Test programs reach the installed modules the way the reader does: ZVComBase.dll loaded by
// name, then the modules of the program folder registered with its factory.
#pragma once

#include <initializer_list>
#include <string>

#include "ZVFactory.h"

// The path of a file in the program folder (beside ZVComBase.dll, which this loads).
std::wstring ProgramFile(const wchar_t* name);

// Registers the component base and each named module of the program folder (once each per
// process); the factory, or null when the component base cannot be loaded.
IZVFactory* RegisterProgramModules(std::initializer_list<const wchar_t*> modules);
