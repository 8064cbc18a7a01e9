// Loads the component base by name, registers the program folder's modules with a module
// cache and lists what it found; creates and uses a string through the factory.
#include <stdio.h>

#include <string>

#include "ZVCom.h"

int wmain() {
  HMODULE base = LoadLibraryW(ZV_COMBASE_DLL);
  auto slot = base ? reinterpret_cast<IZVFactory**>(GetProcAddress(base, "ZVFACTORY")) : nullptr;
  if (!slot || !*slot) {
    wprintf(L"ZVComBase.dll or its factory is missing\n");
    return 1;
  }
  IZVFactory* factory = *slot;

  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder(exe);
  folder.resize(folder.find_last_of(L'\\') + 1);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring cache = std::wstring(temp) + L"ZVComDemo-ObjCache.ini";
  factory->RegisterModules((folder + L"Z*.dll").c_str(), cache.c_str());

  wprintf(L"Registered classes (module cache %ls):\n", cache.c_str());
  for (unsigned id = factory->GetFirstClassId(); id; id = factory->GetNextClassId(id))
    wprintf(L"  %u\n", id);

  CZVString s;
  if (s.p) {
    s.p->Format(L"%s has %d classes", L"ZVComBase", 4);
    IZVString* left = nullptr;
    s.p->Left(9, &left);
    wprintf(L"Format: %ls; Left(9): %ls\n", s.p->GetString(), left ? left->GetString() : L"");
    if (left) left->Release();
  }
  s.Release();
  factory->FreeUnusedModules(true);
  return 0;
}
