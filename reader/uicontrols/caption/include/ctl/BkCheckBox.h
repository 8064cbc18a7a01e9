#pragma once
// "check" and "radio": a caption after a square glyph. The glyph comes from the style's image
// strip skin when it names one, else from the visual styles when the process has them, else
// from the classic frame-control drawing.
#include <windows.h>

#include "ctl/BkText.h"
#include "ctl/UxThemeApi.h"
#include "kit/Handles.h"

// A check box was toggled: data = new state << 16 | old state (each 0 or 1).
constexpr UINT BKN_CHECK_CHANGED = 0x10000a01;

// What check box and radio share: the glyph, its size and spacing, the visual-styles handle.
class CBkGlyphCaption : public CBkText {
 public:
  // The picture of the glyph strip for a state: 4 disabled, 3 hovered and checked, 1 hovered,
  // 2 checked, else 0.
  static int GlyphPicture(bool disabled, bool hovered, bool checked);
  // The visual-styles state of a button part (1-4 unchecked, 5-8 checked: normal, hot,
  // pressed, disabled).
  static int ThemeState(bool checked, bool disabled, bool pressed, bool hovered);
  // The DrawFrameControl flags of the classic glyph.
  static UINT FrameFlags(bool radio, bool checked, bool disabled, bool pressed, bool hovered);

  ~CBkGlyphCaption() override;
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  int CalcSize(SIZE* size) override;
  void PaintContent(HDC dc) override;
  void Reset() override;
  BOOL HasStateVisuals() override { return TRUE; }
  // The style's skin names the glyph, not a background.
  void DrawBackground(HDC*) override {}

  int GetGlyphSize() const { return m_size; }
  int GetSpacing() const { return m_spacing; }
  // The square the glyph is drawn into.
  RECT GlyphSquare() const;

 protected:
  CBkGlyphCaption(int size, int spacing, bool radio)
      : m_defaultSize(size),
        m_defaultSpacing(spacing),
        m_radio(radio),
        m_size(size),
        m_spacing(spacing) {}
  // A copy opens its own visual-styles handle when it needs one.
  CBkGlyphCaption(const CBkGlyphCaption& o)
      : CBkText(o),
        m_defaultSize(o.m_defaultSize),
        m_defaultSpacing(o.m_defaultSpacing),
        m_radio(o.m_radio),
        m_size(o.m_size),
        m_spacing(o.m_spacing) {}
  void DrawGlyph(HDC dc);

  const int m_defaultSize;
  const int m_defaultSpacing;
  const bool m_radio;
  kit::CClosedBy<HTHEME, HRESULT> m_theme;
  int m_size;
  int m_spacing;
};

class CBkCheckBox : public CBkGlyphCaption {
 public:
  CBkCheckBox() : CBkGlyphCaption(13, 4, false) {}
  CBkCheckBox(const CBkCheckBox& other) = default;
  ~CBkCheckBox() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("check", tag); }
  const char* GetClass() override { return "check"; }
  // "check" (non-zero) starts the box checked.
  HRESULT SetAttribute(const char* name, const char* value, int loading) override;
  // Flips the checked bit and reports BKN_CHECK_CHANGED.
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  // Space with the focus (and "space" not 0) toggles; other keys report 256.
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  IBkWnd* Clone() override;

 private:
  void Toggle(int x, int y, bool report);
};

class CBkRadio : public CBkGlyphCaption {
 public:
  CBkRadio() : CBkGlyphCaption(12, 2, true) {}
  CBkRadio(const CBkRadio& other) = default;
  ~CBkRadio() override;

  BOOL IsClass(const char* tag) override { return IsAttributeName("radio", tag); }
  const char* GetClass() override { return "radio"; }
  // An unchecked radio reports 514 with its id; it never checks itself.
  int OnLButtonUp(UINT flags, int x, int y, int real) override;
  int OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  IBkWnd* Clone() override;
};
