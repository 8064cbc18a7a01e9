/*
 * Draws a square glyph with a caption beside it and turns clicks and the space key into
 * notifications to the owner. The pressed, hover and checked bits of the shared state word,
 * together with the disabled state, choose the glyph when the control is painted, so a handler
 * changes a bit first and then redraws. The check box flips its own checked bit and reports the
 * old and new values. The radio leaves its bit alone and reports its id, so that the owner can
 * decide which of several radios becomes checked.
 */
#include "ctl/BkCheckBox.h"

#include "bk/BkPools.h"
#include "kit/Guard.h"

namespace {

// Visual-styles parts of the "BUTTON" class.
const int kPartRadio = 2;
const int kPartCheck = 3;

}  // namespace

// Disabled wins over hovered, and a disabled glyph looks the same checked or not: both give 4.
int CBkGlyphCaption::GlyphPicture(bool disabled, bool hovered, bool checked) {
  if (disabled) return 4;
  if (hovered) return checked ? 3 : 1;
  return checked ? 2 : 0;
}

// The checked states repeat the four unchecked ones in the same order, so pressed and checked
// gives 3 + 4 = 7. Disabled wins over pressed, and pressed over hovered.
int CBkGlyphCaption::ThemeState(bool checked, bool disabled, bool pressed, bool hovered) {
  int state = disabled ? 4 : pressed ? 3 : hovered ? 2 : 1;
  return checked ? state + 4 : state;
}

UINT CBkGlyphCaption::FrameFlags(bool radio, bool checked, bool disabled, bool pressed,
                                 bool hovered) {
  // Unlike the two functions above, the flags add up: a control may be hot, pushed and checked at
  // once. A check box needs no flag of its own, because DFCS_BUTTONCHECK is zero.
  UINT flags = DFCS_TRANSPARENT;
  if (radio) flags |= DFCS_BUTTONRADIO;
  if (disabled) flags |= DFCS_INACTIVE;
  if (hovered) flags |= DFCS_HOT;
  if (pressed) flags |= DFCS_PUSHED;
  if (checked) flags |= DFCS_CHECKED;
  return flags;
}

CBkGlyphCaption::~CBkGlyphCaption() = default;

HRESULT CBkGlyphCaption::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkText::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("size", name)) {
    m_size = BkStrToInt(value ? value : "");
    return 1;
  }
  if (IsAttributeName("spacing", name)) {
    m_spacing = BkStrToInt(value ? value : "");
    return 1;
  }
  return E_FAIL;
}

int CBkGlyphCaption::CalcSize(SIZE* size) {
  // The same test by which the base decides to measure the caption; the two must stay in step, or
  // the glyph would widen a size that was laid out.
  bool fromCaption = size && m_pos.count == 2;
  int result = CBkText::CalcSize(size);
  // The glyph widens a control that is as large as its caption; a laid-out size stays.
  if (fromCaption) {
    // With the default sizes a check box grows by 2 * 13 = 26 and a radio by 12 + 2 = 14.
    size->cx += m_radio ? m_size + m_spacing : 2 * m_size;
    if (size->cy < m_size) size->cy = m_size;
  }
  return result;
}

RECT CBkGlyphCaption::GlyphSquare() const {
  RECT r;
  r.left = m_rect.left + m_style.xMargin;
  r.right = r.left + m_size;
  // An odd rest goes below the glyph: a size of 13 in a control 20 high leaves 3 pixels above and
  // 4 below.
  r.top = m_rect.top + (m_rect.bottom - m_rect.top - m_size) / 2;
  r.bottom = r.top + m_size;
  return r;
}

void CBkGlyphCaption::DrawGlyph(HDC dc) {
  RECT square = GlyphSquare();
  bool disabled = IsDisabled() != FALSE;
  bool hovered = (m_state & BKS_HOVER) != 0;
  bool pressed = (m_state & BKS_PRESSED) != 0;
  bool checked = (m_state & BKS_CHECKED) != 0;
  if (!m_style.skin.empty()) {
    // Only an image strip draws a glyph; another kind, or none of that name, draws nothing.
    CBkSkinBase* skin = FindSkin(m_style.skin.c_str());
    if (skin && IsAttributeName("imglst", skin->GetClass()))
      skin->Draw(dc, square.left, square.top, square.right, square.bottom,
                 static_cast<uint32_t>(GlyphPicture(disabled, hovered, checked)));
    return;
  }
  UxThemeApi* api = LoadUxThemeApi();
  // Opened at the first paint that needs it and kept for later ones. When opening fails, the
  // classic glyph is drawn and the next paint tries again.
  if (!m_theme && api->OpenThemeData) {
    HTHEME theme = api->OpenThemeData(nullptr, L"BUTTON");
    if (theme) m_theme.Reset(theme, api->CloseThemeData);
  }
  if (m_theme && api->DrawThemeBackground) {
    api->DrawThemeBackground(m_theme.Get(), dc, m_radio ? kPartRadio : kPartCheck,
                             ThemeState(checked, disabled, pressed, hovered), &square, nullptr);
    return;
  }
  ::DrawFrameControl(dc, &square, DFC_BUTTON,
                     FrameFlags(m_radio, checked, disabled, pressed, hovered));
}

void CBkGlyphCaption::PaintContent(HDC dc) {
  if (!dc) return;
  DrawGlyph(dc);
  // The caption sits centred beside the glyph; the textmode change stays in the style.
  m_style.textmode = (m_style.textmode | 0x4) & ~0x8u;
  // DrawCaption lays the text out in m_rect, so the left edge is moved past the glyph for that
  // call and then put back. With left 100, size 13 and spacing 4 the caption's area starts at 117,
  // plus the x margin.
  LONG left = m_rect.left;
  m_rect.left += m_size + m_spacing;
  DrawCaption(dc);
  m_rect.left = left;
}

void CBkGlyphCaption::Reset() {
  CBkText::Reset();
  m_size = m_defaultSize;
  m_spacing = m_defaultSpacing;
}

// ---- check box

CBkCheckBox::~CBkCheckBox() = default;

HRESULT CBkCheckBox::SetAttribute(const char* name, const char* value, int loading) {
  HRESULT base = CBkGlyphCaption::SetAttribute(name, value, loading);
  if (base >= 0) return base;
  if (IsAttributeName("check", name)) {
    if (BkStrToInt(value ? value : ""))
      m_state |= BKS_CHECKED;
    else
      m_state &= ~BKS_CHECKED;
    if (!loading) Redraw();
    return 1;
  }
  return E_FAIL;
}

void CBkCheckBox::Toggle(int x, int y, bool report) {
  // Going from unchecked to checked gives before 0 and after 1, so data is 0x10000; the way back
  // gives 1.
  intptr_t before = (m_state & BKS_CHECKED) ? 1 : 0;
  m_state ^= BKS_CHECKED;
  intptr_t after = before ^ 1;
  Redraw();
  if (report) Tell(BKN_CHECK_CHANGED, x, y, after << 16 | before);
}

int CBkCheckBox::OnLButtonUp(UINT, int x, int y, int real) {
  m_state &= ~BKS_PRESSED;
  Toggle(x, y, real != 0);
  return 0;
}

int CBkCheckBox::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  if (key == VK_SPACE && HasFocus() && m_space) {
    Toggle(0, 0, true);
    return 1;
  }
  CBkGlyphCaption::OnKeyDown(key, repeat, keyFlags);
  return 0;
}

IBkWnd* CBkCheckBox::Clone() {
  return kit::Guarded<IBkWnd*>(nullptr, [&] { return new CBkCheckBox(*this); });
}

// ---- radio

CBkRadio::~CBkRadio() = default;

int CBkRadio::OnLButtonUp(UINT, int x, int y, int real) {
  m_state &= ~BKS_PRESSED;
  Redraw();
  // An already checked radio stays silent. The checked bit is not set here, so without an owner
  // that sets it the radio stays unchecked.
  if (real && !(m_state & BKS_CHECKED)) Tell(WM_LBUTTONUP, x, y, m_id);
  return 0;
}

int CBkRadio::OnKeyDown(UINT key, UINT repeat, UINT keyFlags) {
  if (key == VK_SPACE && HasFocus() && m_space) {
    if (!(m_state & BKS_CHECKED)) Tell(WM_LBUTTONUP, 0, 0, m_id);
    return 0;
  }
  CBkGlyphCaption::OnKeyDown(key, repeat, keyFlags);
  return 0;
}

IBkWnd* CBkRadio::Clone() {
  return kit::Guarded<IBkWnd*>(nullptr, [&] { return new CBkRadio(*this); });
}
