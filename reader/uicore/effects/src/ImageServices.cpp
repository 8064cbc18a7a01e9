/*
 * Keeps decoded pictures by name and draws stretched parts of images. Get answers from the cache
 * first, then tries the theme archive and the folder, and stores what it finds; Put adds a picture
 * made elsewhere. The pool owns its images and hands out plain pointers, while StretchImagePart
 * works on whatever image and graphics it is given.
 */
#include "effects/ImageServices.h"

#include <shlwapi.h>

#include "glint/ZipResMgr.h"
#include "winlayer/ComRef.h"

namespace {

// A picture of the theme archive, decoded into a bitmap of its own (the stream goes away).
std::unique_ptr<Gdiplus::Image> FromArchive(const std::wstring& path) {
  const Glint::ZipResEntry* entry =
      Glint::ZipResMgr::Instance() ? Glint::ZipResMgr::Instance()->Find(path) : nullptr;
  if (!entry) return nullptr;
  wl::CComRef<IStream> stream;
  stream.Attach(::SHCreateMemStream(entry->data.get(), entry->size));
  if (!stream) return nullptr;
  // GDI+ needs the stream for as long as the bitmap made from it lives, so this one serves only as
  // the source of the copy.
  Gdiplus::Bitmap decoded(stream.Get());
  if (decoded.GetLastStatus() != Gdiplus::Ok || decoded.GetWidth() == 0) return nullptr;
  auto copy = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(decoded.GetWidth()),
                                                static_cast<INT>(decoded.GetHeight()),
                                                PixelFormat32bppARGB);
  {
    Gdiplus::Graphics g(copy.get());
    // The explicit size keeps the picture's DPI from scaling it, and the enclosing block ends g
    // before the copy is handed out.
    g.DrawImage(&decoded, 0, 0, static_cast<INT>(decoded.GetWidth()),
                static_cast<INT>(decoded.GetHeight()));
  }
  return copy;
}

}  // namespace

BkPngPool& BkPngPool::Instance() {
  static BkPngPool pool;
  return pool;
}

Gdiplus::Image* BkPngPool::Get(const char* name) {
  if (!name || !*name) return nullptr;
  auto it = m_images.find(name);
  if (it != m_images.end()) return it->second.get();
  if (m_folder.empty()) return nullptr;
  int n = ::MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::wstring wide(n - 1, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, name, -1, &wide[0], n);
  std::wstring path = m_folder + L"\\" + wide;
  // The theme archive first, then the folder.
  std::unique_ptr<Gdiplus::Image> image = FromArchive(path);
  if (!image) image.reset(Gdiplus::Bitmap::FromFile(path.c_str()));
  // A failed FromFile can still return an object, so its status is tested too. Failures are not
  // cached, so the next call tries again.
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) return nullptr;
  Gdiplus::Image* result = image.get();
  m_images[name] = std::move(image);
  return result;
}

void BkPngPool::Put(const std::string& name, std::unique_ptr<Gdiplus::Image> image) {
  // Replacing a name destroys its old image, so a pointer from an earlier Get must not be used
  // afterwards.
  if (image) m_images[name] = std::move(image);
}

void StretchImagePart(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int width,
                      int height, int srcX, int srcY, int srcWidth, int srcHeight) {
  if (!image || !graphics || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
    return;
  Gdiplus::InterpolationMode mode = graphics->GetInterpolationMode();
  Gdiplus::PixelOffsetMode offset = graphics->GetPixelOffsetMode();
  graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
  // The half-pixel offset lines nearest-neighbour samples up with pixel centres; without it an
  // enlarged picture shifts by half a source pixel.
  graphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  graphics->DrawImage(image, Gdiplus::Rect(x, y, width, height), srcX, srcY, srcWidth, srcHeight,
                      Gdiplus::UnitPixel, &attributes);
  graphics->SetInterpolationMode(mode);
  graphics->SetPixelOffsetMode(offset);
}
