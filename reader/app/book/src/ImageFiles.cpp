/*
 * Answers every image request with a failure value, false, -1 or null, and touches no argument.
 */
#include "app/ImageFiles.h"

bool SaveImageFile(const wchar_t*, Gdiplus::Bitmap*, const wchar_t*) { return false; }
int GetEncoderClsid(const wchar_t*, CLSID*) { return -1; }
Gdiplus::Bitmap* BitmapFromHBITMAP(HBITMAP) { return nullptr; }
const wchar_t* ImageMimeTypeOfPath(const wchar_t*) { return nullptr; }
