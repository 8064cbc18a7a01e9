#pragma once
// Fonts of font.xml, with their GDI+ back end.
#include <windows.h>

#include <memory>
#include <string>

#include "glint/Property.h"
#include "kit/Gdi.h"

namespace Gdiplus {
class Font;
class FontFamily;
}  // namespace Gdiplus

namespace Glint {

class Font : public PropertySet {
 public:
  explicit Font(const char* backEnd);
  const std::string& BackEnd() const { return m_backEnd; }
  std::string Id() const { return m_id.Get(); }
  std::wstring FaceName() const { return m_faceName.Get(); }
  unsigned short Size() const { return m_size.Get(); }
  bool Bold() const { return m_bold.Get(); }
  bool Italic() const { return m_italic.Get(); }
  bool Underline() const { return m_underline.Get(); }

  void InitProperties() override;
  virtual bool IsValid() const { return true; }
  virtual void* GetNative() const = 0;
  // Uses `fallback` as the face when "facename" is unknown; an empty fallback means none.
  virtual bool Create(const std::wstring& fallback) = 0;
  virtual void Destroy() = 0;

 private:
  std::string m_backEnd;
  StringProperty m_id{"id"};
  WStringProperty m_faceName{"facename", L"Tahoma"};
  UShortProperty m_size{"size", 12};
  BoolProperty m_bold{"bold", false};
  BoolProperty m_italic{"italic", false};
  BoolProperty m_underline{"underline", false};
};

class FontGdi : public Font {
 public:
  FontGdi();
  ~FontGdi() override;
  // True when GDI+ made the font.
  bool IsValid() const override;
  // The Gdiplus::Font, null before Create.
  void* GetNative() const override;
  bool Create(const std::wstring& fallback) override;
  void Destroy() override;

  Gdiplus::Font* GdiplusFont() const { return m_font.get(); }
  // The face GDI+ settled on (the fallback when "facename" was unknown); empty when invalid.
  std::wstring ResolvedFace() const;
  // A LOGFONTW of the font for GDI callers; false when the font is not valid.
  bool GetLogFont(LOGFONTW* out) const;
  // The same font for GDI, made on first request and owned by the font; null when not valid.
  HFONT GetHFont();

 private:
  std::unique_ptr<Gdiplus::FontFamily> m_family;
  std::unique_ptr<Gdiplus::Font> m_font;
  kit::CFont m_hfont;
};

}  // namespace Glint
