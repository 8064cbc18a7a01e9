// Reads the exported class table of a module image, checking that every pointer in it lies
// inside the image, so a damaged or foreign DLL cannot crash the registration.
#pragma once

#include <string>
#include <vector>

#include "ZVObject.h"

struct ModuleClassInfo {
  unsigned classId;
  ZVCreatorGetter getter;
  std::wstring name;
  unsigned category;
  unsigned version;
};

// False when the module has no usable ZVObjectList (the list is then empty).
bool ReadModuleClassTable(HMODULE module, std::vector<ModuleClassInfo>* classes);
