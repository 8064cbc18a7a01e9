/*
 * Finds the program folder from where the component base was loaded and registers modules from it
 * by full path. The base goes first, and a static set of paths keeps repeated calls from
 * registering a module twice.
 */
#include "zvtests/ProgramModules.h"

#include <set>

std::wstring ProgramFile(const wchar_t* name) {
  HMODULE base = LoadLibraryW(ZV_COMBASE_DLL);
  wchar_t buf[MAX_PATH] = {};
  if (base) GetModuleFileNameW(base, buf, MAX_PATH);
  std::wstring path(buf);
  // If the load failed, the path is empty, npos + 1 wraps to 0 and the bare name is returned.
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

IZVFactory* RegisterProgramModules(std::initializer_list<const wchar_t*> modules) {
  static std::set<std::wstring> s_registered;
  if (!LoadLibraryW(ZV_COMBASE_DLL)) return nullptr;
  IZVFactory* factory = ZVGetFactory();
  if (!factory) return nullptr;
  for (const wchar_t* name : {ZV_COMBASE_DLL}) {
    const std::wstring path = ProgramFile(name);
    if (s_registered.insert(path).second) factory->RegisterModules(path.c_str(), nullptr);
  }
  for (const wchar_t* name : modules) {
    const std::wstring path = ProgramFile(name);
    if (s_registered.insert(path).second) factory->RegisterModules(path.c_str(), nullptr);
  }
  return factory;
}
