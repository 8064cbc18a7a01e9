// The verbs' work: applying the settings, installing or updating, uninstalling, the data files
// and the product key value. Each verb answers non-zero when it reported something.
#pragma once

#include "ZQConfMgr.h"
#include "confora/RegistrySteps.h"

namespace confora {

class ConforaReport;

// The association of each extension from its setting, the shell told, then autorun. With no
// settings manager no association changes and the Run value is deleted.
int ApplySettings(IZQConfMgr* settings, RegistrySteps& steps, ConforaReport* report);
int InstallOrUpdate(bool update, IZQConfMgr* settings, RegistrySteps& steps, ConforaReport* report);
int Uninstall(IZQConfMgr* settings, RegistrySteps& steps, ConforaReport* report);
// The install folder's "data" files into the per-user data folder; false when the folder could
// not be made or the copy failed.
bool CopyDataFiles();
// HKLM product key: name = value (REG_SZ, the text's bytes without the terminating zero).
void WriteProductValue(const wchar_t* name, const wchar_t* value, RegistrySteps& steps);

}  // namespace confora
