/*
 * Chooses the engine category from the path text alone: CategoryOfPath compares PathExtension's
 * lower-cased result, so C:\a\B.PDF goes to the PDF engine and b.pdf.txt to the text engine.
 */
#include "EngineCategory.h"

CWString PathExtension(const CWString& path) {
  const int slash = path.ReverseFind(L'\\');
  const CWString name = slash >= 0 ? path.Mid(slash + 1) : path;
  const int dot = name.ReverseFind(L'.');
  if (name.IsEmpty() || dot < 0 || (dot == 0 && name.Find(L'.', 1) < 0)) return CWString();
  CWString extension = name.Mid(dot + 1);
  extension.MakeLower();
  return extension;
}

unsigned CategoryOfPath(const CWString& path) {
  return PathExtension(path) == L"pdf" ? ZQCategoryPdf : ZQCategoryText;
}
