#include "ModuleImage.h"

namespace {

struct ImageRange {
  const BYTE* begin = nullptr;
  const BYTE* end = nullptr;
  bool Contains(const void* p, size_t n) const {
    const BYTE* b = static_cast<const BYTE*>(p);
    return b >= begin && b <= end && static_cast<size_t>(end - b) >= n;
  }
};

bool GetImageRange(HMODULE module, ImageRange* range) {
  // Mapped DLLs have their low two handle bits clear; data-file mappings are not images.
  if (!module || (reinterpret_cast<UINT_PTR>(module) & 3)) return false;
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0 || dos->e_lfanew > 4096)
    return false;
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return false;
  range->begin = base;
  range->end = base + nt->OptionalHeader.SizeOfImage;
  return true;
}

// Class names are short; a name that runs to the end of the image is not a name.
bool ReadName(const ImageRange& range, const wchar_t* p, std::wstring* out) {
  const size_t kMaxName = 1024;
  out->clear();
  for (size_t i = 0; i < kMaxName; ++i) {
    if (!range.Contains(p + i, sizeof(wchar_t))) return false;
    if (p[i] == 0) return true;
    out->push_back(p[i]);
  }
  return false;
}

}  // namespace

bool ReadModuleClassTable(HMODULE module, std::vector<ModuleClassInfo>* classes) {
  classes->clear();
  ImageRange range;
  if (!GetImageRange(module, &range)) return false;
  auto list = reinterpret_cast<const ZVObjectEntry*>(GetProcAddress(module, "ZVObjectList"));
  if (!list) return false;
  const size_t kMaxEntries = 100000;
  for (size_t i = 0; i < kMaxEntries; ++i) {
    const ZVObjectEntry* e = list + i;
    if (!range.Contains(e, sizeof *e)) break;
    if (e->classId == 0) return true;
    ModuleClassInfo info{e->classId, e->getCreator, std::wstring(), e->category, e->version};
    if (e->className && !ReadName(range, e->className, &info.name)) info.name.clear();
    if (e->getCreator && !range.Contains(reinterpret_cast<const void*>(e->getCreator), 1))
      info.getter = nullptr;
    classes->push_back(info);
  }
  // No terminator inside the image: keep nothing rather than half a table.
  classes->clear();
  return false;
}
