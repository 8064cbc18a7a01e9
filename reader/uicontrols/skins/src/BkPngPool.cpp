/*
 * Loads theme pictures by name and keeps each one in a map until it is replaced, cleared or shut
 * down. A lookup tries the map, then makes sure GDI+ runs, then tries the archive and, failing
 * that, the disk; Store puts the result in the map. Callers get raw pointers that the map owns, so
 * Put under the same name, Clear and Shutdown leave earlier pointers dangling. Nothing here locks
 * the map or the GDI+ token.
 */
#include "ctl/BkPngPool.h"

#include <shlwapi.h>

#include <vector>

#include "ctl/ThemeResources.h"
#include "glint/Utils.h"
#include "glint/ZipResMgr.h"
#include "kit/Handles.h"

namespace {

const Glint::ZipResEntry* FindInArchive(const std::wstring& path) {
  Glint::ZipResMgr* archive = Glint::ZipResMgr::Instance();
  return archive ? archive->Find(path) : nullptr;
}

// The whole file in one read; empty when it cannot be opened, is empty or is short.
std::vector<unsigned char> ReadWholeFile(const std::wstring& path) {
  std::vector<unsigned char> bytes;
  kit::CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return bytes;
  LARGE_INTEGER size{};
  // Accepts 1 byte up to 256 MB inclusive (268435456), so the size fits the DWORD that ReadFile
  // takes.
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart <= 0 || size.QuadPart > (256 << 20))
    return bytes;
  bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
      read != bytes.size())
    bytes.clear();
  return bytes;
}

// A stream over its own copy of the bytes, so that it lives as long as the image needs it.
wl::CComRef<IStream> StreamOver(const unsigned char* data, size_t size) {
  wl::CComRef<IStream> stream;
  // The new stream already carries one reference for the caller, hence Attach. Empty data leaves
  // the result null, which the loaders treat as a failed load.
  if (data && size > 0 && size <= 0x7FFFFFFF)
    stream.Attach(::SHCreateMemStream(data, static_cast<UINT>(size)));
  return stream;
}

}  // namespace

BkPngPool& BkPngPool::Instance() {
  static BkPngPool pool;
  return pool;
}

// A failed start is not reported here; the token stays 0 and the next load tries again.
BkPngPool::BkPngPool() { EnsureStarted(); }

BkPngPool::~BkPngPool() { Shutdown(); }

bool BkPngPool::EnsureStarted() {
  if (m_token) return true;
  Gdiplus::GdiplusStartupInput input;  // version 1, no options
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
  m_token = token;
  return true;
}

void BkPngPool::Clear() { m_images.clear(); }

void BkPngPool::Shutdown() {
  if (!m_token) return;
  // GDI+ objects must be deleted before GdiplusShutdown, so the map is emptied first.
  m_images.clear();
  Gdiplus::GdiplusShutdown(m_token);
  m_token = 0;
}

Gdiplus::Image* BkPngPool::Store(const std::wstring& name, Entry entry) {
  Entry& stored = m_images[name];
  // Moving the entry assigns the stream before the image, so a replaced image would briefly
  // outlive the stream it decodes from. Deleting it first keeps the order right.
  stored.image.reset();
  stored = std::move(entry);
  return stored.image.get();
}

void BkPngPool::Put(const std::wstring& name, std::unique_ptr<Gdiplus::Image> image) {
  if (!image) return;
  Entry entry;
  entry.image = std::move(image);
  Store(name, std::move(entry));
}

Gdiplus::Image* BkPngPool::GetPngPoolImage(const std::wstring& name) {
  if (name.empty()) return nullptr;
  auto it = m_images.find(name);
  // The key is the name, not the full path, so a picture cached under one theme directory is still
  // returned after the directory changes, until Clear.
  if (it != m_images.end()) return it->second.image.get();
  if (GetThemeDirectory().empty() || !EnsureStarted()) return nullptr;
  // The archive holds its files under the theme path joined with the name, as the XML layer
  // asks for them.
  std::wstring path = ThemePath(name);
  Entry entry;
  if (const Glint::ZipResEntry* found = FindInArchive(path)) {
    entry.stream = StreamOver(found->data.get(), found->size);
    // An empty archive entry ends the lookup; the disk is not tried.
    if (!entry.stream) return nullptr;
    entry.image.reset(new Gdiplus::Image(entry.stream.Get()));
  } else {
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
    // GDI+ keeps the file open while this image lives; the FromBytes variant closes it after
    // reading.
    entry.image.reset(new Gdiplus::Image(path.c_str()));
  }
  // Kept even when GDI+ could not decode it: such an image draws nothing.
  return Store(name, std::move(entry));
}

Gdiplus::Image* BkPngPool::GetPngPoolImageFromBytes(const std::wstring& name) {
  if (name.empty()) return nullptr;
  auto it = m_images.find(name);
  if (it != m_images.end()) return it->second.image.get();
  if (GetThemeDirectory().empty() || !EnsureStarted()) return nullptr;
  std::wstring path = ThemePath(name);
  Entry entry;
  if (const Glint::ZipResEntry* found = FindInArchive(path)) {
    entry.stream = StreamOver(found->data.get(), found->size);
  } else {
    std::vector<unsigned char> bytes = ReadWholeFile(path);
    entry.stream = StreamOver(bytes.data(), bytes.size());
  }
  if (!entry.stream) return nullptr;
  entry.image.reset(new Gdiplus::Image(entry.stream.Get()));
  return Store(name, std::move(entry));
}

Gdiplus::Image* BkPngPool::GetPngPoolImage(const char* name) {
  return name ? GetPngPoolImage(Glint::Utf8ToWide(name)) : nullptr;
}

Gdiplus::Image* BkPngPool::GetPngPoolImageFromBytes(const char* name) {
  return name ? GetPngPoolImageFromBytes(Glint::Utf8ToWide(name)) : nullptr;
}

std::unique_ptr<Gdiplus::Image> LoadImageFile(const std::wstring& path) {
  if (path.empty() || ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return nullptr;
  return std::unique_ptr<Gdiplus::Image>(new Gdiplus::Image(path.c_str()));
}
