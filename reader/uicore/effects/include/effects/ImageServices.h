#pragma once
// Stand-ins of the controls layer's image services the effects draw with: the process-wide
// image cache and the stretched part copy. The controls layer brings the real ones.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <map>
#include <memory>
#include <string>

class BkPngPool {
 public:
  static BkPngPool& Instance();
  // The cached image of that name, else loaded from the theme archive or the image folder;
  // null when it cannot be.
  Gdiplus::Image* Get(const char* name);
  // Takes an image (tests, pictures drawn in code).
  void Put(const std::string& name, std::unique_ptr<Gdiplus::Image> image);
  void SetFolder(const std::wstring& folder) { m_folder = folder; }
  void Clear() { m_images.clear(); }

 private:
  BkPngPool() = default;
  std::map<std::string, std::unique_ptr<Gdiplus::Image>> m_images;
  std::wstring m_folder;
};

// Draws a source rectangle of the image into a destination rectangle: nearest neighbour,
// half-pixel offset, flip-tiled wrapping.
void StretchImagePart(Gdiplus::Image* image, Gdiplus::Graphics* graphics, int x, int y, int width,
                      int height, int srcX, int srcY, int srcWidth, int srcHeight);
