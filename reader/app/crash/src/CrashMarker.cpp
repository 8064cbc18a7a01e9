/*
 * Keeps a ready-made UTF-16 text of the open documents, so that writing it during a crash needs no
 * allocation. Arm opens the file, SetDocuments prepares the text in the buffer not in use and
 * publishes it, and Write puts the published one on disk. At the next start TakeCrashMarker reads
 * the file, deletes it and accepts it only if its first line matches.
 */
#include "app/CrashMarker.h"

#include <cstring>

const wchar_t kCrashMarkerFirstLine[] = L"FolianVesp closed unexpectedly";

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;

}  // namespace

// The path is kept only after the file opens, so Disarm deletes nothing that this object did not
// create.
bool CrashMarker::Arm(const wchar_t* path) {
  Disarm();
  if (!path || !*path) return false;
  // Others may read it (the next start of a hand-over looks at nothing here, but a tool may).
  m_file.Reset(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!m_file) return false;
  m_path = path;
  return true;
}

void CrashMarker::Disarm() {
  if (!m_file) return;
  // Closed before the delete, so that the name is not left pending on our own handle.
  m_file.Reset();
  DeleteFileW(m_path);
  m_path = CWString();
}

// Calls must not overlap, since two at once would fill the same spare buffer.
void CrashMarker::SetDocuments(const std::vector<CWString>& paths) {
  const LONG next = 1 - m_published;
  wchar_t* text = m_text[next];
  int length = 0;
  text[length++] = kByteOrderMark;
  const int first = static_cast<int>(wcslen(kCrashMarkerFirstLine));
  std::memcpy(text + length, kCrashMarkerFirstLine, first * sizeof(wchar_t));
  length += first;
  text[length++] = L'\r';
  text[length++] = L'\n';
  for (const CWString& path : paths) {
    const int n = path.GetLength();
    // The mark, first line and line break take 33 characters, so a first path may have up to
    // 39965. A path too long is skipped, and a shorter one after it can still fit.
    if (n == 0 || length + n + 2 > kChars) continue;
    std::memcpy(text + length, path.GetString(), n * sizeof(wchar_t));
    length += n;
    text[length++] = L'\r';
    text[length++] = L'\n';
  }
  // The length is stored before the index is switched, so a crash in between still finds the older
  // text complete.
  m_length[next] = length;
  InterlockedExchange(&m_published, next);
}

bool CrashMarker::Write() {
  if (!m_file) return false;
  const LONG current = m_published;
  const wchar_t* text = m_text[current];
  int length = m_length[current];
  // No documents were ever named: the first line alone.
  wchar_t bare[64];
  if (length == 0) {
    bare[0] = kByteOrderMark;
    const int first = static_cast<int>(wcslen(kCrashMarkerFirstLine));
    std::memcpy(bare + 1, kCrashMarkerFirstLine, first * sizeof(wchar_t));
    bare[first + 1] = L'\r';
    bare[first + 2] = L'\n';
    text = bare;
    length = first + 3;
  }
  // Starting at 0 and cutting the end afterwards keeps a second, shorter write from leaving old
  // names behind.
  SetFilePointer(m_file.Get(), 0, nullptr, FILE_BEGIN);
  DWORD written = 0;
  const BOOL ok = WriteFile(m_file.Get(), text, static_cast<DWORD>(length * sizeof(wchar_t)), &written, nullptr);
  SetEndOfFile(m_file.Get());
  FlushFileBuffers(m_file.Get());
  return ok && written == length * sizeof(wchar_t);
}

bool TakeCrashMarker(const wchar_t* path, std::vector<CWString>* documents) {
  if (documents) documents->clear();
  if (!path || !*path) return false;
  std::vector<wchar_t> text;
  {
    // Sharing leaves out writing, so the open fails while a run still holds its marker, and that
    // file stays.
    kit::CFileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size = {};
    // A marker is small; anything larger is not one.
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0 &&
        size.QuadPart <= static_cast<LONGLONG>(CrashMarker::kChars * sizeof(wchar_t))) {
      text.resize(static_cast<size_t>(size.QuadPart) / sizeof(wchar_t));
      DWORD got = 0;
      if (!ReadFile(file.Get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &got,
                    nullptr))
        got = 0;
      text.resize(got / sizeof(wchar_t));
    }
  }
  // Reached for empty, oversized and unreadable files too, once the handle above is closed.
  DeleteFileW(path);
  size_t at = !text.empty() && text[0] == kByteOrderMark ? 1 : 0;
  std::vector<CWString> lines;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && text[end] != L'\r' && text[end] != L'\n') ++end;
    // The gap between "\r" and "\n" is an empty line and is dropped.
    if (end > at) lines.push_back(CWString(text.data() + at, static_cast<int>(end - at)));
    at = end + 1;
  }
  if (lines.empty() || lines[0] != kCrashMarkerFirstLine) return false;
  if (documents) documents->assign(lines.begin() + 1, lines.end());
  return true;
}
