/*
 * Saves bitmaps through GDI+ and turns GDI bitmaps into GDI+ ones. SaveImageFile asks
 * GetEncoderClsid for the encoder of a MIME type, which ImageMimeTypeOfPath can derive from the
 * path. Failures come back as false, -1 or null.
 */
#include "app/ImageFiles.h"

#include <wchar.h>

#include <memory>
#include <vector>

int GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid) {
  if (!mimeType) return -1;
  UINT count = 0;
  UINT bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0 || bytes == 0)
    return -1;
  // Sized by bytes, not by count: the strings the entries point to lie in the same block, so it
  // must outlive the search.
  std::vector<unsigned char> block(bytes);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
  if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return -1;
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType && wcscmp(encoders[i].MimeType, mimeType) == 0) {
      if (clsid) *clsid = encoders[i].Clsid;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool SaveImageFile(const wchar_t* path, Gdiplus::Bitmap* bitmap, const wchar_t* mimeType) {
  if (!path || !bitmap) return false;
  CLSID encoder = {};
  if (GetEncoderClsid(mimeType, &encoder) < 0) return false;
  return bitmap->Save(path, &encoder, nullptr) == Gdiplus::Ok;
}

Gdiplus::Bitmap* BitmapFromHBITMAP(HBITMAP bitmap) {
  if (!bitmap) return nullptr;
  // GDI+ objects allocate through GDI+ itself, which answers null when it cannot.
  std::unique_ptr<Gdiplus::Bitmap> image(new Gdiplus::Bitmap(bitmap, nullptr));
  // A GDI+ constructor reports failure through the status; a failed image is deleted here by the
  // unique_ptr.
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return image.release();
}

const wchar_t* ImageMimeTypeOfPath(const wchar_t* path) {
  const size_t n = path ? wcslen(path) : 0;
  if (n < 3) return nullptr;
  // The dot is not compared: "C:\a.PNG" ends in "PNG" and gives "image/png", while ".jpeg" ends in
  // "peg" and gives null.
  const wchar_t* ending = path + n - 3;
  if (_wcsicmp(ending, L"bmp") == 0) return L"image/bmp";
  if (_wcsicmp(ending, L"jpg") == 0) return L"image/jpeg";
  if (_wcsicmp(ending, L"png") == 0) return L"image/png";
  return nullptr;
}
