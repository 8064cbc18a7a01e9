/*
 * Creates folder chains and moves whole files between disk and memory. Both writers end in
 * WriteMarkedFile, which makes the parent folders, fills a temporary file beside the target and
 * renames it over the target as the last step. Folder creation splits a path into a root that
 * cannot be created and the pieces after it, then creates each level from the top down. The only
 * shared state is the counter behind the temporary names, which is incremented atomically so that
 * threads can write at the same time.
 */
#include "ZQFileUtil.h"

#include <string.h>

#include "kit/Guard.h"
#include "kit/Handles.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Takes the next non-empty piece starting at *at (separators before it skipped).
bool NextPiece(const wchar_t*& at, CWString& piece) {
  while (*at && IsSeparator(*at)) ++at;
  const wchar_t* start = at;
  while (*at && !IsSeparator(*at)) ++at;
  // Only separators were left, so there is no piece and the caller's loop ends. Doubled separators
  // add nothing: "a\\b" gives a, then b.
  if (at == start) return false;
  piece = CWString(start, static_cast<int>(at - start));
  return true;
}

// The part of the path that names no folder to create: drive, root, UNC share or device
// prefix. Returns the prefix (ending with '\' when it is a root) and moves *at past it.
CWString RootPrefix(const wchar_t*& at, std::vector<CWString>& prefixes) {
  CWString root;
  CWString piece;
  if (IsSeparator(at[0]) && IsSeparator(at[1])) {
    if ((at[2] == L'?' || at[2] == L'.') && IsSeparator(at[3])) {
      root = CWString(L"\\\\") + at[2] + L"\\";
      at += 4;
      if (_wcsnicmp(at, L"UNC", 3) == 0 && IsSeparator(at[3])) {
        root += L"UNC\\";
        at += 4;
        // Server and share are not folders that can be created, so they join the root unlisted:
        // for "\\?\UNC\srv\share\a" the first listed prefix is "\\?\UNC\srv\share\a\". A path with
        // fewer pieces just ends the loop early.
        for (int i = 0; i < 2 && NextPiece(at, piece); ++i) root += piece + L"\\";
        return root;
      }
      if (IsDriveLetter(at[0]) && at[1] == L':') {
        root += CWString(at, 2) + L"\\";
        at += 2;
        prefixes.push_back(root);
      }
      return root;
    }
    root = L"\\\\";
    at += 2;
    for (int i = 0; i < 2 && NextPiece(at, piece); ++i) root += piece + L"\\";
    return root;
  }
  if (IsSeparator(at[0])) {
    ++at;
    return CWString(L"\\");
  }
  if (IsDriveLetter(at[0]) && at[1] == L':') {
    // "C:a" is relative to the drive's current folder, so the root stays "C:" and the first prefix
    // is "C:a\". Adding a backslash would move it to the drive's root.
    root = CWString(at, 2);
    at += 2;
    if (IsSeparator(*at)) {
      root += L"\\";
      prefixes.push_back(root);  // fails harmlessly, as every existing level does
    }
    return root;
  }
  return root;
}

}  // namespace

std::vector<CWString> DirectoryPathPrefixes(const wchar_t* path) {
  std::vector<CWString> prefixes;
  if (!path || !*path) return prefixes;
  const wchar_t* at = path;
  CWString prefix = RootPrefix(at, prefixes);
  CWString piece;
  // Each piece counts as a folder, the last one too: "C:\a/b" gives "C:\", "C:\a\" and "C:\a\b\".
  // A caller holding a file path must therefore pass only its folder part.
  while (NextPiece(at, piece)) {
    prefix += piece + L"\\";
    prefixes.push_back(prefix);
  }
  return prefixes;
}

void CreateDirectoryPath(const wchar_t* path) {
  // Out of memory: the folders that exist stay; the caller's file operation then fails.
  kit::GuardedRun([&] {
    // CreateDirectoryW makes one level at a time, so parents have to come first. Its result is
    // ignored because levels that already exist fail as a matter of course.
    for (const CWString& prefix : DirectoryPathPrefixes(path)) CreateDirectoryW(prefix, nullptr);
  });
}

bool GetParentFolder(const wchar_t* path, CWString& folder) {
  if (!path || !*path) return false;
  const wchar_t* last = wcsrchr(path, L'\\');
  if (!last) {
    folder.Empty();
    return true;
  }
  // A path ending in a backslash names no file, so it is refused; "C:\a\b.txt" gives "C:\a\". Only
  // '\' is searched for here, while NextPiece also splits at '/'.
  if (last[1] == 0) return false;
  folder = CWString(path, static_cast<int>(last - path + 1));
  return true;
}

namespace {

// Writes every byte or reports failure.
bool WriteAll(HANDLE file, const BYTE* data, unsigned size) {
  const unsigned kChunk = 1u << 20;
  while (size) {
    DWORD part = size < kChunk ? size : kChunk;
    DWORD written = 0;
    // A short write counts as failure even when the call itself succeeds, so true means that all
    // the bytes were accepted.
    if (!WriteFile(file, data, part, &written, nullptr) || written != part) return false;
    data += part;
    size -= part;
  }
  return true;
}

// A new, empty file beside the target whose name no one else uses.
kit::CFileHandle CreateTempBeside(const CWString& path, CWString& tempPath) {
  static volatile LONG s_counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id separates processes and the counter separates threads and calls: process
    // 0x1a4 writing history.xml first tries "history.xml.~1a4-1.tmp".
    tempPath.Format(L"%s.~%lx-%lx.tmp", path.GetString(), GetCurrentProcessId(),
                    static_cast<unsigned long>(InterlockedIncrement(&s_counter)));
    kit::CFileHandle file(CreateFileW(tempPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    // CREATE_NEW refuses an existing file, so a leftover is never overwritten, and only that
    // collision is worth another name. Other errors, such as a missing folder, would repeat, so
    // the empty handle is returned at once.
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return kit::CFileHandle();
}

// FF FE and the bytes into a temporary file beside the target, which then replaces it.
bool WriteMarkedFile(const BYTE* data, unsigned size, const wchar_t* path) {
  if (!path || !*path) return false;
  return kit::Guarded(false, [&] {
    CWString target(path);
    CWString folder;
    if (GetParentFolder(target, folder)) CreateDirectoryPath(folder);

    CWString tempPath;
    kit::CFileHandle file = CreateTempBeside(target, tempPath);
    if (!file) return false;

    static const BYTE kMark[2] = {0xFF, 0xFE};
    // Size zero gives a file holding only the mark; a size with null data is a failure.
    bool ok =
        WriteAll(file.Get(), kMark, 2) && (size == 0 || (data && WriteAll(file.Get(), data, size)));
    // Flushed before the rename, so that a power loss cannot leave the target's name on a file
    // whose bytes never reached the disk.
    ok = ok && FlushFileBuffers(file.Get());
    // Close stands first in the expression so that it runs even after a failed write. The handle
    // was opened without delete sharing, so neither the move nor the delete below would work while
    // it is open.
    ok = file.Close() && ok;
    ok = ok && MoveFileExW(tempPath, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // The target has not been touched when an earlier step fails, so removing the temporary file
    // is all the cleanup needed.
    if (!ok) DeleteFileW(tempPath);
    return ok;
  });
}

}  // namespace

bool WriteUnicodeFile(IZVBuffer* bytes, const wchar_t* path) {
  if (!bytes) return false;
  return WriteMarkedFile(bytes->GetData(), bytes->GetSize(), path);
}

bool WriteUnicodeText(const CWString& text, const wchar_t* path) {
  if (text.IsEmpty()) return false;
  return WriteMarkedFile(reinterpret_cast<const BYTE*>(text.GetString()),
                         static_cast<unsigned>(text.GetLength()) * sizeof(wchar_t), path);
}

bool ReadFileToBuffer(const wchar_t* path, IZVBuffer* out) {
  if (!out || !path) return false;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size;
  // A nonzero high part means 4 GiB or more, which the buffer's unsigned size cannot express.
  if (!GetFileSizeEx(file.Get(), &size) || size.HighPart != 0) return false;
  unsigned total = size.LowPart;
  BYTE* data = out->Alloc(total);
  if (!data) return false;
  unsigned done = 0;
  while (done < total) {
    DWORD part = total - done < (1u << 24) ? total - done : (1u << 24);
    DWORD read = 0;
    // Reading zero bytes before total is reached means the file became shorter meanwhile; without
    // this test the loop would never end. The buffer has already been reallocated, so after false
    // its content is not usable.
    if (!ReadFile(file.Get(), data + done, part, &read, nullptr) || read == 0) return false;
    done += read;
  }
  return true;
}

CZVPtr<IZVBuffer> StringToBuffer(const CWString& text) {
  CZVPtr<IZVBuffer> buffer;
  if (text.IsEmpty()) return buffer;
  if (FAILED(buffer.CreateInstance(4)) || !buffer) {
    // Released so that each failure reaches the caller as a null pointer, the same result as for
    // an empty text.
    buffer.Release();
    return buffer;
  }
  unsigned units = static_cast<unsigned>(text.GetLength());
  BYTE* data = buffer->Alloc(units * 2);
  if (!data) {
    buffer.Release();
    return buffer;
  }
  const wchar_t* s = text.GetString();
  for (unsigned i = 0; i < units; ++i) {
    // Low byte first whatever the machine's order: U+4E2D is stored as 2D 4E.
    data[2 * i] = static_cast<BYTE>(s[i]);
    data[2 * i + 1] = static_cast<BYTE>(s[i] >> 8);
  }
  return buffer;
}
