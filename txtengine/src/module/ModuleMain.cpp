// ZQTxtVesp.dll: the text document engine's component module. Nothing runs while the module
// is being loaded or unloaded: the engine-wide objects (task managers, their windows and
// threads, the options) are made on first use and go with their last user, which also waits
// (bounded) for detached tasks. A detached task's thread pins this module until it ends, so an
// unload by the factory never unmaps code that still runs; DllMain itself never waits (it
// holds the loader lock that an ending thread needs).
#include <windows.h>

#include "ZVCom.h"
#include "document/TxtDocument.h"

// The classes of this module: the document factory, found by the text category.
ZV_OBJECT_LIST_BEGIN
ZV_OBJECT_ENTRY(CZQTxtFactoryImpl, ZQCategoryText, 0)
ZV_OBJECT_LIST_END

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
