// Entry and exports of the component base: the one factory of the process (ZVFACTORY) and
// the class table of the value objects (ZVObjectList).
#include "CZVBufferImpl.h"
#include "CZVFactory.h"
#include "CZVListImpl.h"
#include "CZVStringImpl.h"
#include "CZVTreeImpl.h"

extern "C" {
__declspec(dllexport) IZVFactory* ZVFACTORY = nullptr;
}

ZV_OBJECT_LIST_BEGIN
  ZV_OBJECT_ENTRY(CZVStringImpl, 0, 0)
  ZV_OBJECT_ENTRY(CZVListImpl, 0, 0)
  ZV_OBJECT_ENTRY(CZVTreeImpl, 0, 0)
  ZV_OBJECT_ENTRY(CZVBufferImpl, 0, 0)
ZV_OBJECT_LIST_END

namespace {

CZVFactory* g_factory = nullptr;

// Made while the module loads, before anyone can read ZVFACTORY.
struct FactoryMaker {
  FactoryMaker() {
    CZVObject<CZVFactory>::Create(&g_factory);
    ZVFACTORY = g_factory;
  }
} s_factoryMaker;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    CZVFactory::SetSelfModule(instance);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    // Destroyed whatever its count; this frees records and entries, never a library.
    delete g_factory;
    g_factory = nullptr;
    ZVFACTORY = nullptr;
  }
  return TRUE;
}
