#pragma once
// The pictures page views show come from files, decoded once for the process. A caller that has
// just written a picture's file (or found it written before) from a bitmap in its hands gives
// that bitmap here: every page view of the process takes these pixels for the file as it is
// now (its size and time of last write), as it would take the file's own, without decoding it.
#include <windows.h>

#include <string>

namespace pv {

// A 32-bit bitmap: premultiplied where its alpha is used, opaque where all of it is zero (drawn
// by GDI), as a picture's file is written from it. False when it cannot be read or the file is
// not there.
bool KeepPictureOf(const std::wstring& path, HBITMAP bitmap);

}  // namespace pv
