/*
 * Loads the theme's PNG and JPEG pictures on first use, hands out pieces of them as GDI+ bitmaps,
 * and fills a registry of named images from XML. An Image is a rectangle on a Texture it only
 * points at; the registry owns both. A request for a piece goes from the decoded bitmap through
 * one GDI+ copy of the whole picture to a cut cached by its rectangle. LoadImagesXml destroys the
 * images of the former load, so a pointer from FindImage must not be kept across it.
 */
#include "glint/Image.h"

#include <shlwapi.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "glint/Decode.h"
#include "glint/Resources.h"
#include "glint/TinyXml.h"
#include "glint/Utils.h"
#include "glint/ZipResMgr.h"
#include "XmlLoad.h"
#include "kit/Gdi.h"
#include "kit/Guard.h"

namespace Glint {

Texture::Texture(const char* backEnd) : m_backEnd(backEnd) { Texture::InitProperties(); }

void Texture::InitProperties() {
  AddProperty(m_always);
  AddProperty(m_file);
}

TextureGdi::TextureGdi() : Texture("GDI") {}

TextureGdi::~TextureGdi() {
  FreeCache();
  FreeBitmap();
}

void TextureGdi::FreeBitmap() {
  // The description is zeroed with the handle, so no size outlives its picture.
  m_bitmap.Reset();
  m_description = BITMAP();
}

// Every GDI+ object once: the cache only points into m_cuts and at m_gdipBitmap.
void TextureGdi::FreeCache() {
  m_cache.clear();
  m_cuts.clear();
  m_gdipBitmap.reset();
}

namespace {

// The file in the theme folder; empty for a name that would reach outside it.
std::wstring ThemeFilePath(const std::string& file) {
  if (!StaysInFolder(file)) return std::wstring();
  GlintConfig* config = GlintConfig::Instance();
  // Folder and name are joined as they stand, with no separator put between them.
  return Utf8ToWide((config ? config->themeFolder : std::string()) + file);
}

// A GDI+ bitmap of its own with the pixels of one of our decoded DIB sections (32-bit
// premultiplied or 24-bit): GDI+ decoding the file again cost 2.5 ms a picture under Wine, 45 ms
// of the main window's first paint. Null when it cannot be made.
std::unique_ptr<Gdiplus::Bitmap> GdiplusCopyOf(HBITMAP dib) {
  BITMAP b = {};
  if (!dib || !::GetObjectW(dib, sizeof b, &b) || (b.bmBitsPixel != 32 && b.bmBitsPixel != 24))
    return nullptr;
  const int width = b.bmWidth, height = b.bmHeight < 0 ? -b.bmHeight : b.bmHeight;
  // Rows read top-down whatever the section's own order.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = b.bmBitsPixel;
  size_t stride = 0;
  // GetDIBits pads rows to a multiple of four bytes: a 24-bit row of 5 pixels holds 15 bytes but
  // takes 16, so the buffer is sized by stride and not by width.
  if (!DibStride(width, height, b.bmBitsPixel / 8, &stride)) return nullptr;
  std::vector<unsigned char> rows(stride * static_cast<size_t>(height));
  kit::CMemoryDC dc(nullptr);
  // Fewer rows than asked for count as failure, so a partly filled picture is not passed on.
  if (!dc || ::GetDIBits(dc.Get(), dib, 0, static_cast<UINT>(height), rows.data(), &info,
                         DIB_RGB_COLORS) != height)
    return nullptr;
  // PARGB tells GDI+ that the colours are already multiplied by alpha. With plain ARGB they would
  // be multiplied again when drawn, and soft edges would turn dark.
  const Gdiplus::PixelFormat format =
      b.bmBitsPixel == 32 ? PixelFormat32bppPARGB : PixelFormat24bppRGB;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, format);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData data = {};
  if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, format, &data) != Gdiplus::Ok)
    return nullptr;
  // GDI+ chooses the stride of the locked bits itself, so rows are copied one by one and only
  // their pixel bytes, without the padding.
  const size_t rowBytes = static_cast<size_t>(width) * (b.bmBitsPixel / 8);
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<unsigned char*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                rows.data() + static_cast<size_t>(y) * stride, rowBytes);
  if (bitmap->UnlockBits(&data) != Gdiplus::Ok) return nullptr;
  return bitmap;
}

}  // namespace

std::wstring TextureGdi::FullPath() const { return ThemeFilePath(File()); }

// The result says whether a picture is held, not whether this call loaded one: after an unknown
// extension or a failed decode an earlier bitmap stays and still gives true. Without force a held
// picture is kept and the file name is not looked at.
bool TextureGdi::LoadTexture(const std::string& file, bool force) {
  if (!force && m_bitmap) return true;
  std::wstring widePath = ThemeFilePath(file);
  // A picture named outside the theme is not one of the theme's: it loads nothing.
  if (widePath.empty()) return static_cast<bool>(m_bitmap);
  const char* extension = ::PathFindExtensionA(file.c_str());
  // An entry in the archive wins over a file on disk with the same path.
  const ZipResEntry* entry =
      ZipResMgr::Instance() ? ZipResMgr::Instance()->Find(widePath) : nullptr;
  HBITMAP made = nullptr;
  if (std::strcmp(extension, ".png") == 0) {
    made = entry ? DecodePngMemory(entry->data.get(), entry->size) : DecodePngFile(widePath);
  } else if (std::strcmp(extension, ".jpg") == 0 || std::strcmp(extension, ".jpeg") == 0) {
    made = entry ? DecodeJpegMemory(entry->data.get(), entry->size) : DecodeJpegFile(widePath);
  } else {
    return static_cast<bool>(m_bitmap);
  }
  if (made) {
    // The old bitmap goes only once the new one is decoded.
    FreeBitmap();
    m_bitmap.Reset(made);
    ::GetObjectW(m_bitmap.Get(), sizeof m_description, &m_description);
  }
  // Pointers handed out by GetSubBitmap end here, even when the decode failed and the bitmap
  // stayed.
  FreeCache();
  return static_cast<bool>(m_bitmap);
}

// The handle stays owned by the texture. A picture that failed to load is tried again at the next
// call.
HBITMAP TextureGdi::GetNative() {
  if (!m_bitmap) LoadTexture(File(), false);
  return m_bitmap.Get();
}

RectT<int> TextureGdi::GetTextureRect() {
  RectT<int> rect;
  if (!m_bitmap) LoadTexture(File(), false);
  if (m_bitmap) {
    rect.right = m_description.bmWidth;
    rect.bottom = m_description.bmHeight < 0 ? -m_description.bmHeight : m_description.bmHeight;
  }
  return rect;
}

// Judged by the depth alone: a 32-bit picture counts as having alpha even if every pixel is
// opaque.
bool TextureGdi::HasAlpha() {
  if (!m_bitmap) LoadTexture(File(), false);
  return m_bitmap && m_description.bmBitsPixel == 32;
}

// The returned bitmap belongs to this texture and lasts until FreeCache, so callers must neither
// delete nor store it.
Gdiplus::Bitmap* TextureGdi::GetSubBitmap(int x, int y, int w, int h) {
  // A picture our decoders refuse is not cut through GDI+ either: the skins draw nothing.
  if (!m_bitmap && !LoadTexture(File(), false)) return nullptr;
  if (!m_gdipBitmap) {
    m_gdipBitmap = GdiplusCopyOf(m_bitmap.Get());
    if (!m_gdipBitmap) return nullptr;
  }
  // The piece at 16,0 of 16 by 16 gets the key "x=16,y=0,w=16,h=16". Four ints of at most 11
  // characters and the 11 fixed ones make 55, so the buffer cannot cut a key short and mix up two
  // pieces.
  char key[80];
  std::snprintf(key, sizeof key, "x=%d,y=%d,w=%d,h=%d", x, y, w, h);
  auto found = m_cache.find(key);
  if (found != m_cache.end()) return found->second;
  Gdiplus::Bitmap* cut = nullptr;
  // The whole picture needs no clone. It is owned by m_gdipBitmap, so it must not go into m_cuts
  // as well.
  if (x == 0 && y == 0 && static_cast<UINT>(w) == m_gdipBitmap->GetWidth() &&
      static_cast<UINT>(h) == m_gdipBitmap->GetHeight()) {
    cut = m_gdipBitmap.get();
  } else if (w > 0 && h > 0) {
    std::unique_ptr<Gdiplus::Bitmap> copy(m_gdipBitmap->Clone(x, y, w, h, PixelFormat32bppARGB));
    if (copy && copy->GetLastStatus() == Gdiplus::Ok) {
      cut = copy.get();
      m_cuts.push_back(std::move(copy));
    }
  }
  // A failed cut is stored as null too, so a bad rectangle is not cloned again at every paint.
  m_cache[key] = cut;
  return cut;
}

Image::Image() { Image::InitProperties(); }

void Image::InitProperties() {
  AddProperty(m_id);
  AddProperty(m_x);
  AddProperty(m_y);
  AddProperty(m_w);
  AddProperty(m_h);
}

// A width or height of zero stands for that of the whole texture, and asking for it may load the
// picture. The size found is written back into the property, so later calls skip this step. With a
// 64 by 16 texture, x=16, y=0, w=16 and h=0 give left 16, top 0, right 32, bottom 16.
RectT<int> Image::GetRect() {
  if (m_texture && (m_w.Get() == 0 || m_h.Get() == 0)) {
    RectT<int> whole = m_texture->GetTextureRect();
    if (m_w.Get() == 0) m_w.Set(whole.right - whole.left);
    if (m_h.Get() == 0) m_h.Set(whole.bottom - whole.top);
  }
  RectT<int> rect;
  rect.left = m_x.Get();
  rect.top = m_y.Get();
  rect.right = m_x.Get() + m_w.Get();
  rect.bottom = m_y.Get() + m_h.Get();
  return rect;
}

ImageRegistry::ImageRegistry() { SetInstance(this); }

ImageRegistry::~ImageRegistry() {
  // Images go before the textures they point at.
  m_images.clear();
  m_unregistered.clear();
  m_textures.clear();
  ClearInstance(this);
}

Image* ImageRegistry::FindImage(const std::string& id) const {
  auto found = m_images.find(id);
  return found == m_images.end() ? nullptr : found->second.get();
}

Texture* ImageRegistry::FindTexture(const std::string& file) const {
  auto found = m_textures.find(file);
  return found == m_textures.end() ? nullptr : found->second.get();
}

// The first image of an id stays; a later one is refused and destroyed with the argument.
bool ImageRegistry::RegisterImage(std::unique_ptr<Image> image) {
  if (!image) return false;
  std::string id = image->Id();
  if (m_images.count(id)) return false;
  m_images.emplace(id, std::move(image));
  return true;
}

// Callers must go on with the returned pointer: when the file is already registered, the texture
// passed in is destroyed and the older one comes back.
Texture* ImageRegistry::RegisterTexture(std::unique_ptr<Texture> texture) {
  if (!texture) return nullptr;
  std::string file = texture->File();
  auto found = m_textures.find(file);
  if (found != m_textures.end()) return found->second.get();
  return m_textures.emplace(file, std::move(texture)).first->second.get();
}

Texture* ImageRegistry::KeepUnregistered(std::unique_ptr<Texture> texture) {
  if (!texture) return nullptr;
  m_unregistered.push_back(std::move(texture));
  return m_unregistered.back().get();
}

// All images go, even those of textures that stay. A registered texture marked Always keeps its
// decoded picture, and the reload finds it again by file name; the unregistered ones go whatever
// their mark.
void ImageRegistry::FreeForReload() {
  m_images.clear();
  m_unregistered.clear();
  for (auto it = m_textures.begin(); it != m_textures.end();) {
    // erase already returns the next position, so the iterator is advanced by hand only when the
    // texture stays.
    if (it->second->Always())
      ++it;
    else
      it = m_textures.erase(it);
  }
}

Image* FindImage(const std::string& id) {
  ImageRegistry* registry = ImageRegistry::Instance();
  return registry ? registry->FindImage(id) : nullptr;
}

// Null without a configuration or with a back end other than "GDI"; the loaders then skip the
// element.
std::unique_ptr<Texture> MakeTexture() {
  GlintConfig* config = GlintConfig::Instance();
  if (config && config->textureBackEnd == "GDI") return std::make_unique<TextureGdi>();
  return nullptr;
}

std::unique_ptr<Image> MakeImage() { return std::make_unique<Image>(); }

namespace {

// A missing or non-numeric attribute gives 0, which the list loader takes as no block size.
unsigned int UnsignedAttribute(IXmlElement* element, const char* name) {
  const char* text = element->Attribute(name);
  unsigned int value = 0;
  if (!text || std::sscanf(text, "%u", &value) != 1) return 0;
  return value;
}

// The value goes through text so that the property set finds the property by name and converts it
// to its type.
void SetInt(PropertySet& target, const char* name, unsigned int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  target.SetProperty(name, text);
}

// The "image" element: its texture is the registered one of its file when there is one, and
// every image made so far is pointed at it before the new texture goes.
void LoadImageElement(ImageRegistry& registry, IXmlElement* element) {
  std::unique_ptr<Texture> texture = MakeTexture();
  if (!texture) return;
  std::unique_ptr<Image> image = MakeImage();
  // Attributes come before registering, because the registry reads its key from the File property
  // at that moment.
  ApplyAttributes(element, *texture);
  ApplyAttributes(element, *image);
  Texture* used = registry.RegisterTexture(std::move(texture));
  image->SetTexture(used);
  for (IXmlElement* sub = element->FirstChildElement("sub"); sub;
       sub = sub->NextSiblingElement("sub")) {
    std::unique_ptr<Image> part = MakeImage();
    ApplyAttributes(sub, *part);
    part->SetTexture(used);
    registry.RegisterImage(std::move(part));
  }
  // Registered after its parts, so a part with the same id takes the name.
  registry.RegisterImage(std::move(image));
}

void LoadImageListElement(ImageRegistry& registry, IXmlElement* element) {
  std::unique_ptr<Texture> texture = MakeTexture();
  if (!texture) return;
  std::unique_ptr<Image> image = MakeImage();
  ApplyAttributes(element, *texture);
  ApplyAttributes(element, *image);
  unsigned int blockX = UnsignedAttribute(element, "blocksize_x");
  unsigned int blockY = UnsignedAttribute(element, "blocksize_y");
  // A list whose file is already registered keeps its own texture, kept until shut-down.
  Texture* used = registry.FindTexture(texture->File())
                      ? registry.KeepUnregistered(std::move(texture))
                      : registry.RegisterTexture(std::move(texture));
  image->SetTexture(used);
  for (IXmlElement* sub = element->FirstChildElement("sub"); sub;
       sub = sub->NextSiblingElement("sub")) {
    std::unique_ptr<Image> part = MakeImage();
    ApplyAttributes(sub, *part);
    unsigned int index = UnsignedAttribute(sub, "index");
    // Blocks lie in a row when blocksize_x is set, otherwise in a column. With blocksize_x 16,
    // index 3 gives x=48 and w=16, replacing what the element itself said. y and h keep their own
    // values, and an h of 0 later becomes the full height in GetRect.
    if (blockX > 0) {
      SetInt(*part, "x", index * blockX);
      SetInt(*part, "w", blockX);
    } else if (blockY > 0) {
      SetInt(*part, "y", index * blockY);
      SetInt(*part, "h", blockY);
    }
    part->SetTexture(used);
    registry.RegisterImage(std::move(part));
  }
  registry.RegisterImage(std::move(image));
}

}  // namespace

bool LoadImagesXml(const std::wstring& path) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    ImageRegistry* registry = ImageRegistry::Instance();
    if (!registry) return false;
    XmlWrap wrap;
    IXmlElement* root = LoadRoot(wrap, path, "images");
    // A file that cannot be read, or is rooted wrongly, leaves the registry as it was.
    if (!root) return false;
    registry->FreeForReload();
    // Elements with other names are passed over and do not fail the load.
    for (IXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const char* name = e->Name();
      if (!name) continue;
      if (std::strcmp(name, "image") == 0)
        LoadImageElement(*registry, e);
      else if (std::strcmp(name, "imagelist") == 0)
        LoadImageListElement(*registry, e);
    }
    return true;
  });
}

}  // namespace Glint
