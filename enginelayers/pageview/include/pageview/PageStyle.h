#pragma once
// The inline style of an element: an ordered list of declarations (name lower-cased, value
// as written), read and written as a whole through cssText or one property at a time. Names
// are case-insensitive ("HEIGHT" is "height") and may be given in CSS form ("font-size") or
// script form ("fontSize"). Numbers given without a unit are pixels.
#include <string>
#include <utility>
#include <vector>

#include "WString.h"

namespace pv {

class CElement;

class CStyle {
 public:
  explicit CStyle(CElement* owner) : m_owner(owner) {}
  CStyle(const CStyle&) = delete;
  CStyle& operator=(const CStyle&) = delete;

  CWString GetCssText() const;
  void SetCssText(const wchar_t* css);

  // Any property by name; an empty value removes it. Unknown properties are kept (and come
  // back in cssText) but have no effect on layout.
  CWString GetValue(const wchar_t* name) const;
  void SetValue(const wchar_t* name, const wchar_t* value);
  void SetValue(const wchar_t* name, int pixels);  // "Npx"

#define PV_STYLE_PROPERTY(Name, css)                                      \
  CWString Get##Name() const { return GetValue(css); }                  \
  void Set##Name(const wchar_t* value) { SetValue(css, value); }
#define PV_STYLE_LENGTH_PROPERTY(Name, css)                               \
  PV_STYLE_PROPERTY(Name, css)                                            \
  void Set##Name(int pixels) { SetValue(css, pixels); }

  PV_STYLE_LENGTH_PROPERTY(Width, L"width")
  PV_STYLE_LENGTH_PROPERTY(Height, L"height")
  PV_STYLE_LENGTH_PROPERTY(Left, L"left")
  PV_STYLE_LENGTH_PROPERTY(Top, L"top")
  PV_STYLE_LENGTH_PROPERTY(FontSize, L"font-size")
  PV_STYLE_PROPERTY(Padding, L"padding")
  PV_STYLE_PROPERTY(Margin, L"margin")
  PV_STYLE_LENGTH_PROPERTY(MarginLeft, L"margin-left")
  PV_STYLE_LENGTH_PROPERTY(MarginTop, L"margin-top")
  PV_STYLE_LENGTH_PROPERTY(MarginRight, L"margin-right")
  PV_STYLE_LENGTH_PROPERTY(MarginBottom, L"margin-bottom")
  PV_STYLE_PROPERTY(FontFamily, L"font-family")
  PV_STYLE_PROPERTY(Color, L"color")
  PV_STYLE_PROPERTY(TextAlign, L"text-align")
  PV_STYLE_PROPERTY(Cursor, L"cursor")
  PV_STYLE_PROPERTY(Display, L"display")
  PV_STYLE_PROPERTY(Overflow, L"overflow")
  PV_STYLE_PROPERTY(Position, L"position")
  PV_STYLE_PROPERTY(Background, L"background")
  PV_STYLE_PROPERTY(BackgroundColor, L"background-color")
  PV_STYLE_PROPERTY(BackgroundImage, L"background-image")
  PV_STYLE_PROPERTY(Zoom, L"zoom")
#undef PV_STYLE_LENGTH_PROPERTY
#undef PV_STYLE_PROPERTY

  // The height in whole pixels (0 when it is not a pixel length); setting it writes "Npx".
  int GetPixelHeight() const;
  void SetPixelHeight(int pixels) { SetValue(L"height", pixels); }

  // For the layout: the declarations in order.
  const std::vector<std::pair<std::wstring, std::wstring>>& Declarations() const {
    return m_decls;
  }

 private:
  void Changed();
  void Put(std::wstring name, std::wstring value);

  CElement* m_owner;
  std::vector<std::pair<std::wstring, std::wstring>> m_decls;
};

// "fontSize" -> "font-size", "HEIGHT" -> "height".
std::wstring NormalizeCssName(const wchar_t* name);

}  // namespace pv
