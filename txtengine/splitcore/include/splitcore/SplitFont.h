// The font the split measures with.
#pragma once

#include <windows.h>

#include "WString.h"
#include "kit/Gdi.h"

namespace splitcore {

// "宋体", the face that stands in for one the system lacks.
extern const wchar_t kFallbackFace[];

// True when a font of exactly this face name is installed.
bool FaceExists(HDC dc, const wchar_t* face);

// The face to measure with: face itself when a font of exactly that name exists, else
// "宋体" when that exists, else face (the platform substitutes).
CWString ChooseSplitFace(HDC dc, const wchar_t* face);

// Height minus fontSize, weight 400, DEFAULT_CHARSET, everything else 0.
HFONT CreateSplitFont(int fontSize, const wchar_t* face);

// The split font, selected into a device context while the object lives.
class CSelectedSplitFont {
 public:
  CSelectedSplitFont(HDC dc, int fontSize, const wchar_t* face)
      : m_font(CreateSplitFont(fontSize, face)), m_select(dc, m_font.Get()) {}
  HFONT Font() const { return m_font.Get(); }

 private:
  // Declared in this order: the font is selected out before it is deleted.
  kit::CFont m_font;
  kit::CSelect m_select;
};

}  // namespace splitcore
