#pragma once
// The process-wide cache of pictures loaded by name from the theme (archive first, then the
// theme directory): animated images of gif skins, the strips of the core's sprite effect.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <map>
#include <memory>
#include <string>

#include "winlayer/ComRef.h"

class BkPngPool {
 public:
  // Built on first use (starting GDI+ for itself), destroyed at process exit.
  static BkPngPool& Instance();
  ~BkPngPool();
  BkPngPool(const BkPngPool&) = delete;
  BkPngPool& operator=(const BkPngPool&) = delete;

  // The cached image of that name (a path relative to the theme directory), loaded by
  // LoadPngPoolImage on first use. An image object is cached even when GDI+ cannot decode it
  // (it then draws nothing). Null while the theme directory is empty, or when nothing of that
  // name exists.
  Gdiplus::Image* GetPngPoolImage(const std::wstring& name);
  // The same cache, loading from the bytes of the archive entry or the file.
  Gdiplus::Image* GetPngPoolImageFromBytes(const std::wstring& name);
  // Convenience for 8-bit (UTF-8) names, as layout attributes give them.
  Gdiplus::Image* GetPngPoolImage(const char* name);
  Gdiplus::Image* GetPngPoolImageFromBytes(const char* name);

  // Takes an image under a name (pictures drawn in code, tests).
  void Put(const std::wstring& name, std::unique_ptr<Gdiplus::Image> image);
  // Deletes every cached image; GDI+ stays started.
  void Clear();
  // Deletes every cached image and shuts the pool's GDI+ down; harmless when repeated. A later
  // load starts GDI+ again.
  void Shutdown();
  size_t Count() const { return m_images.size(); }

 private:
  BkPngPool();
  struct Entry {
    // The stream (over the picture's bytes) outlives the image decoded from it: members go
    // in reverse order.
    wl::CComRef<IStream> stream;
    std::unique_ptr<Gdiplus::Image> image;
  };
  bool EnsureStarted();
  Gdiplus::Image* Store(const std::wstring& name, Entry entry);
  std::map<std::wstring, Entry> m_images;
  ULONG_PTR m_token = 0;
};

// A new image from the file, not cached, owned by the caller; null when the file cannot be
// opened. GDI+ must be running.
std::unique_ptr<Gdiplus::Image> LoadImageFile(const std::wstring& path);
