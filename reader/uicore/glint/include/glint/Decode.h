#pragma once
// Pictures into DIB sections (owned by the caller, freed with DeleteObject).
#include <windows.h>

#include <cstddef>
#include <string>

namespace Glint {

// No picture wider or higher than this, nor of more bytes than kMaxDibBytes, is made.
const int kMaxDibSide = 16384;
const size_t kMaxDibBytes = 256u << 20;

// Rows of bytesPerPixel * width bytes padded to 4; false when the row or the whole picture
// would pass the caps.
bool DibStride(int width, int height, int bytesPerPixel, size_t* stride);

// A zero-filled 32-bit DIB section, rows bottom-up for a positive height. Null on failure.
HBITMAP CreateDib32(int width, int height);

// PNG: top-down rows, 24-bit BGR or 32-bit premultiplied BGRA. Null on any failure.
HBITMAP DecodePngMemory(const void* bytes, size_t size);
// JPEG: top-down 24-bit BGR rows; gray and CMYK/YCCK pictures come out as BGR too.
HBITMAP DecodeJpegMemory(const void* bytes, size_t size);
HBITMAP DecodePngFile(const std::wstring& path);
HBITMAP DecodeJpegFile(const std::wstring& path);

}  // namespace Glint
