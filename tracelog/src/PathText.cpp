/*
 * Turns configured path text into usable paths and creates the folders they need. Macro expansion
 * resolves environment variables first, then cuts the device's current path and the program's path
 * into parts and substitutes them one macro after another. The splitting helpers accept both "\"
 * and "/". Nothing is kept between calls.
 */
#include "PathText.h"

#include "SelfLog.h"
#include "TimeText.h"

namespace {

// The search resumes behind the inserted value, so a value that contains its own macro is not
// expanded again and the loop ends.
void ReplaceAll(std::wstring& text, const wchar_t* macro, const std::wstring& value) {
  const size_t len = wcslen(macro);
  for (size_t pos = text.find(macro); pos != std::wstring::npos;
       pos = text.find(macro, pos + value.size()))
    text.replace(pos, len, value);
}

struct PathParts {
  std::wstring folder;     // drive and folder with the closing separator
  std::wstring name;       // file name without extension
  std::wstring extension;  // with its dot
};

// "c:\logs\a.b.txt" gives "c:\logs\", "a.b" and ".txt"; joined, the parts give the path again.
PathParts SplitPath(const std::wstring& path) {
  PathParts parts;
  size_t slash = path.find_last_of(L"\\/");
  size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
  // A drive without a separator ("c:x.log") keeps its colon in the folder part.
  if (slash == std::wstring::npos && path.size() >= 2 && path[1] == L':') nameStart = 2;
  parts.folder = path.substr(0, nameStart);
  std::wstring file = path.substr(nameStart);
  size_t dot = file.find_last_of(L'.');
  if (dot == std::wstring::npos) {
    parts.name = file;
  } else {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  return parts;
}

}  // namespace

std::wstring ExpandEnvironment(const std::wstring& text, size_t maxChars) {
  wchar_t buf[1024];
  DWORD n = ExpandEnvironmentStringsW(text.c_str(), buf, ARRAYSIZE(buf));
  // n counts the terminator.
  if (n == 0 || n > ARRAYSIZE(buf) || n - 1 > maxChars) return text;
  return std::wstring(buf, n - 1);
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &path[0], (DWORD)path.size());
    if (n == 0) return std::wstring();
    // A truncated result returns the full buffer size, so only a smaller n is a whole path;
    // otherwise the buffer doubles (260, 520, 1040).
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::wstring ExpandPathMacros(const std::wstring& text, const std::wstring& currentPath) {
  std::wstring out = ExpandEnvironment(text);
  if (out.find(L"${") == std::wstring::npos) return out;
  PathParts cur = SplitPath(currentPath);
  PathParts prog = SplitPath(ProgramPath());
  // One clock reading serves ${T}, ${DATE} and ${TIME}, so they agree even across midnight.
  SYSTEMTIME now = LocalTimeNow();
  // Order matters: later replacements also search the values inserted here, so a ${PID} within the
  // current folder's name is expanded too.
  ReplaceAll(out, L"${CP}", cur.folder);
  ReplaceAll(out, L"${CF}", cur.name);
  ReplaceAll(out, L"${CE}", cur.extension);
  ReplaceAll(out, L"${PP}", prog.folder);
  ReplaceAll(out, L"${PF}", prog.name);
  ReplaceAll(out, L"${PE}", prog.extension);
  ReplaceAll(out, L"${PID}", Format(L"%u", GetCurrentProcessId()));
  ReplaceAll(out, L"${T}",
             Format(L"%04u%02u%02u%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                    now.wMinute, now.wSecond));
  ReplaceAll(out, L"${DATE}", Format(L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay));
  ReplaceAll(out, L"${TIME}", Format(L"%02u%02u%02u", now.wHour, now.wMinute, now.wSecond));
  return out;
}

std::wstring FolderOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool CreateFolderTree(const std::wstring& folder) {
  if (folder.empty()) return false;
  DWORD attr = GetFileAttributesW(folder.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES) return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::wstring parent = FolderOf(folder);
  // Stop at a drive ("c:") or a share root, which cannot be created.
  if (!parent.empty() && parent != folder && !(parent.size() == 2 && parent[1] == L':'))
    CreateFolderTree(parent);
  // The parent's result is not checked, because this call fails anyway when the parent is missing.
  // "Already exists" counts as success, as when another thread creates the folder after the check
  // above.
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
