/*
 * Turns a CF_HDROP block, a DROPFILES header followed by zero-terminated names and a closing empty
 * name, into wide strings added to the caller's list. ReadDropFiles locks a global handle and
 * passes its pointer and size to ParseDropFiles, which checks the header and lets SplitNames read
 * wide or 8-bit names as fWide says. Names gather in a local list first, so a malformed block
 * leaves the caller's list unchanged.
 */
#include "ctl/DropFiles.h"

#include <shlobj.h>

#include <cstring>
#include <string>

#include "kit/Global.h"

namespace {

// The names of a list of `unit`-byte characters from `begin` to the end of the block; false
// when the terminating empty name is missing.
template <class Char>
bool SplitNames(const unsigned char* begin, size_t bytes, BkFileList* names) {
  size_t count = bytes / sizeof(Char);
  std::basic_string<Char> current;
  for (size_t i = 0; i < count; ++i) {
    Char c;
    // Copied bytewise because pFiles may place the list at an odd address.
    std::memcpy(&c, begin + i * sizeof(Char), sizeof(Char));
    if (c != 0) {
      current += c;
      continue;
    }
    // In "a", 0, "b", 0, 0 the third zero meets an empty name and ends the list.
    if (current.empty()) return true;
    if constexpr (sizeof(Char) == sizeof(wchar_t)) {
      names->push_back(current);
    } else {
      int n = ::MultiByteToWideChar(CP_ACP, 0, current.data(), static_cast<int>(current.size()),
                                    nullptr, 0);
      std::wstring wide(n > 0 ? n : 0, L'\0');
      if (n > 0)
        ::MultiByteToWideChar(CP_ACP, 0, current.data(), static_cast<int>(current.size()),
                              &wide[0], n);
      names->push_back(wide);
    }
    current.clear();
  }
  return false;
}

}  // namespace

bool ParseDropFiles(const void* block, size_t size, BkFileList* out) {
  if (!block || !out || size < sizeof(DROPFILES)) return false;
  DROPFILES header;
  std::memcpy(&header, block, sizeof(header));
  // Checked before the subtraction below, so bytes is at least 1 and can't wrap around.
  if (header.pFiles < sizeof(DROPFILES) || header.pFiles >= size) return false;
  const unsigned char* list = static_cast<const unsigned char*>(block) + header.pFiles;
  size_t bytes = size - header.pFiles;
  BkFileList names;
  bool ok = header.fWide ? SplitNames<wchar_t>(list, bytes, &names)
                         : SplitNames<char>(list, bytes, &names);
  if (!ok) return false;
  out->insert(out->end(), names.begin(), names.end());
  return true;
}

bool ReadDropFiles(HGLOBAL handle, BkFileList* out) {
  kit::CGlobalLock lock(handle);
  return ParseDropFiles(lock.Get(), lock.Size(), out);
}
