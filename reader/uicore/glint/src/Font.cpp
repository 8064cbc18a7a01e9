/*
 * Builds a GDI+ font from the face, size and style properties, and a GDI font handle from the same
 * properties when one is asked for. The base class registers the properties, so they can be set by
 * name before Create runs. Create replaces whatever family and font were held, and IsValid then
 * tells whether the result can be used.
 */
#include "glint/Font.h"

#include <gdiplus.h>

namespace Glint {

Font::Font(const char* backEnd) : m_backEnd(backEnd) { Font::InitProperties(); }

void Font::InitProperties() {
  AddProperty(m_id);
  AddProperty(m_faceName);
  AddProperty(m_size);
  AddProperty(m_bold);
  AddProperty(m_italic);
  AddProperty(m_underline);
}

FontGdi::FontGdi() : Font("GDI") {}

FontGdi::~FontGdi() { Destroy(); }

bool FontGdi::IsValid() const {
  return m_font && m_font->GetLastStatus() == Gdiplus::Ok && m_font->IsAvailable();
}

void* FontGdi::GetNative() const { return m_font.get(); }

// The cached HFONT goes too, so after the next Create GetHFont makes one from the new properties.
void FontGdi::Destroy() {
  m_hfont.Reset();
  m_font.reset();
  m_family.reset();
}

bool FontGdi::Create(const std::wstring& fallback) {
  Destroy();
  std::wstring face = FaceName();
  m_family = std::make_unique<Gdiplus::FontFamily>(face.c_str());
  if (m_family->GetLastStatus() != Gdiplus::Ok && !fallback.empty())
    m_family = std::make_unique<Gdiplus::FontFamily>(fallback.c_str());
  INT style = Gdiplus::FontStyleRegular;
  if (Bold()) style |= Gdiplus::FontStyleBold;
  if (Italic()) style |= Gdiplus::FontStyleItalic;
  if (Underline()) style |= Gdiplus::FontStyleUnderline;
  // The font stays even when GDI+ refuses it; IsValid then says so.
  m_font = std::make_unique<Gdiplus::Font>(m_family.get(), static_cast<Gdiplus::REAL>(Size()),
                                           style, Gdiplus::UnitPixel);
  return IsValid();
}

std::wstring FontGdi::ResolvedFace() const {
  if (!IsValid() || !m_family || m_family->GetLastStatus() != Gdiplus::Ok) return std::wstring();
  WCHAR name[LF_FACESIZE] = {};
  if (m_family->GetFamilyName(name) != Gdiplus::Ok) return std::wstring();
  return name;
}

bool FontGdi::GetLogFont(LOGFONTW* out) const {
  if (!out || !IsValid()) return false;
  *out = LOGFONTW();
  // A negative height means character height without internal leading, matching the pixel size
  // given to GDI+: size 16 gives -16.
  out->lfHeight = -static_cast<LONG>(Size());
  out->lfWeight = Bold() ? FW_BOLD : FW_NORMAL;
  out->lfItalic = Italic() ? 1 : 0;
  out->lfUnderline = Underline() ? 1 : 0;
  out->lfCharSet = DEFAULT_CHARSET;
  out->lfQuality = CLEARTYPE_QUALITY;
  // The family GDI+ really found, so a fallback face carries over to GDI.
  std::wstring face = ResolvedFace();
  lstrcpynW(out->lfFaceName, face.c_str(), LF_FACESIZE);
  return true;
}

}  // namespace Glint

namespace Glint {

// Made on first use; an invalid font gives null and is tried again at the next call.
HFONT FontGdi::GetHFont() {
  if (!m_hfont) {
    LOGFONTW logFont;
    if (GetLogFont(&logFont)) m_hfont.Reset(::CreateFontIndirectW(&logFont));
  }
  return m_hfont.Get();
}

}  // namespace Glint
