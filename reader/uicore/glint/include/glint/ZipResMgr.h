#pragma once
// The theme archive: a zip beside the theme folder, inflated wholly at start-up. Every theme
// file is asked for here first (by full path), then read from disk.
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "glint/Singleton.h"
#include "kit/Handles.h"

namespace Glint {

// One inflated archive entry; users read data and size only.
struct ZipResEntry {
  std::unique_ptr<unsigned char[]> data;
  uint32_t size = 0;
  std::unique_ptr<char[]> name;  // the bytes that follow the local header
  uint32_t nameLength = 0;
};

// Reads a zip whose central directory ends where its 22-byte end record begins.
class ThemeZipReader {
 public:
  static const uint32_t kMaxEntries = 1000;
  // A central directory of 1000 entries with long names is far below this.
  static const uint32_t kMaxDirectorySize = 16u << 20;
  // No entry inflates to more than this.
  static const uint32_t kMaxEntrySize = 64u << 20;
  // Entry names longer than this (in UTF-16 units) are skipped.
  static const int kMaxNameUnits = 260;

  bool Open(const std::wstring& path);
  void Close();
  uint32_t Count() const { return static_cast<uint32_t>(m_entries.size()); }
  // False for a refused entry (out of range, unreadable, encrypted, unknown method, sizes that
  // do not fit the file or the cap, failed inflate).
  bool Extract(uint32_t index, ZipResEntry* out);

 private:
  bool ReadAt(uint64_t offset, void* buffer, uint32_t size);

  kit::CFileHandle m_file;
  uint64_t m_fileSize = 0;
  unsigned char m_endRecord[22] = {};
  std::vector<unsigned char> m_directory;
  std::vector<const unsigned char*> m_entries;
};

class ZipResMgr : public Singleton<ZipResMgr> {
 public:
  ZipResMgr();
  ~ZipResMgr();
  ZipResMgr(const ZipResMgr&) = delete;
  ZipResMgr& operator=(const ZipResMgr&) = delete;

  // Stores the folder with a backslash appended.
  void SetRootPath(const std::wstring& folder);
  const std::wstring& RootPath() const { return m_root; }
  // Loads root + file name once; false when nothing was loaded.
  bool LoadArchive(const std::wstring& fileName);
  const ZipResEntry* Find(const std::wstring& path) const;
  size_t EntryCount() const { return m_entries.size(); }

  // "/" read as "\", empty and "." segments dropped, ".." taking back the segment before it.
  static std::wstring NormalizePath(const std::wstring& path);

 private:
  std::map<std::wstring, std::unique_ptr<ZipResEntry>> m_entries;
  std::wstring m_root;
};

}  // namespace Glint
