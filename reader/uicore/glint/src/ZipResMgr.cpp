/*
 * Reads a theme zip into memory and answers look-ups by full path. ThemeZipReader::Open checks the
 * end record and the directory, and Extract then reads an entry's local header and unpacks its
 * data. LoadArchive runs the entries through it, turns their names into normalised paths under the
 * root and keeps the bytes after the reader is gone. SetRootPath must come first, because the root
 * is part of both the archive's path and the keys.
 */
#include "glint/ZipResMgr.h"
#include "kit/Guard.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <new>

namespace Glint {

namespace {

// Zip numbers are little-endian, so this one is stored as the bytes 50 4B 05 06, which begin with
// "PK".
const uint32_t kEndSignature = 0x06054b50;
const uint32_t kDirectorySignature = 0x02014b50;
const uint32_t kLocalSignature = 0x04034b50;
// These are the fixed parts of the records; names and other variable fields follow them.
const uint32_t kEndSize = 22;
const uint32_t kDirectoryEntrySize = 46;
const uint32_t kLocalHeaderSize = 30;

uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The casts come before the shifts because a top byte of 0x80 or more would not fit a signed int
// once shifted by 24.
uint32_t Read32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Reads all of size or fails. The size is compared with what remains after offset, so no sum can
// wrap. A size of zero succeeds without touching buffer.
bool ThemeZipReader::ReadAt(uint64_t offset, void* buffer, uint32_t size) {
  if (offset > m_fileSize || size > m_fileSize - offset) return false;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(m_file.Get(), to, nullptr, FILE_BEGIN)) return false;
  DWORD read = 0;
  if (size == 0) return true;
  return ::ReadFile(m_file.Get(), buffer, size, &read, nullptr) && read == size;
}

// m_entries points into m_directory, so the two are emptied together.
void ThemeZipReader::Close() {
  m_file.Reset();
  m_fileSize = 0;
  m_directory.clear();
  m_entries.clear();
}

bool ThemeZipReader::Open(const std::wstring& path) {
  Close();
  m_file.Reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_file) return false;
  LARGE_INTEGER size = {};
  // A file shorter than the end record would make the subtractions below wrap.
  if (!::GetFileSizeEx(m_file.Get(), &size) || size.QuadPart < kEndSize) return Close(), false;
  m_fileSize = static_cast<uint64_t>(size.QuadPart);
  // The end record is not searched for: an archive with a comment is not one of ours.
  if (!ReadAt(m_fileSize - kEndSize, m_endRecord, kEndSize) || Read32(m_endRecord) != kEndSignature)
    return Close(), false;
  uint32_t count = Read16(m_endRecord + 8);
  uint32_t directorySize = Read32(m_endRecord + 12);
  if (count > kMaxEntries || directorySize > m_fileSize - kEndSize ||
      directorySize > kMaxDirectorySize)
    return Close(), false;
  m_directory.resize(directorySize);
  // The directory is found by counting back from the end record: in a file of 1000 bytes with a
  // directory of 100, it starts at 1000 - 22 - 100 = 878.
  if (!ReadAt(m_fileSize - kEndSize - directorySize, m_directory.data(), directorySize))
    return Close(), false;
  uint32_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The length check below keeps at from passing directorySize, so this subtraction cannot wrap.
    if (directorySize - at < kDirectoryEntrySize) return Close(), false;
    const unsigned char* entry = m_directory.data() + at;
    if (Read32(entry) != kDirectorySignature) return Close(), false;
    uint32_t length =
        kDirectoryEntrySize + Read16(entry + 28) + Read16(entry + 30) + Read16(entry + 32);
    if (length > directorySize - at) return Close(), false;
    // The entry points into m_directory, which must not be resized while m_entries is in use.
    m_entries.push_back(entry);
    at += length;
  }
  return true;
}

// The directory supplies only the offset; sizes, method and name come from the local header. On
// false, out may be partly filled and must not be used.
bool ThemeZipReader::Extract(uint32_t index, ZipResEntry* out) {
  if (index >= m_entries.size() || !out) return false;
  uint64_t offset = Read32(m_entries[index] + 42);
  unsigned char header[kLocalHeaderSize];
  if (!ReadAt(offset, header, kLocalHeaderSize) || Read32(header) != kLocalSignature) return false;
  uint16_t flags = Read16(header + 6);
  uint16_t method = Read16(header + 8);
  uint32_t packedSize = Read32(header + 18);
  uint32_t size = Read32(header + 22);
  uint32_t nameLength = Read16(header + 26);
  uint32_t extraLength = Read16(header + 28);
  // Bit 0 marks an encrypted entry. Of the methods, 0 is stored and 8 is deflate.
  if (flags & 1) return false;
  if (method != 0 && method != 8) return false;
  // Sizes come from the file: they must fit in it, and under the cap, before anything is made.
  uint64_t dataOffset = offset + kLocalHeaderSize + nameLength + extraLength;
  if (dataOffset > m_fileSize || packedSize > m_fileSize - dataOffset) return false;
  if (size > kMaxEntrySize) return false;
  // A stored entry hands over the packed buffer as its data, so the announced size must be that
  // buffer's length.
  if (method == 0 && packedSize != size) return false;

  std::unique_ptr<char[]> nameAndExtra(new (std::nothrow) char[nameLength + extraLength + 1]);
  std::unique_ptr<unsigned char[]> packed(new (std::nothrow) unsigned char[packedSize + 1]);
  if (!nameAndExtra || !packed) return false;
  if (!ReadAt(offset + kLocalHeaderSize, nameAndExtra.get(), nameLength + extraLength) ||
      !ReadAt(dataOffset, packed.get(), packedSize))
    return false;

  std::unique_ptr<unsigned char[]> data;
  if (method == 0) {
    data = std::move(packed);
  } else {
    data.reset(new (std::nothrow) unsigned char[size + 1]);
    if (!data) return false;
    z_stream stream = {};
    // The negative window size selects raw deflate data, as zip entries carry no zlib header.
    if (inflateInit2(&stream, -15) != Z_OK) return false;
    stream.next_in = packed.get();
    stream.avail_in = packedSize;
    stream.next_out = data.get();
    // Output is limited to the announced size, so an entry that inflates to more cannot write past
    // the buffer; it fails the check after inflate instead.
    stream.avail_out = size;
    int result = inflate(&stream, Z_FINISH);
    uLong produced = stream.total_out;
    inflateEnd(&stream);
    // Only a whole stream of exactly the announced size is taken.
    if (result != Z_STREAM_END || produced != size) return false;
  }
  out->data = std::move(data);
  out->size = size;
  out->name.reset(new (std::nothrow) char[nameLength + 1]);
  if (!out->name) return false;
  std::memcpy(out->name.get(), nameAndExtra.get(), nameLength);
  out->name[nameLength] = 0;
  out->nameLength = nameLength;
  return true;
}

ZipResMgr::ZipResMgr() { SetInstance(this); }

ZipResMgr::~ZipResMgr() { ClearInstance(this); }

void ZipResMgr::SetRootPath(const std::wstring& folder) { m_root = folder + L"\\"; }

// Works on the text alone and never asks the disk. In "a\..\..\b" the first ".." removes a, the
// second finds nothing to remove and is kept, giving "..\b".
std::wstring ZipResMgr::NormalizePath(const std::wstring& path) {
  std::wstring text = path;
  for (wchar_t& c : text)
    if (c == L'/') c = L'\\';
  // A network path keeps its leading pair of backslashes.
  std::wstring prefix =
      text.compare(0, 2, L"\\\\") == 0 ? L"\\\\" : (text.compare(0, 1, L"\\") == 0 ? L"\\" : L"");
  std::vector<std::wstring> segments;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find(L'\\', from);
    if (end == std::wstring::npos) end = text.size();
    std::wstring segment = text.substr(from, end - from);
    if (segment.empty() || segment == L".") {
    } else if (segment == L"..") {
      // A kept ".." is not removed by the next one, so "..\..\a" still climbs twice.
      if (!segments.empty() && segments.back() != L"..")
        segments.pop_back();
      else
        segments.push_back(segment);
    } else {
      segments.push_back(segment);
    }
    from = end + 1;
  }
  std::wstring out = prefix;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += L'\\';
    out += segments[i];
  }
  return out;
}

bool ZipResMgr::LoadArchive(const std::wstring& fileName) {
  // Out of memory on a damaged or huge file is a failed load, never an exception.
  return kit::Guarded(false, [&] {
    // Loading works once per manager. An attempt that kept no entries can be repeated.
    if (!m_entries.empty()) return false;
    ThemeZipReader reader;
    if (!reader.Open(m_root + fileName)) return false;
    std::wstring root = NormalizePath(m_root);
    for (uint32_t i = 0; i < reader.Count(); ++i) {
      auto entry = std::make_unique<ZipResEntry>();
      // A refused entry is skipped alone; the load succeeds if at least one other is kept.
      if (!reader.Extract(i, entry.get())) continue;
      if (entry->nameLength == 0 || entry->nameLength > INT_MAX) continue;
      int length = static_cast<int>(entry->nameLength);
      int units = ::MultiByteToWideChar(CP_OEMCP, 0, entry->name.get(), length, nullptr, 0);
      // The limit applies to the converted name, before the string for it is made.
      if (units <= 0 || units > ThemeZipReader::kMaxNameUnits) continue;
      std::wstring name(units, L'\0');
      ::MultiByteToWideChar(CP_OEMCP, 0, entry->name.get(), length, &name[0], units);
      // A name that climbs out of the themes root would stand for a file outside the theme.
      std::wstring relative = NormalizePath(name);
      // Normalising leaves any climbing steps at the front, so testing the start of the name is
      // enough.
      if (relative.empty() || relative[0] == L'\\' || relative.compare(0, 2, L"..") == 0 ||
          relative.find(L':') != std::wstring::npos)
        continue;
      std::wstring key = root;
      // Normalising dropped the root's trailing backslash: "C:\t\" became "C:\t", and
      // "default/a.xml" gets the key "C:\t\default\a.xml".
      if (!key.empty() && key.back() != L'\\') key += L'\\';
      key += relative;
      // When two names give the same key, emplace keeps the first and the later entry is dropped.
      m_entries.emplace(std::move(key), std::move(entry));
    }
    return !m_entries.empty();
  });
}

// The entry still belongs to the manager. Slashes and dot steps in the path may differ from the
// key, but letter case must match.
const ZipResEntry* ZipResMgr::Find(const std::wstring& path) const {
  if (m_entries.empty()) return nullptr;
  auto found = m_entries.find(NormalizePath(path));
  return found == m_entries.end() ? nullptr : found->second.get();
}

}  // namespace Glint
