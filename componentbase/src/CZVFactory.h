// The factory of the component base: registers component modules from their exported class
// tables (through the module cache), creates objects by class id loading modules on demand,
// and unloads modules whose objects are all gone.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ZVFactory.h"
#include "kit/Handles.h"

class CZVFactory : public CZVObjectRoot<IZVFactory, 2> {
 public:
  CZVFactory();
  ~CZVFactory() override;

  HRESULT RegisterModules(const wchar_t* fileOrPattern, const wchar_t* cacheIni) override;
  HRESULT CreateObject(unsigned classId, IZVInterface** out) override;
  HRESULT FreeUnusedModules(bool force) override;
  unsigned GetFirstClassId() override;
  unsigned GetNextClassId(unsigned classId) override;
  unsigned FindFirstClassByCategory(unsigned category) override;
  unsigned FindNextClassByCategory(unsigned category, unsigned afterClassId) override;

  // The component base's own module: registered like any module, never unloaded.
  static void SetSelfModule(HMODULE self);

 private:
  struct ModuleRecord {
    std::wstring path;
    volatile LONG loadCount = 0;
    kit::CLibrary handle;
  };
  struct ClassEntry {
    IZVCreator* creator = nullptr;
    std::wstring name;
    unsigned category = 0;
    unsigned version = 0;
    ModuleRecord* module = nullptr;
  };

  void RegisterModulesUnguarded(const wchar_t* fileOrPattern, const wchar_t* cacheIni);
  void RegisterOne(const std::wstring& path, const wchar_t* cacheIni, unsigned long long size,
                   unsigned long long time);
  bool RegisterFromCache(const std::wstring& path, const wchar_t* cacheIni);
  void RegisterFromImage(const std::wstring& path, const wchar_t* cacheIni, unsigned long long size,
                         unsigned long long time);
  ModuleRecord* FindModule(const std::wstring& path) const;
  bool LoadModule(ModuleRecord* module);
  bool ModuleHasLiveObjects(const ModuleRecord* module, bool checkIdle) const;
  void UnloadModule(ModuleRecord* module);

  std::vector<std::unique_ptr<ModuleRecord>> m_modules;
  std::map<unsigned, ClassEntry> m_classes;
  // Objects are made on more than one thread (the reader readies its document engines on a
  // thread of its own): a module is loaded and unloaded by one of them at a time.
  std::mutex m_loadLock;
};
