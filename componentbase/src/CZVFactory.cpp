#include "CZVFactory.h"

#include <shlwapi.h>
#include <sys/stat.h>
#include <wchar.h>

#include "ModuleCache.h"
#include "ModuleImage.h"
#include "kit/Guard.h"
#include "kit/Handles.h"

namespace {

HMODULE g_selfModule = nullptr;

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

std::vector<std::wstring> ReadExclusions(const std::wstring& folder) {
  std::wstring ini = folder + L"ZVObject.ini";
  return ReadSectionLines(L"Exclude", ini.c_str(), 10240);
}

// Each exclusion line is a wildcard pattern (* and ?, case-insensitive).
bool IsExcluded(const std::vector<std::wstring>& patterns, const wchar_t* name) {
  for (const std::wstring& pattern : patterns) {
    if (!pattern.empty() && PathMatchSpecW(name, pattern.c_str())) return true;
  }
  return false;
}

}  // namespace

void CZVFactory::SetSelfModule(HMODULE self) { g_selfModule = self; }

CZVFactory::CZVFactory() { m_autoDelete = 0; }

// Records and entries go; the libraries stay loaded (the process is ending).
CZVFactory::~CZVFactory() {
  for (const auto& m : m_modules) m->handle.Release();
}

// A boundary like every interface operation: nothing thrown below (out of memory) escapes, and
// registration reports no failures.
HRESULT CZVFactory::RegisterModules(const wchar_t* fileOrPattern, const wchar_t* cacheIni) {
  if (!fileOrPattern || !*fileOrPattern) return S_OK;
  kit::GuardedRun([&] { RegisterModulesUnguarded(fileOrPattern, cacheIni); });
  return S_OK;
}

void CZVFactory::RegisterModulesUnguarded(const wchar_t* fileOrPattern, const wchar_t* cacheIni) {
  const bool useCache = cacheIni && *cacheIni;

  DWORD attrs = GetFileAttributesW(fileOrPattern);
  if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    unsigned long long size = 0, time = 0;
    if (useCache) {
      struct _stat64 st;
      if (_wstat64(fileOrPattern, &st) == 0) {
        size = static_cast<unsigned long long>(st.st_size);
        time = static_cast<unsigned long long>(st.st_mtime);
      }
    }
    RegisterOne(fileOrPattern, cacheIni, size, time);
    return;
  }

  std::wstring pattern(fileOrPattern);
  size_t slash = pattern.find_last_of(L'\\');
  std::wstring folder = slash == std::wstring::npos ? std::wstring() : pattern.substr(0, slash + 1);
  std::vector<std::wstring> exclusions = ReadExclusions(folder);

  struct Found {
    std::wstring path;
    unsigned long long size;
    unsigned long long time;
  };
  std::vector<Found> found;
  WIN32_FIND_DATAW fd;
  kit::CFindHandle find(FindFirstFileW(fileOrPattern, &fd));
  if (!find) return;
  do {
    if (!wcscmp(fd.cFileName, L".") || !wcscmp(fd.cFileName, L"..")) continue;
    if (IsExcluded(exclusions, fd.cFileName)) continue;
    unsigned long long size =
        (static_cast<unsigned long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
    unsigned long long time =
        (static_cast<unsigned long long>(fd.ftLastWriteTime.dwHighDateTime) << 32) |
        fd.ftLastWriteTime.dwLowDateTime;
    found.push_back({folder + fd.cFileName, size, time});
  } while (FindNextFileW(find.Get(), &fd));
  find.Reset();

  for (const Found& f : found) RegisterOne(f.path, cacheIni, f.size, f.time);
}

CZVFactory::ModuleRecord* CZVFactory::FindModule(const std::wstring& path) const {
  for (const auto& m : m_modules) {
    if (SamePath(m->path, path)) return m.get();
  }
  return nullptr;
}

void CZVFactory::RegisterOne(const std::wstring& path, const wchar_t* cacheIni,
                             unsigned long long size, unsigned long long time) {
  if (FindModule(path)) return;
  const bool useCache = cacheIni && *cacheIni;
  if (useCache) {
    ModuleCacheStamp stamp = ReadModuleCacheStamp(path.c_str(), cacheIni);
    if (stamp.size == size && stamp.time == time && RegisterFromCache(path, cacheIni)) return;
  }
  RegisterFromImage(path, cacheIni, size, time);
}

bool CZVFactory::RegisterFromCache(const std::wstring& path, const wchar_t* cacheIni) {
  m_modules.push_back(std::make_unique<ModuleRecord>());
  ModuleRecord* record = m_modules.back().get();
  record->path = path;
  for (const CachedClass& c : ReadCachedClasses(path.c_str(), cacheIni)) {
    ClassEntry& e = m_classes[c.classId];
    e = ClassEntry();
    e.name = c.name;
    e.category = c.category;
    e.version = c.version;
    e.module = record;
  }
  return true;
}

void CZVFactory::RegisterFromImage(const std::wstring& path, const wchar_t* cacheIni,
                                   unsigned long long size, unsigned long long time) {
  // Mapped without running it: no entry point, no imports.
  kit::CLibrary image(LoadLibraryExW(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
  if (!image) return;
  const bool useCache = cacheIni && *cacheIni;
  ModuleCacheSection section(size, time);

  m_modules.push_back(std::make_unique<ModuleRecord>());
  ModuleRecord* record = m_modules.back().get();
  record->path = path;

  std::vector<ModuleClassInfo> classes;
  ReadModuleClassTable(image.Get(), &classes);
  for (const ModuleClassInfo& c : classes) {
    auto it = m_classes.find(c.classId);
    if (it != m_classes.end() && it->second.version >= c.version) continue;
    ClassEntry& e = m_classes[c.classId];
    e = ClassEntry();
    e.name = c.name;
    e.category = c.category;
    e.version = c.version;
    e.module = record;
    section.AddClass(c.classId, c.name, c.category, c.version);
  }
  if (useCache) section.Write(path.c_str(), cacheIni);
}

bool CZVFactory::LoadModule(ModuleRecord* module) {
  HMODULE h = LoadLibraryW(module->path.c_str());
  if (!h) return false;
  module->handle.Reset(h);
  std::vector<ModuleClassInfo> classes;
  ReadModuleClassTable(h, &classes);
  for (const ModuleClassInfo& c : classes) {
    auto it = m_classes.find(c.classId);
    // Only the entry's own module binds its creator: a creator taken from another module
    // would dangle once that module is unloaded.
    if (it == m_classes.end() || it->second.module != module || !c.getter) continue;
    it->second.creator = c.getter();
  }
  InterlockedIncrement(&module->loadCount);
  return true;
}

HRESULT CZVFactory::CreateObject(unsigned classId, IZVInterface** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  auto it = m_classes.find(classId);
  if (it == m_classes.end()) return E_FAIL;
  ClassEntry& entry = it->second;
  ModuleRecord* module = entry.module;

  HRESULT hr = E_FAIL;
  const bool ran = kit::GuardedRun([&] {
    if (module->loadCount < 1) {
      // The count goes up only once the creators are bound: a module seen loaded is usable.
      std::lock_guard<std::mutex> hold(m_loadLock);
      if (module->loadCount < 1) LoadModule(module);
    }
    if (module->loadCount <= 0) return;
    // A loaded module that no longer lists the class leaves the entry without a creator.
    if (!entry.creator) return;
    hr = entry.creator->CreateInstance(out);
  });
  if (ran) return hr;
  // Only now, with the exception object gone (its code may live in that module): free the
  // library when nothing of it lives, so it is loaded afresh next time and can still be
  // unloaded; with live objects it has to stay.
  *out = nullptr;
  std::lock_guard<std::mutex> hold(m_loadLock);
  if (module->loadCount > 0 && !ModuleHasLiveObjects(module, false)) UnloadModule(module);
  return E_FAIL;
}

bool CZVFactory::ModuleHasLiveObjects(const ModuleRecord* module, bool checkIdle) const {
  for (const auto& kv : m_classes) {
    const ClassEntry& e = kv.second;
    if (e.module != module || !e.creator) continue;
    if (!e.creator->CanUnloadNow(checkIdle)) return true;
  }
  return false;
}

void CZVFactory::UnloadModule(ModuleRecord* module) {
  for (auto& kv : m_classes) {
    if (kv.second.module == module) kv.second.creator = nullptr;
  }
  // The record holds one reference on the library, whatever its count says.
  while (module->loadCount > 0) InterlockedDecrement(&module->loadCount);
  if (module->loadCount != 0) InterlockedExchange(&module->loadCount, 0);
  module->handle.Reset();
}

HRESULT CZVFactory::FreeUnusedModules(bool force) {
  std::lock_guard<std::mutex> hold(m_loadLock);
  if (force) {
    for (auto& kv : m_classes) {
      ClassEntry& e = kv.second;
      if (e.creator && e.module->loadCount > 0) e.creator->Shutdown();
    }
  }
  int freed;
  do {
    freed = 0;
    for (auto& m : m_modules) {
      ModuleRecord* module = m.get();
      if (module->loadCount <= 0 || !module->handle || module->handle.Get() == g_selfModule)
        continue;
      if (ModuleHasLiveObjects(module, !force)) continue;
      UnloadModule(module);
      ++freed;
    }
    // Statics of a freed module may have been the last users of another one.
  } while (force && freed > 0);
  return S_OK;
}

unsigned CZVFactory::GetFirstClassId() { return m_classes.empty() ? 0 : m_classes.begin()->first; }

unsigned CZVFactory::GetNextClassId(unsigned classId) {
  auto it = m_classes.find(classId);
  if (it == m_classes.end() || ++it == m_classes.end()) return 0;
  return it->first;
}

unsigned CZVFactory::FindFirstClassByCategory(unsigned category) {
  for (const auto& kv : m_classes) {
    if (kv.second.category == category) return kv.first;
  }
  return 0;
}

unsigned CZVFactory::FindNextClassByCategory(unsigned category, unsigned afterClassId) {
  auto it = m_classes.find(afterClassId);
  if (it == m_classes.end()) return 0;
  for (++it; it != m_classes.end(); ++it) {
    if (it->second.category == category) return it->first;
  }
  return 0;
}
