/*
 * Finds the sample novel next to the executable, or generates and writes it there on first use;
 * the path comes back even if writing fails.
 */
#include "zvtextgen/SampleBook.h"

#include <windows.h>

#include "kit/Handles.h"
#include "zvtextgen/NovelText.h"

namespace zvtextgen {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.rfind(L'\\'));
}

std::wstring SampleBookBesideProgram() {
  const std::wstring path = ProgramFolder() + L"\\sample-novel.txt";
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  Options o;
  o.targetBytes = 2u << 20;
  const Book book = Generate(o);
  std::string bytes;
  // A failed ToGbk leaves bytes empty, so the UTF-8 version is built afresh with its mark in
  // front.
  if (!ToGbk(book.text, bytes)) bytes = "\xEF\xBB\xBF" + ToUtf8(book.text);
  kit::CFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  return path;
}

}  // namespace zvtextgen
