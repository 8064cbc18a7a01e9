// The engine's allocator: every C++ allocation and the libraries' malloc, realloc and free of
// the module (and of every program linking the engine's core) go to a thread-caching heap
// (mimalloc) instead of the C runtime's one heap, whose single lock every thread waits on
// under Wine. What the C runtime or another module allocated is still freed by the runtime:
// the heap tells its own blocks from others by its map of the segments it owns.
//
// The programs and the module get it by linking the engine's core (the link wraps malloc,
// realloc and free; see CMakeLists.txt). calloc is left to the runtime on purpose: blocks
// that another module may free (the component model's weak reference blocks) are taken with
// it, so that module's free, the runtime's, meets the runtime's own block.
#pragma once

#include <stddef.h>

namespace pdfengine {

// True when p is inside a block of the engine's heap (null is not).
bool EngineHeapOwns(const void* p);

}  // namespace pdfengine
