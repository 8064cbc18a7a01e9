// Image files through GDI+: a bitmap saved by MIME type, the encoder of a type, a GDI+ bitmap
// made from a GDI one. GDI+ must be started by the caller's process.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

// Saves the bitmap with the encoder of the MIME type; false when there is none or saving
// fails (the failing status is left as the bitmap's last status).
bool SaveImageFile(const wchar_t* path, Gdiplus::Bitmap* bitmap, const wchar_t* mimeType);
// The index of the first encoder of the MIME type, its class id in *clsid; -1 when none.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid);
// A new GDI+ bitmap holding a copy of the GDI bitmap's pixels (the caller deletes it); null
// for a null bitmap.
Gdiplus::Bitmap* BitmapFromHBITMAP(HBITMAP bitmap);
// The MIME type of a path's last three characters (bmp, jpg, png; any case), null for others.
const wchar_t* ImageMimeTypeOfPath(const wchar_t* path);
