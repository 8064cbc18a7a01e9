// The font the split measures with.
#pragma once

#include <windows.h>

#include "WString.h"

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
      : m_dc(dc), m_font(CreateSplitFont(fontSize, face)), m_old(m_font ? SelectObject(dc, m_font) : nullptr) {}
  ~CSelectedSplitFont() {
    if (m_old) SelectObject(m_dc, m_old);
    if (m_font) DeleteObject(m_font);
  }
  CSelectedSplitFont(const CSelectedSplitFont&) = delete;
  CSelectedSplitFont& operator=(const CSelectedSplitFont&) = delete;
  HFONT Font() const { return m_font; }

 private:
  HDC m_dc;
  HFONT m_font;
  HGDIOBJ m_old;
};

}  // namespace splitcore
