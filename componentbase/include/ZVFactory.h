// The factory interface of the component base and how any module finds the one factory.
#pragma once

#include "ZVObject.h"

struct IZVFactory : IZVInterface {
  ZV_INTERFACE_ID(2);
  virtual HRESULT RegisterModules(const wchar_t* fileOrPattern, const wchar_t* cacheIni) = 0;
  virtual HRESULT CreateObject(unsigned classId, IZVInterface** out) = 0;
  virtual HRESULT FreeUnusedModules(bool force) = 0;
  virtual unsigned GetFirstClassId() = 0;
  virtual unsigned GetNextClassId(unsigned classId) = 0;
  virtual unsigned FindFirstClassByCategory(unsigned category) = 0;
  virtual unsigned FindNextClassByCategory(unsigned category, unsigned afterClassId) = 0;
};

#define ZV_COMBASE_DLL L"ZVComBase.dll"

// The factory of the already loaded component base, looked up once per module (never loads
// the library; while it is not loaded the lookup is repeated on the next call).
inline IZVFactory* ZVGetFactory() {
  static IZVFactory* s_factory = nullptr;
  if (!s_factory) {
    HMODULE base = GetModuleHandleW(ZV_COMBASE_DLL);
    if (base) {
      auto slot = reinterpret_cast<IZVFactory**>(GetProcAddress(base, "ZVFACTORY"));
      if (slot) s_factory = *slot;
    }
  }
  return s_factory;
}
