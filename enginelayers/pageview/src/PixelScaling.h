#pragma once
// Pictures resized in memory, channel by channel: an area average when they shrink (every
// source pixel counts by how much of the target pixel it covers) and a bilinear blend when
// they grow, each direction on its own. The platform's halftone stretch gives much the same
// picture, but under some platforms takes a third of a second for a page-sized one, which a
// first paint then waits for; this takes a few milliseconds.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace pv::detail {

// Pixels are 32-bit values (four 8-bit channels), top-down rows of `width` values; all four
// channels are resized alike. Returns false (and leaves `to` alone) for an empty size on either
// side or a source shorter than width x height.
bool ScalePixels(const std::vector<DWORD>& from, int fromWidth, int fromHeight,
                 DWORD* to, int toWidth, int toHeight);

}  // namespace pv::detail
