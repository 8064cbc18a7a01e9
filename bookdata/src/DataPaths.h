// The per-user folders of the data library, each computed on first use and kept.
#pragma once

#include "WString.h"

// <application data>\Zorvo\FolianVesp\conf, its folder chain created when computed.
const CWString& GetConfDir();
// GetConfDir() + "\zvreader.ini", or the file OverrideSettingsIniPath named.
const CWString& GetConfIniPath();
// Points this copy of the library's code at another settings file (tests that build the
// manager from zqdatacore and must not touch the user's file); an empty path undoes it.
void OverrideSettingsIniPath(const wchar_t* path);
// <application data>\Zorvo\FolianVesp\data\common (created by the DAO factory).
const CWString& GetCommonDataDir();
