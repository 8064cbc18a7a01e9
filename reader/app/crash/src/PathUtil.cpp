/*
 * Splits a path into folder, title and lower-case extension by text alone, without touching the
 * disk. The document-type checks all go through this split and compare just the extension, so a
 * path the split refuses counts as no known type.
 */
#include "app/PathUtil.h"

#include <windows.h>

namespace {

bool ExtensionOf(const wchar_t* path, CWString& extension) {
  return SplitPath(path, nullptr, nullptr, &extension);
}

}  // namespace

bool SplitPath(const wchar_t* path, CWString* folder, CWString* title, CWString* extension) {
  if (!path) return false;
  const CWString text(path);
  // Only a backslash separates folders; a forward slash stays part of the name.
  const int slash = text.ReverseFind(L'\\');
  const CWString name = slash < 0 ? text : text.Mid(slash + 1);
  if (name.IsEmpty()) return false;
  const int dot = name.ReverseFind(L'.');
  // A bare ".pdf" is refused as a name without a title, while ".a.pdf" passes because its last dot
  // is at 2.
  if (name[0] == L'.' && name.GetLength() > 1 && dot == 0) return false;
  if (folder) {
    CWString before = slash < 0 ? CWString() : text.Left(slash);
    while (!before.IsEmpty() && before[before.GetLength() - 1] == L'\\')
      before = before.Left(before.GetLength() - 1);
    *folder = before;
  }
  if (title) {
    CWString stem = dot < 0 ? name : name.Left(dot);
    // Dots left before the extension go too: "a..txt" gives title "a" and extension "txt".
    if (dot >= 0) {
      while (!stem.IsEmpty() && stem[stem.GetLength() - 1] == L'.')
        stem = stem.Left(stem.GetLength() - 1);
    }
    *title = stem;
  }
  if (extension) {
    CWString ext = dot < 0 ? CWString() : name.Mid(dot + 1);
    ext.MakeLower();
    *extension = ext;
  }
  return true;
}

bool IsPdfPath(const wchar_t* path) {
  CWString ext;
  return ExtensionOf(path, ext) && ext.CompareNoCase(L"pdf") == 0;
}

bool IsTxtPath(const wchar_t* path) {
  CWString ext;
  return ExtensionOf(path, ext) && ext.CompareNoCase(L"txt") == 0;
}

bool IsSupportedDocument(const wchar_t* path) {
  static const wchar_t* const kKinds[] = {L"doc", L"docx", L"ppt", L"pptx",
                                          L"txt", L"pdf",  L"epub", L"chm"};
  CWString ext;
  if (!ExtensionOf(path, ext)) return false;
  for (const wchar_t* kind : kKinds) {
    if (ext.CompareNoCase(kind) == 0) return true;
  }
  return false;
}
