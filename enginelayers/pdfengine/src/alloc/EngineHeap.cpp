// Replacement operator new and delete (every form) and the wrapped C allocation functions.
// Nothing here allocates from the runtime while the heap is set up: mimalloc reserves its
// memory from the system, and its thread-local default heap is compiler TLS, whose blocks the
// compiler's runtime DLL takes with its own malloc (not wrapped: no recursion).
#include "alloc/EngineHeap.h"

#include <errno.h>
#include <malloc.h>
#include <mimalloc.h>

#include <new>
#include <sstream>

// The runtime's own functions, under the names the linker's --wrap gives them.
extern "C" {
void* __real_malloc(size_t size);
void* __real_realloc(void* p, size_t size);
void __real_free(void* p);
}

// The C++ runtime's DLL holds the virtual tables of its stream classes, so a string stream
// made with new here (the test framework's messages are) was deleted by the DLL's deleting
// destructor, with the DLL's delete: the runtime's free of a block of this heap. Instantiated
// here, the string streams made here get tables of their own whose deleting destructors call
// this delete. (The file streams cannot be: their buffer's parts are not exported. None is
// made with new; a class of the runtime's DLL made with new and deleted through its virtual
// destructor would meet the same fault.)
template class std::basic_stringbuf<char>;
template class std::basic_stringbuf<wchar_t>;
template class std::basic_istringstream<char>;
template class std::basic_istringstream<wchar_t>;
template class std::basic_ostringstream<char>;
template class std::basic_ostringstream<wchar_t>;
template class std::basic_stringstream<char>;
template class std::basic_stringstream<wchar_t>;

namespace pdfengine {

bool EngineHeapOwns(const void* p) { return p && mi_is_in_heap_region(p); }

}  // namespace pdfengine

namespace {

inline void FreeAny(void* p) {
  if (!p) return;
  if (mi_is_in_heap_region(p)) {
    mi_free(p);
  } else {
    __real_free(p);
  }
}

// The runtime's aligned new takes its blocks from _aligned_malloc.
inline void FreeAnyAligned(void* p) {
  if (!p) return;
  if (mi_is_in_heap_region(p)) {
    mi_free(p);
  } else {
    _aligned_free(p);
  }
}

void* NewOrThrow(size_t size) {
  void* p = mi_malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

void* NewAlignedOrThrow(size_t size, std::align_val_t align) {
  void* p = mi_malloc_aligned(size, static_cast<size_t>(align));
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

extern "C" {

void* __wrap_malloc(size_t size) {
  void* p = mi_malloc(size);
  if (!p) errno = ENOMEM;
  return p;
}

void* __wrap_realloc(void* p, size_t size) {
  if (p && !mi_is_in_heap_region(p)) return __real_realloc(p, size);
  void* q = mi_realloc(p, size);
  if (!q) errno = ENOMEM;
  return q;
}

void __wrap_free(void* p) { FreeAny(p); }

}  // extern "C"

void* operator new(size_t size) { return NewOrThrow(size); }
void* operator new[](size_t size) { return NewOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return mi_malloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return mi_malloc(size); }
void* operator new(size_t size, std::align_val_t align) { return NewAlignedOrThrow(size, align); }
void* operator new[](size_t size, std::align_val_t align) {
  return NewAlignedOrThrow(size, align);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return mi_malloc_aligned(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return mi_malloc_aligned(size, static_cast<size_t>(align));
}

void operator delete(void* p) noexcept { FreeAny(p); }
void operator delete[](void* p) noexcept { FreeAny(p); }
void operator delete(void* p, size_t) noexcept { FreeAny(p); }
void operator delete[](void* p, size_t) noexcept { FreeAny(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { FreeAny(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { FreeAny(p); }
void operator delete(void* p, std::align_val_t) noexcept { FreeAnyAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { FreeAnyAligned(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { FreeAnyAligned(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { FreeAnyAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAnyAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  FreeAnyAligned(p);
}
