#pragma once
// The font and colour a caption is drawn and measured with: the style's font (its hover font
// while hovered), the text colour (disabled or hover colour by state), else the toolkit's
// default font and black.
#include <windows.h>

#include <objidl.h>

#include <gdiplus.h>

#include <memory>

#include "bk/BkPools.h"
#include "bk/BkWnd.h"
#include "glint/Font.h"
#include "glint/Resources.h"

class CCaptionLook {
 public:
  CCaptionLook(CBkWnd& control, HDC dc) {
    BkStyle& style = control.Style();
    m_font = GlintFont(style.font);
    m_color = style.crtext != kBkNoColor ? style.crtext : RGB(0, 0, 0);
    if (control.IsDisabled()) {
      if (style.crdisabled != kBkNoColor) m_color = style.crdisabled;
    } else if (control.GetState() & BKS_HOVER) {
      if (Gdiplus::Font* hover = GlintFont(style.hoverfont)) m_font = hover;
      if (style.crhover != kBkNoColor) m_color = style.crhover;
    }
    if (!m_font) m_default = BkFontPool::Instance().GetDefaultFont();
    m_dc = dc;
  }
  // Null when not even the default font could be made. The default font's GDI+ object is
  // made on first use (a caption drawn from its kept picture needs none).
  Gdiplus::Font* Font() {
    if (!m_font && m_default && m_dc && !m_owned) {
      m_owned.reset(new Gdiplus::Font(m_dc, m_default));
      if (m_owned->GetLastStatus() == Gdiplus::Ok) m_font = m_owned.get();
    }
    return m_font;
  }
  // What tells the fonts apart without making one: the theme's font or the default handle.
  const void* FontKey() const { return m_font ? static_cast<const void*>(m_font) : m_default; }
  // False when no font at all can be had.
  bool HasFont() const { return m_font || (m_default && m_dc); }
  COLORREF Color() const { return m_color; }

 private:
  // A font of the theme's font table; null for no id or an id GDI+ cannot serve.
  static Gdiplus::Font* GlintFont(const std::string& id) {
    if (id.empty()) return nullptr;
    auto* font = dynamic_cast<Glint::FontGdi*>(Glint::FindFont(id));
    return font ? font->GdiplusFont() : nullptr;
  }

  Gdiplus::Font* m_font = nullptr;
  HFONT m_default = nullptr;
  HDC m_dc = nullptr;
  std::unique_ptr<Gdiplus::Font> m_owned;
  COLORREF m_color = 0;
};
