// The engine's folders and the options it reads from section [Intro] of the settings file.
// Folders are cached per process; a folder that came out empty is computed again next time.
#pragma once

#include <windows.h>

#include "WString.h"

// Folder (no trailing '\') of the first of ZQPlugin.dll, FolianVesp.exe, ZQStart.exe,
// ZQAppActivex.dll, ZQAPPPlugin.exe loaded in the process, else of the program file. The
// split program and the page templates are looked for here.
CWString GetEngineInstallDir();
// Application data + "\Zorvo\Folian\data"; not created.
CWString GetEngineDataDir();
// Application data + "\Zorvo\FolianVesp\conf", every level created on use.
CWString GetConfDir();
// GetConfDir() + "\zvreader.ini", computed once.
CWString GetConfIniPath();

// The install folder rule over a module lookup (GetModuleHandleW in the engine).
CWString FindInstallDir(HMODULE (*lookup)(const wchar_t* name));

// Makes this process read its options from another settings file (tests and benchmarks).
void OverrideConfIniPath(const wchar_t* path);

// An integer of section [Intro]; def when the key or the file is missing.
int ReadIntroOption(const wchar_t* key, int def);

// [Intro] Block: pages per block of the line page store, at least 1 (default 500).
int ReadBlockOption();
// [Intro] Full is 1: the page-offset store and the split program.
bool ReadFullOption();
// [Intro] SpeedScroll is 1: the speed-scroll thread runs.
bool ReadSpeedScrollOption();
