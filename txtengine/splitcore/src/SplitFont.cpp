/*
 * Finds out which face is installed and creates the font for it. ChooseSplitFace tries the wanted
 * face first and looks for the fallback only when that one is not found. CreateSplitFont does no
 * such lookup, so its caller settles the face beforehand.
 */
#include "splitcore/SplitFont.h"

#include <string.h>
#include <wchar.h>

namespace splitcore {

const wchar_t kFallbackFace[] = L"\x5B8B\x4F53";  // 宋体

namespace {

struct FaceQuery {
  const wchar_t* face;
  bool found;
};

int CALLBACK OnFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) {
  FaceQuery* q = reinterpret_cast<FaceQuery*>(param);
  // The comparison is case-sensitive; 0 ends the enumeration at the first match.
  if (wcscmp(font->lfFaceName, q->face) == 0) {
    q->found = true;
    return 0;
  }
  return 1;
}

}  // namespace

bool FaceExists(HDC dc, const wchar_t* face) {
  if (!dc || !face || !*face || wcslen(face) >= LF_FACESIZE) return false;
  LOGFONTW lf;
  memset(&lf, 0, sizeof lf);
  lf.lfCharSet = DEFAULT_CHARSET;
  wcscpy(lf.lfFaceName, face);
  FaceQuery q{face, false};
  EnumFontFamiliesExW(dc, &lf, OnFont, reinterpret_cast<LPARAM>(&q), 0);
  return q.found;
}

CWString ChooseSplitFace(HDC dc, const wchar_t* face) {
  if (!face) face = L"";
  if (!FaceExists(dc, face) && FaceExists(dc, kFallbackFace)) return CWString(kFallbackFace);
  return CWString(face);
}

HFONT CreateSplitFont(int fontSize, const wchar_t* face) {
  LOGFONTW lf;
  memset(&lf, 0, sizeof lf);
  lf.lfHeight = -fontSize;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copying at most 31 characters leaves the zeroed last element as the terminator of a longer
  // name.
  if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

}  // namespace splitcore
