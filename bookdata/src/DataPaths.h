// The per-user folders of the data library, each computed on first use and kept.
#pragma once

#include "WString.h"

// <application data>\Zorvo\FolianVesp\conf, its folder chain created when computed.
const CWString& GetConfDir();
// GetConfDir() + "\zvreader.ini".
const CWString& GetConfIniPath();
// <application data>\Zorvo\FolianVesp\data\common (created by the DAO factory).
const CWString& GetCommonDataDir();
