// The reader's folders and its settings file. Each is computed once and cached for the life of
// the process (the UI thread asks; nothing here is locked).
#pragma once

#include <windows.h>

#include "WString.h"

// The folder of the first of the product's modules loaded in this process, else of the program
// file itself; without the trailing backslash.
const CWString& GetProgramFolder();
// "<application data>\Zorvo\FolianVesp\conf", every missing level created on the first call.
const CWString& GetConfDir();
// "<GetConfDir>\zvreader.ini": the settings manager owns it; the reader reads and writes the
// sections "Intro" and "URL" itself.
const CWString& GetReaderIniPath();

// "<GetProgramFolder>\template": the page templates and the reading backgrounds' pieces.
const CWString& TemplateFolder();

// The module lookup GetProgramFolder walks: one name in, the loaded module or null out.
using ModuleLookup = HMODULE (*)(const wchar_t* name);
// The folder GetProgramFolder finds with this lookup (uncached; the cache uses GetModuleHandleW).
CWString FindProgramFolder(ModuleLookup lookup);
// The full path of a module at any length (GetModuleFileNameW grown past MAX_PATH); empty when
// the module has no file.
CWString GetModulePath(HMODULE module);

// Tests point the cached folders elsewhere (an empty text restores the computed value).
void OverrideProgramFolder(const wchar_t* folder);
void OverrideConfDir(const wchar_t* folder);
