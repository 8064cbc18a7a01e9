#pragma once
// Textures (picture files of the theme, decoded on first use) and images (named rectangles of
// a texture) of images.xml.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glint/Property.h"
#include "glint/Singleton.h"
#include "kit/Gdi.h"
#include "winlayer/ComRef.h"

namespace Gdiplus {
class Bitmap;
}  // namespace Gdiplus

namespace Glint {

class Texture : public PropertySet {
 public:
  explicit Texture(const char* backEnd);
  const std::string& BackEnd() const { return m_backEnd; }
  // Survives a reload of images.xml.
  bool Always() const { return m_always.Get(); }
  // Relative to the theme folder.
  std::string File() const { return m_file.Get(); }

  void InitProperties() override;
  virtual bool LoadTexture(const std::string& file, bool force) = 0;
  virtual HBITMAP GetNative() = 0;
  // Owned by the texture (cached per rectangle); null when the picture or the cut failed.
  virtual Gdiplus::Bitmap* GetSubBitmap(int x, int y, int w, int h) = 0;
  virtual RectT<int> GetTextureRect() = 0;
  virtual bool HasAlpha() = 0;

 private:
  std::string m_backEnd;
  BoolProperty m_always{"always", false};
  StringProperty m_file{"file"};
};

class TextureGdi : public Texture {
 public:
  TextureGdi();
  ~TextureGdi() override;
  bool LoadTexture(const std::string& file, bool force) override;
  HBITMAP GetNative() override;
  Gdiplus::Bitmap* GetSubBitmap(int x, int y, int w, int h) override;
  RectT<int> GetTextureRect() override;
  bool HasAlpha() override;
  // The BITMAP record of the loaded DIB (zeros before a load).
  const BITMAP& Description() const { return m_description; }

 private:
  void FreeCache();
  std::wstring FullPath() const;

  kit::CBitmap m_bitmap;
  void FreeBitmap();
  std::unique_ptr<Gdiplus::Bitmap> m_gdipBitmap;
  BITMAP m_description = {};
  // Not owning: the whole picture is m_gdipBitmap itself, the other cuts live in m_cuts.
  std::map<std::string, Gdiplus::Bitmap*> m_cache;
  std::vector<std::unique_ptr<Gdiplus::Bitmap>> m_cuts;
};

class Image : public PropertySet {
 public:
  Image();
  void InitProperties() override;
  std::string Id() const { return m_id.Get(); }
  int X() const { return m_x.Get(); }
  int Y() const { return m_y.Get(); }
  int W() const { return m_w.Get(); }
  int H() const { return m_h.Get(); }
  Texture* GetTexture() const { return m_texture; }
  void SetTexture(Texture* texture) { m_texture = texture; }
  // {x, y, x + w, y + h}; a zero w or h is first taken (and kept) from the texture's size.
  RectT<int> GetRect();

 private:
  StringProperty m_id{"id"};
  IntProperty m_x{"x", 0};
  IntProperty m_y{"y", 0};
  IntProperty m_w{"w", 0};
  IntProperty m_h{"h", 0};
  Texture* m_texture = nullptr;
};

class ImageRegistry : public Singleton<ImageRegistry> {
 public:
  ImageRegistry();
  ~ImageRegistry();
  Image* FindImage(const std::string& id) const;
  Texture* FindTexture(const std::string& file) const;
  // Unless the id is taken; false (image freed) otherwise.
  bool RegisterImage(std::unique_ptr<Image> image);
  // Unless the file is taken: then the registered texture is answered and `texture` freed.
  Texture* RegisterTexture(std::unique_ptr<Texture> texture);
  // Keeps a texture that some images cut from but that is not the one registered for its file.
  Texture* KeepUnregistered(std::unique_ptr<Texture> texture);
  // Frees every image, every unregistered texture and the textures not marked "always".
  void FreeForReload();
  size_t ImageCount() const { return m_images.size(); }
  size_t TextureCount() const { return m_textures.size(); }

 private:
  std::map<std::string, std::unique_ptr<Image>> m_images;
  std::map<std::string, std::unique_ptr<Texture>> m_textures;
  std::vector<std::unique_ptr<Texture>> m_unregistered;
};

Image* FindImage(const std::string& id);
// A TextureGdi when the configured texture back end is "GDI", else null.
std::unique_ptr<Texture> MakeTexture();
std::unique_ptr<Image> MakeImage();
// Answers whether the file was read.
bool LoadImagesXml(const std::wstring& path);

}  // namespace Glint
