#include "bgcache/BackgroundImageCache.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ZVPtr.h"
#include "pageview/PagePictures.h"

namespace {

bool SameShape(const BITMAP& a, const BITMAP& b) {
  return a.bmWidth == b.bmWidth && a.bmHeight == b.bmHeight &&
         a.bmBitsPixel == b.bmBitsPixel && a.bmWidthBytes == b.bmWidthBytes &&
         a.bmPlanes == b.bmPlanes;
}

bool FileExists(const CWString& path) {
  const DWORD attributes = ::GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A bitmap no larger than this is digested (a page background is far smaller).
constexpr long long kMaxBitmapBytes = 256LL * 1024 * 1024;

}  // namespace

CBackgroundImageCache::CBackgroundImageCache(IZQSecurityEngineVesp* digests,
                                             const CWString& dataFolder)
    : m_digests(digests), m_dataFolder(dataFolder) {}

CWString CBackgroundImageCache::CacheFolder() const { return m_dataFolder + L"\\TxtCache"; }

CWString CBackgroundImageCache::DigestBitmap(HBITMAP bitmap) {
  BITMAP shape = {};
  if (!m_digests || !bitmap || !::GetObjectW(bitmap, sizeof(shape), &shape)) return CWString();
  if (shape.bmWidth <= 0 || shape.bmHeight <= 0 || shape.bmWidthBytes <= 0) return CWString();
  const long long rows = static_cast<long long>(shape.bmWidthBytes) * shape.bmHeight;
  if (rows > kMaxBitmapBytes) return CWString();

  CZVPtr<IZVBuffer> buffer;
  CZVPtr<IZVString> hex;
  if (FAILED(buffer.CreateInstance(4)) || FAILED(hex.CreateInstance(3))) return CWString();
  // The shape goes first, so two pictures of other sizes but equal bytes never share a name.
  const LONG header[3] = {shape.bmWidth, shape.bmHeight, shape.bmBitsPixel};
  BYTE* data = buffer->Alloc(static_cast<unsigned>(sizeof(header) + rows));
  if (!data) return CWString();
  std::memcpy(data, header, sizeof(header));
  const LONG copied = ::GetBitmapBits(bitmap, static_cast<LONG>(rows), data + sizeof(header));
  if (copied != rows) return CWString();
  ++m_digestsMade;
  if (!m_digests->DigestBuffer(buffer.p, hex.p)) return CWString();
  return CWString(hex->GetString());
}

CWString CBackgroundImageCache::GetPath(IZQImageProvider* provider, int width, int height) {
  if (!provider || width <= 0 || height <= 0) return CWString();
  HBITMAP bitmap = nullptr;
  const RECT area = {0, 0, width, height};
  if (FAILED(provider->GetBackgroundImage(width, height, area, &bitmap)) || !bitmap)
    return CWString();

  BITMAP shape = {};
  if (!::GetObjectW(bitmap, sizeof(shape), &shape)) {
    m_memo = Memo();
    return CWString();
  }
  // The memo holds one bitmap: another handle, a handle that no longer names a bitmap of the
  // same shape (deleted, its value reused) both make the name anew.
  CWString name;
  if (m_memo.bitmap == bitmap && SameShape(m_memo.shape, shape)) {
    name = m_memo.name;
  } else {
    m_memo = Memo();
    name = DigestBitmap(bitmap);
    if (name.IsEmpty()) return CWString();
    m_memo.bitmap = bitmap;
    m_memo.shape = shape;
    m_memo.name = name;
  }

  const CWString folder = CacheFolder();
  // "-a": files of this form keep the picture's transparency; files written before that (black
  // where the picture is transparent) are left unused.
  const CWString file = folder + L"\\" + name + L"-a.png";
  if (!FileExists(file)) {
    // An existing folder, or one that cannot be made, is no error here: the save decides.
    ::SHCreateDirectoryExW(nullptr, folder.GetString(), nullptr);
    SaveBitmapAsPng(bitmap, file.GetString());
  }
  if (!FileExists(file)) return CWString();
  // The page views take the pixels from here rather than decode the file again (a page-sized
  // picture took GDI+ 20 ms, which the first page's paint waited for).
  pv::KeepPictureOf(file.GetString(), bitmap);
  return file;
}

bool SaveBitmapAsPng(HBITMAP bitmap, const wchar_t* path) {
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || !count || !bytes)
    return false;
  std::vector<BYTE> storage(bytes);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(storage.data());
  if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return false;
  const CLSID* png = nullptr;
  for (UINT i = 0; i < count; ++i)
    if (encoders[i].MimeType && wcscmp(encoders[i].MimeType, L"image/png") == 0)
      png = &encoders[i].Clsid;
  if (!png) return false;

  // A 32-bit DIB section whose alpha is used (the reader's pictures are premultiplied and
  // transparent around the book) keeps it: made from the handle, GDI+ would drop the alpha
  // and the transparent parts would turn black. A picture whose alpha is all zero was drawn
  // by GDI and is opaque.
  DIBSECTION dib = {};
  std::unique_ptr<Gdiplus::Bitmap> made;
  if (::GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib) && dib.dsBm.bmBits &&
      dib.dsBm.bmBitsPixel == 32 && dib.dsBm.bmWidth > 0 && dib.dsBmih.biHeight != 0) {
    ::GdiFlush();
    const int width = dib.dsBm.bmWidth;
    const int height = dib.dsBmih.biHeight > 0 ? dib.dsBmih.biHeight : -dib.dsBmih.biHeight;
    BYTE* scan0 = static_cast<BYTE*>(dib.dsBm.bmBits);
    int stride = dib.dsBm.bmWidthBytes;
    bool alpha = false;
    for (int y = 0; y < height && !alpha; ++y) {
      const DWORD* row = reinterpret_cast<const DWORD*>(scan0 + static_cast<size_t>(y) * stride);
      for (int x = 0; x < width; ++x)
        if (row[x] >> 24) {
          alpha = true;
          break;
        }
    }
    if (alpha) {
      if (dib.dsBmih.biHeight > 0) {  // bottom-up: GDI+ walks rows from the top
        scan0 += static_cast<size_t>(height - 1) * stride;
        stride = -stride;
      }
      made.reset(new Gdiplus::Bitmap(width, height, stride, PixelFormat32bppPARGB, scan0));
    }
  }
  if (!made) made.reset(new Gdiplus::Bitmap(bitmap, nullptr));
  Gdiplus::Bitmap& image = *made;
  if (image.GetLastStatus() != Gdiplus::Ok) return false;
  ULONG quality = 100;
  Gdiplus::EncoderParameters parameters;
  parameters.Count = 1;
  parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
  parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
  parameters.Parameter[0].NumberOfValues = 1;
  parameters.Parameter[0].Value = &quality;
  if (image.Save(path, png, &parameters) == Gdiplus::Ok) return true;
  // A half-written file must not pass for the cached picture.
  ::DeleteFileW(path);
  return false;
}
