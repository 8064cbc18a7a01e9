#pragma once
// Reading a dropped file list (DROPFILES in global memory) without trusting it.
#include <windows.h>

#include <cstddef>

#include "bk/Services.h"

// Appends the names of a DROPFILES block of `size` bytes to `out`, in drop order. The block
// is checked first: its header fits, the list starts after the header and inside the block,
// and the list ends with an empty name inside the block. A block that fails any check gives
// no names (false).
bool ParseDropFiles(const void* block, size_t size, BkFileList* out);

// The same for a global memory handle (its GlobalSize is the block size).
bool ReadDropFiles(HGLOBAL handle, BkFileList* out);
